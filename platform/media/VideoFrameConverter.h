// VideoFrameConverter: turns a decoded video sample (any raw layout GStreamer knows, such as the
// decoder's own I420 planes) into an opaque BGRA surface of the size asked for. A picture shown
// smaller than it is is scaled in its own layout first (for I420 a quarter of the samples are
// colour), then converted at the shown size. It keeps its converters while the sample's layout and
// the size stay the same. Not thread-safe: one owner calls it.
//
//     VideoFrameConverter converter;
//     SurfacePtr shown = converter.convert(sample, 750, 422);
#pragma once

#include "platform/media/CairoSurface.h"

#include <gst/gst.h>
#include <gst/video/video.h>

namespace vorlo {

class VideoFrameConverter {
public:
    VideoFrameConverter() = default;
    ~VideoFrameConverter();
    VideoFrameConverter(const VideoFrameConverter&) = delete;
    VideoFrameConverter& operator=(const VideoFrameConverter&) = delete;

    // The sample's picture size in pixels; false when its caps name none.
    static bool sampleSize(GstSample* sample, int* width, int* height);
    // Null when the sample is not raw video or the size is empty.
    SurfacePtr convert(GstSample* sample, int width, int height);

private:
    // One step of the way, kept while its layouts stay the same.
    struct Step {
        GstVideoConverter* converter { nullptr };
        GstVideoInfo in {};
        GstVideoInfo out {};
        ~Step();
        bool prepare(const GstVideoInfo& from, const GstVideoInfo& to);
        bool run(GstBuffer* source, GstBuffer* target);
    };

    Step m_scale;
    Step m_convert;
    GstBuffer* m_scaled { nullptr };
};

}
