/*
 * Turns pushed H.264 bytes into pictures through a GStreamer pipeline. Bytes enter at the appsrc
 * in push(), and decoded samples come out on a streaming thread in onSample(), which hands them to
 * takeSample() to replace the one newest sample. Readers take their own reference to that sample
 * under m_mutex and convert it after the lock is released, so a slow conversion does not hold up
 * the decoder. start() has to succeed before push() has an effect; after stop() the last sample
 * can still be read.
 */
#include "cameraplay/H264Decoder.h"

#include "platform/media/GstSupport.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <cairo.h>

namespace vorlo {

namespace {

// With sync=false a picture is handed over as soon as it is decoded, without waiting for the
// clock. The sink keeps at most two and drops the older, so a slow reader cannot block decoding.
constexpr const char* pipelineDescription = "appsrc name=src is-live=true format=time do-timestamp=true "
                                            "caps=video/x-h264,stream-format=byte-stream ! h264parse ! avdec_h264 ! "
                                            "appsink name=sink sync=false max-buffers=2 drop=true emit-signals=true";
// What may wait for the decoder before the oldest bytes are dropped.
constexpr guint64 maxQueuedBytes = 16u << 20;

}

H264Decoder::~H264Decoder()
{
    // The pipeline has to end first: until then a streaming thread could still replace m_newest.
    stop();
    if (m_newest)
        gst_sample_unref(m_newest);
}

bool H264Decoder::start()
{
    if (m_pipeline)
        return true;
    GstSupport::ensureInitialized();
    GError* error = nullptr;
    m_pipeline = gst_parse_launch(pipelineDescription, &error);
    // The parser can report an error and still return a partly built pipeline, so both are
    // released.
    if (error) {
        g_error_free(error);
        if (m_pipeline)
            gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        return false;
    }
    m_source = gst_bin_get_by_name(GST_BIN(m_pipeline), "src");
    // Leaky type 2 discards the oldest queued buffers when the limit is reached, and push() does
    // not block. The variable argument list reads max-bytes as 64 bits, so the constant must stay
    // a guint64.
    g_object_set(m_source, "max-bytes", maxQueuedBytes, "block", FALSE, "leaky-type", 2, nullptr);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
    // Connected before the pipeline plays, so the first picture is not missed.
    g_signal_connect(sink, "new-sample", G_CALLBACK(&H264Decoder::onSample), this);
    gst_object_unref(sink);
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        return false;
    }
    return true;
}

void H264Decoder::push(const std::uint8_t* data, std::size_t length)
{
    if (!m_source || length == 0)
        return;
    // The bytes are copied, so the caller may reuse its memory on return. The push below takes
    // over the buffer, which is why it is not unreferenced here.
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, length, nullptr);
    gst_buffer_fill(buffer, 0, data, length);
    gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer);
}

void H264Decoder::stop()
{
    if (!m_pipeline)
        return;
    // Going to NULL waits for the streaming threads to finish, so stop() must not be called from
    // the picture callback.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
    g_signal_handlers_disconnect_by_data(sink, this);
    gst_object_unref(sink);
    gst_object_unref(m_source);
    gst_object_unref(m_pipeline);
    m_source = nullptr;
    m_pipeline = nullptr;
}

GstSample* H264Decoder::newestSample(std::uint64_t* number) const
{
    std::lock_guard lock(m_mutex);
    if (number)
        *number = m_newestNumber;
    // The reference is taken under the lock, because takeSample() may drop the decoder's own at
    // any moment. The caller must release it.
    return m_newest ? gst_sample_ref(m_newest) : nullptr;
}

SurfacePtr H264Decoder::newestPicture() const
{
    GstSample* sample = newestSample(nullptr);
    if (!sample)
        return nullptr;
    int width = 0, height = 0;
    SurfacePtr surface;
    if (VideoFrameConverter::sampleSize(sample, &width, &height)) {
        VideoFrameConverter converter;
        surface = converter.convert(sample, width, height);
    }
    gst_sample_unref(sample);
    return surface;
}

SurfacePtr H264Decoder::pictureAt(int width, int height) const
{
    std::uint64_t number = 0;
    GstSample* sample = newestSample(&number);
    if (!sample)
        return nullptr;
    std::lock_guard lock(m_shownMutex);
    // Sample 7 asked for twice at 320x180 is converted once; sample 8, or sample 7 at 640x360, is
    // converted anew. A null m_shown, as after a failed conversion, leads to another try.
    bool fresh = m_shown && m_shownNumber == number && cairo_image_surface_get_width(m_shown.get()) == width
        && cairo_image_surface_get_height(m_shown.get()) == height;
    if (!fresh) {
        m_shown = m_shownConverter.convert(sample, width, height);
        m_shownNumber = number;
    }
    gst_sample_unref(sample);
    return m_shown;
}

bool H264Decoder::pictureSize(int* width, int* height) const
{
    GstSample* sample = newestSample(nullptr);
    if (!sample)
        return false;
    bool known = VideoFrameConverter::sampleSize(sample, width, height);
    gst_sample_unref(sample);
    return known;
}

GstFlowReturn H264Decoder::onSample(GstElement* sink, gpointer self)
{
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (sample)
        static_cast<H264Decoder*>(self)->takeSample(sample);
    return GST_FLOW_OK;
}

// Takes over the caller's reference to the sample. The old sample is released and the callback run
// outside m_mutex, so the callback may itself ask for the newest picture.
void H264Decoder::takeSample(GstSample* sample)
{
    GstSample* previous = nullptr;
    {
        std::lock_guard lock(m_mutex);
        previous = m_newest;
        m_newest = sample;
        ++m_newestNumber;
    }
    if (previous)
        gst_sample_unref(previous);
    ++m_pictures;
    if (m_pictureCallback)
        m_pictureCallback();
}

}
