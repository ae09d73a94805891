/*
 * Exports a composition on a worker thread by decoding its segments and feeding them to a
 * GStreamer encoding pipeline. run checks the input, builds the pipeline and hands its sources to
 * a Writer, which opens Decoders segment by segment. Pictures are pushed from the worker thread
 * and sound from a second one, and both poll the cancel flag. Status, progress and the flag are
 * atomics, and the error has a mutex. The output path and the network option are plain members
 * read by run, so they must be set before the export starts.
 */
#include "platform/media/AssetExportSession.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/GstSupport.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace vorlo {

namespace {

// Must agree with the rate in kAudioCaps, as sample counts and timestamps are computed from it.
constexpr int kAudioRate = 44100;
constexpr std::size_t kAudioChunk = 1024;
// Bounds each wait for a sample, so that Decoder::next can look for the end or an error in
// between.
constexpr GstClockTime kPullTimeout = 100 * GST_MSECOND;
constexpr const char* kAudioCaps = "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=1";

// In kbit per second, the unit of x264enc's bitrate property.
int bitrateOf(ExportPreset preset)
{
    switch (preset) {
    case ExportPreset::LowQuality: return 400;
    case ExportPreset::HighestQuality: return 4000;
    case ExportPreset::MediumQuality: break;
    }
    return 1200;
}

// I420 halves the colour planes both ways, so the sides must be even. 405 becomes 2 ×
// lround(202.5) = 406, and 0 becomes 2.
int even(double v)
{
    return std::max(2, 2 * int(std::lround(v / 2)));
}

// One decoding pipeline of a segment's file, pulled sample by sample.
class Decoder {
public:
    // Decoding starts at once. sync=false delivers samples as fast as they are decoded instead of
    // at playing speed, and max-buffers holds the decoder back when the writer is slower. If the
    // pipeline cannot be built or started, m_pipeline is null and next returns null from the first
    // call.
    Decoder(const std::filesystem::path& file, const std::string& tail)
        : m_pipeline(GstSupport::parse("filesrc name=src ! decodebin ! " + tail + " ! appsink name=sink sync=false max-buffers=8"))
    {
        if (!m_pipeline)
            return;
        GstSupport::setLocation(m_pipeline.get(), "src", file);
        m_sink = GST_APP_SINK(GstSupport::element(m_pipeline.get(), "sink"));
        if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            m_pipeline.reset();
    }

    // The next sample, or null at the end or on an error.
    GstSample* next()
    {
        // A pull that merely timed out is tried again. m_ended stays set, so calls after the end
        // return null without waiting. The caller owns the returned sample and must unref it.
        while (m_pipeline && !m_ended) {
            if (GstSample* sample = gst_app_sink_try_pull_sample(m_sink, kPullTimeout))
                return sample;
            if (gst_app_sink_is_eos(m_sink) || failed())
                m_ended = true;
        }
        return nullptr;
    }

private:
    bool failed()
    {
        // Popping takes the error off the bus, so a second look would miss it; next remembers it
        // in m_ended. The bus comes with its own reference, released here.
        GstBus* bus = gst_element_get_bus(m_pipeline.get());
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (message)
            gst_message_unref(message);
        return message != nullptr;
    }

    GstSupport::ElementPtr m_pipeline;
    GstAppSink* m_sink { nullptr };
    bool m_ended { false };
};

// Lays the segments out one after another into the encoder's two sources: the pictures from this
// thread, the sound from a second one, so that neither waits for the muxer to want the other.
class Writer {
public:
    // Borrows the composition, the pipeline and its sources, which must outlive the writer. The
    // single render surface is reused for each frame.
    Writer(const Composition& composition, GstElement* pipeline, GstAppSrc* video, GstAppSrc* audio, int fpsNum, int fpsDen, Size render)
        : m_composition(composition)
        , m_pipeline(pipeline)
        , m_video(video)
        , m_audio(audio)
        , m_fpsNum(fpsNum)
        , m_fpsDen(fpsDen)
        , m_render(makeSurface(int(render.width), int(render.height)))
    {
    }

    // False when the encoder refused data or `cancelled` became true; the pipeline is then stopped.
    bool writeAll(const std::atomic<bool>& cancelled, std::atomic<float>& progress)
    {
        // Written by the sound thread and read only after the join, so it needs no atomic.
        bool soundWritten = true;
        std::thread sound;
        if (m_audio)
            sound = std::thread([&] { soundWritten = writeSound(cancelled); });
        // On failure the pipeline must be stopped before the join: the sound thread may be blocked
        // in a push, and the join would wait for it.
        bool picturesWritten = writePictures(cancelled, progress);
        if (!picturesWritten)
            gst_element_set_state(m_pipeline, GST_STATE_NULL); // unblocks the sound thread
        if (sound.joinable())
            sound.join();
        // The pictures were written but the sound was not, so the pipeline has not been stopped
        // yet.
        if (picturesWritten && !soundWritten)
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
        return picturesWritten && soundWritten;
    }

private:
    // Rounds the time since the start of the composition, not each segment's length, so errors do
    // not add up. At 30 fps two segments of 1.01 s end at frames 30 and 61, which gives them 30
    // and 31 frames.
    std::int64_t frameAt(double seconds) const { return std::llround(seconds * m_fpsNum / m_fpsDen); }
    GstClockTime frameTime(std::int64_t frame) const { return gst_util_uint64_scale(frame, GST_SECOND * m_fpsDen, m_fpsNum); }

    bool writePictures(const std::atomic<bool>& cancelled, std::atomic<float>& progress)
    {
        double total = m_composition.duration().seconds(), start = 0;
        for (auto& segment : m_composition.segments()) {
            double end = start + segment.duration.seconds();
            // videorate brings the file to the composition's frame rate, so one pulled sample
            // stands for one output frame.
            Decoder pictures(segment.file, format("videoconvert ! videorate ! video/x-raw,format=BGRA,framerate=%d/%d", m_fpsNum, m_fpsDen));
            // Starts empty for each segment: a file that yields no picture gives black frames, not
            // the previous segment's last picture.
            SurfacePtr last;
            for (std::int64_t frame = frameAt(start); frame < frameAt(end); ++frame) {
                if (cancelled)
                    return false;
                if (GstSample* sample = pictures.next()) {
                    last = GstSupport::surfaceOfSample(sample);
                    gst_sample_unref(sample);
                }
                // A picture track shorter than its time range holds its last picture.
                if (!pushFrame(last, segment.transform, frame))
                    return false;
            }
            start = end;
            // Moves only at segment ends, and only with the pictures: two segments of 5 s give 0.5
            // and then 1.
            progress = total > 0 ? float(start / total) : 1.f;
        }
        // The muxer can finish the file only after each source has ended. The failing paths skip
        // this, as writeAll stops the pipeline for them.
        gst_app_src_end_of_stream(m_video);
        return true;
    }

    bool pushFrame(const SurfacePtr& picture, const AffineTransform& t, std::int64_t frame)
    {
        cairo_t* cr = cairo_create(m_render.get());
        // The surface still holds the previous frame, and the transform may leave parts of it
        // uncovered.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        if (picture) {
            // Maps picture pixels to render pixels: x' = a·x + c·y + tx and y' = b·x + d·y + ty.
            cairo_matrix_t matrix { t.a, t.b, t.c, t.d, t.tx, t.ty };
            cairo_set_matrix(cr, &matrix);
            cairo_set_source_surface(cr, picture.get(), 0, 0);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        // Cairo's pending drawing must reach memory before the pixels are read directly.
        cairo_surface_flush(m_render.get());
        int width = cairo_image_surface_get_width(m_render.get()), height = cairo_image_surface_get_height(m_render.get());
        int stride = cairo_image_surface_get_stride(m_render.get());
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, std::size_t(width) * 4 * height, nullptr);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        const auto* source = cairo_image_surface_get_data(m_render.get());
        // Copied row by row, because cairo chooses its own stride while the buffer's rows are
        // packed.
        for (int y = 0; y < height; ++y)
            std::memcpy(map.data + std::size_t(y) * width * 4, source + std::size_t(y) * stride, std::size_t(width) * 4);
        gst_buffer_unmap(buffer, &map);
        GST_BUFFER_PTS(buffer) = frameTime(frame);
        // The distance to the next frame's time, so rounding leaves no gaps: at 30 fps the first
        // three durations are 33333333, 33333333 and 33333334 ns.
        GST_BUFFER_DURATION(buffer) = frameTime(frame + 1) - frameTime(frame);
        // The push takes over the buffer whatever it returns, so there is no unref. It waits while
        // the source's queue is full, which also slows the decoding to the encoder's pace.
        return gst_app_src_push_buffer(m_video, buffer) == GST_FLOW_OK;
    }

    // Each segment's own sound while it lasts, silence for the rest of its time range.
    bool writeSound(const std::atomic<bool>& cancelled)
    {
        double start = 0;
        // Counts samples over the whole composition, not per segment, so the timestamps run on
        // across segment borders.
        std::int64_t written = 0;
        for (auto& segment : m_composition.segments()) {
            double end = start + segment.duration.seconds();
            std::unique_ptr<Decoder> sound;
            if (segment.hasAudio)
                sound = std::make_unique<Decoder>(segment.file, std::string("audioconvert ! audioresample ! ") + kAudioCaps);
            // Belongs to one segment: sound decoded beyond the segment's end is dropped with it.
            std::deque<std::int16_t> pending;
            std::int64_t until = std::llround(end * kAudioRate);
            while (written < until) {
                if (cancelled)
                    return false;
                if (pending.empty() && sound && !refill(*sound, pending))
                    sound.reset();
                // The last chunk is cut to end exactly at the border. A first segment of 2.5 s has
                // 110250 samples: 107 full chunks and one of 682.
                std::size_t count = std::size_t(std::min<std::int64_t>(kAudioChunk, until - written));
                std::vector<std::int16_t> chunk(count, 0);
                for (std::size_t i = 0; i < count && !pending.empty(); ++i) {
                    chunk[i] = pending.front();
                    pending.pop_front();
                }
                // Copies the samples, two bytes each, so the buffer does not depend on the local
                // chunk.
                GstBuffer* buffer = gst_buffer_new_memdup(chunk.data(), chunk.size() * 2);
                GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(written, GST_SECOND, kAudioRate);
                GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(count, GST_SECOND, kAudioRate);
                written += std::int64_t(count);
                if (gst_app_src_push_buffer(m_audio, buffer) != GST_FLOW_OK)
                    return false;
            }
            start = end;
        }
        gst_app_src_end_of_stream(m_audio);
        return true;
    }

    // False at the end of the decoder's sound.
    static bool refill(Decoder& sound, std::deque<std::int16_t>& pending)
    {
        GstSample* sample = sound.next();
        if (!sample)
            return false;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        // A sample without a readable buffer adds nothing but still returns true, so only the
        // decoder's end stops the sound. Dividing by 2 relies on the 16-bit mono format of
        // kAudioCaps.
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* samples = reinterpret_cast<const std::int16_t*>(map.data);
            pending.insert(pending.end(), samples, samples + map.size / 2);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return true;
    }

    const Composition& m_composition;
    GstElement* m_pipeline;
    GstAppSrc* m_video;
    GstAppSrc* m_audio;
    int m_fpsNum;
    int m_fpsDen;
    SurfacePtr m_render;
};

}

std::shared_ptr<AssetExportSession> AssetExportSession::create(Composition composition, ExportPreset preset)
{
    // The constructor is private, which rules out make_shared. Shared ownership is required, as
    // exportAsynchronously calls shared_from_this.
    return std::shared_ptr<AssetExportSession>(new AssetExportSession(std::move(composition), preset));
}

AssetExportSession::AssetExportSession(Composition composition, ExportPreset preset)
    : m_composition(std::move(composition))
    , m_preset(preset)
{
}

std::optional<MediaError> AssetExportSession::error() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

void AssetExportSession::fail(MediaErrorCode code, std::string why)
{
    {
        // The error is stored before the status changes, so whoever sees Failed or Cancelled also
        // finds the error.
        std::lock_guard lock(m_errorMutex);
        m_error = MediaError { code, why };
    }
    m_status = code == MediaErrorCode::Cancelled ? ExportStatus::Cancelled : ExportStatus::Failed;
    Log::warning("AssetExportSession", "export ended: " + why);
}

void AssetExportSession::exportAsynchronously(std::function<void()> completion)
{
    // A second call returns here, and its completion is not called.
    if (m_status != ExportStatus::Unknown)
        return;
    m_status = ExportStatus::Waiting;
    // Both closures hold the session, so it lives until the completion has run even if the caller
    // lets go of it.
    auto self = shared_from_this();
    WorkerPool::shared().submit([self] { self->run(); }, [self, completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

void AssetExportSession::run()
{
    m_status = ExportStatus::Exporting;
    std::error_code ec;
    if (m_composition.segments().empty())
        return fail(MediaErrorCode::InvalidFormat, "the composition is empty");
    // An empty path fails here too. Checking before anything is written also means that the
    // removal after a failed export does not hit a file that was there before.
    if (m_outputPath.empty() || std::filesystem::exists(m_outputPath, ec))
        return fail(MediaErrorCode::WriteFailed, "the output file exists already");
    MediaTime frame = m_composition.frameDuration();
    // The rate is the frame duration turned over: 1001/30000 s gives 30000/1001 fps. Without a
    // frame duration it is 30/1.
    int fpsNum = frame.value > 0 ? frame.timescale : 30, fpsDen = frame.value > 0 ? int(frame.value) : 1;
    Size render = m_composition.renderSize();
    int width = even(render.width), height = even(render.height);
    bool sound = m_composition.hasAudio();
    // max-bytes holds four BGRA frames, 4915200 bytes at 640 × 480. key-int-max is the whole
    // number of frames in a second, so key frames are about a second apart at most: 29 for
    // 30000/1001.
    std::string description = format(
        "appsrc name=vsrc format=time block=true max-bytes=%d ! videoconvert ! video/x-raw,format=I420"
        " ! x264enc bitrate=%d speed-preset=veryfast tune=zerolatency key-int-max=%d ! h264parse"
        " ! mp4mux name=mux faststart=%@ ! filesink name=out",
        width * height * 4 * 4, bitrateOf(m_preset), fpsNum / std::max(1, fpsDen), m_optimizeForNetwork ? "true" : "false");
    // Added only when there is sound to write, since the muxer would wait for an audio source that
    // is never fed or ended.
    if (sound)
        description += " appsrc name=asrc format=time block=true ! audioconvert ! voaacenc ! mux.";
    auto pipeline = GstSupport::parse(description);
    if (!pipeline)
        return fail(MediaErrorCode::WriteFailed, "the export pipeline cannot be built");
    GstSupport::setLocation(pipeline.get(), "out", m_outputPath);
    auto* video = GST_APP_SRC(GstSupport::element(pipeline.get(), "vsrc"));
    auto* audio = sound ? GST_APP_SRC(GstSupport::element(pipeline.get(), "asrc")) : nullptr;
    // Must describe exactly what pushFrame delivers: packed BGRA rows at the evened size also
    // given to the Writer.
    GstCaps* videoCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, width,
        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, fpsNum, fpsDen, nullptr);
    gst_app_src_set_caps(video, videoCaps);
    gst_caps_unref(videoCaps);
    if (audio) {
        GstCaps* audioCaps = gst_caps_from_string(kAudioCaps);
        gst_app_src_set_caps(audio, audioCaps);
        gst_caps_unref(audioCaps);
    }
    // Must come before the writing: the sources block when full, and only a running pipeline
    // empties them.
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return fail(MediaErrorCode::WriteFailed, "the export pipeline cannot start");
    Writer writer(m_composition, pipeline.get(), video, audio, fpsNum, fpsDen, { double(width), double(height) });
    bool written = writer.writeAll(m_cancelled, m_progress);
    std::string why;
    // Waits for the muxer to finish the file, and is skipped when writing failed, as the pipeline
    // is stopped by then.
    bool ended = written && GstSupport::runToEnd(pipeline.get(), &why);
    // Released before the output is removed or reported as complete. The writer still holds bare
    // pointers into it and must not be used from here on.
    pipeline.reset();
    if (!ended) {
        std::filesystem::remove(m_outputPath, ec);
        // Cancelling shows up as a failed write as well, so the flag decides which of the two is
        // reported.
        if (m_cancelled)
            return fail(MediaErrorCode::Cancelled, "the export was cancelled");
        return fail(MediaErrorCode::WriteFailed, why.empty() ? "the encoder refused the data" : why);
    }
    // Set before the status, so whoever sees Completed also reads a progress of 1.
    m_progress = 1;
    m_status = ExportStatus::Completed;
}

}
