/*
 * Reads a video file's properties through the GStreamer discoverer and makes a cover from its
 * first frame through a short pipeline. Probing reports the orientation tag as quarter turns with
 * a matching transform and leaves the stored size unturned, whereas the cover comes out already
 * turned by the pipeline. Both block the caller, and both first reject a path that is not a
 * regular file.
 */
#include "platform/media/VideoAsset.h"

#include "platform/foundation/Log.h"
#include "platform/media/GstSupport.h"
#include "platform/media/Image.h"

#include <gst/app/gstappsink.h>
#include <gst/pbutils/pbutils.h>


namespace vorlo {

namespace {

constexpr GstClockTime kProbeTimeout = 10 * GST_SECOND;

// GStreamer needs an absolute path to build a URI, so a relative one is resolved first. Failure
// gives an empty text.
std::string fileUri(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return "";
    gchar* uri = gst_filename_to_uri(absolute.c_str(), nullptr);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

// The clockwise quarters of an "image-orientation" tag ("rotate-90" and the like); a mirrored
// picture is read by its turn alone.
int quarterTurnsOf(const GstTagList* tags)
{
    gchar* orientation = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, GST_TAG_IMAGE_ORIENTATION, &orientation) || !orientation)
        return 0;
    const std::string text = orientation;
    g_free(orientation);
    // Only the ending is compared, so "flip-rotate-90" counts as one quarter, just like
    // "rotate-90". Unmatched texts, "rotate-0" among them, mean no turn.
    for (int turns : { 1, 2, 3 })
        if (text.ends_with("rotate-" + std::to_string(turns * 90)))
            return turns;
    return 0;
}

// Only the first video stream is described. The width and height are those stored, before any
// turn, as turnTransform() expects.
void readStreams(GstDiscovererInfo* info, VideoInfo& out)
{
    GList* videos = gst_discoverer_info_get_video_streams(info);
    if (videos) {
        auto* video = GST_DISCOVERER_VIDEO_INFO(videos->data);
        out.hasVideo = true;
        out.width = int(gst_discoverer_video_info_get_width(video));
        out.height = int(gst_discoverer_video_info_get_height(video));
        out.quarterTurns = quarterTurnsOf(gst_discoverer_stream_info_get_tags(GST_DISCOVERER_STREAM_INFO(video)));
        out.preferredTransform = VideoAsset::turnTransform(out.quarterTurns, { double(out.width), double(out.height) });
    }
    gst_discoverer_stream_info_list_free(videos);
    GList* audios = gst_discoverer_info_get_audio_streams(info);
    out.hasAudio = audios != nullptr;
    gst_discoverer_stream_info_list_free(audios);
}


}

std::optional<VideoInfo> VideoAsset::probe(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    GstSupport::ensureInitialized();
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(kProbeTimeout, &error);
    if (!discoverer) {
        if (error)
            g_error_free(error);
        return std::nullopt;
    }
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, fileUri(path).c_str(), &error);
    std::optional<VideoInfo> result;
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        VideoInfo out;
        GstClockTime duration = gst_discoverer_info_get_duration(info);
        // Nanoseconds become ticks of 1/600 s, so 2.5 s is stored as 1500. The scaling helper
        // avoids the overflow a plain 64-bit multiplication could meet.
        out.duration = { std::int64_t(gst_util_uint64_scale(duration, 600, GST_SECOND)), 600 };
        readStreams(info, out);
        // A file with sound alone still gives a result, with hasVideo false; PlayerItem checks
        // that flag before calling it playable.
        if (out.hasVideo || out.hasAudio)
            result = out;
    }
    if (error)
        g_error_free(error);
    if (info)
        gst_discoverer_info_unref(info);
    g_object_unref(discoverer);
    return result;
}

AffineTransform VideoAsset::turnTransform(int quarterTurns, Size natural)
{
    const double w = natural.width, h = natural.height;
    // Brings any count into 0 to 3, negative ones included: -1 becomes 3 and 5 becomes 1. For a
    // 1920 x 1080 picture one quarter sends (x, y) to (1080 - y, x), so the top left corner lands
    // at the top right of the 1080 x 1920 result.
    switch (((quarterTurns % 4) + 4) % 4) {
    case 1: return { 0, 1, -1, 0, h, 0 };
    case 2: return { -1, 0, 0, -1, w, h };
    case 3: return { 0, -1, 1, 0, 0, w };
    default: return AffineTransform::identity();
    }
}

std::shared_ptr<Image> VideoAsset::firstFrame(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return nullptr;
    auto pipeline = GstSupport::parse("filesrc name=src ! decodebin ! videoconvert ! videoflip method=automatic"
                                      " ! videoconvert ! video/x-raw,format=BGRA ! appsink name=sink sync=false");
    if (!pipeline)
        return nullptr;
    GstSupport::setLocation(pipeline.get(), "src", path);
    auto* sink = GST_APP_SINK(GstSupport::element(pipeline.get(), "sink"));
    // Pausing is enough: the sink prerolls with the first frame, which can be pulled without
    // playing the file.
    if (!GstSupport::setStateAndWait(pipeline.get(), GST_STATE_PAUSED)) {
        Log::warning("VideoAsset", "no picture in the file");
        return nullptr;
    }
    GstSample* sample = gst_app_sink_try_pull_preroll(sink, kProbeTimeout);
    if (!sample)
        return nullptr;
    // The surface is made before the sample is released, as the pixels belong to the sample.
    SurfacePtr surface = GstSupport::surfaceOfSample(sample);
    gst_sample_unref(sample);
    return surface ? Image::withSurface(surface, 1) : nullptr;
}

}
