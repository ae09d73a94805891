#include "platform/media/VideoFrameConverter.h"

#include <cairo.h>

namespace vorlo {

VideoFrameConverter::~VideoFrameConverter()
{
    if (m_converter)
        gst_video_converter_free(m_converter);
}

bool VideoFrameConverter::sampleSize(GstSample* sample, int* width, int* height)
{
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstStructure* structure = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    return structure && gst_structure_get_int(structure, "width", width) && gst_structure_get_int(structure, "height", height);
}

SurfacePtr VideoFrameConverter::convert(GstSample* sample, int width, int height)
{
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstVideoInfo in;
    if (!buffer || !caps || width <= 0 || height <= 0 || !gst_video_info_from_caps(&in, caps))
        return nullptr;
    SurfacePtr surface = makeSurface(width, height);
    if (!surface)
        return nullptr;
    GstVideoInfo out;
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRA, static_cast<guint>(width), static_cast<guint>(height));
    // Only the layout and the size change; the timing and field order stay the picture's.
    GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
    GST_VIDEO_INFO_INTERLACE_MODE(&out) = GST_VIDEO_INFO_INTERLACE_MODE(&in);
    // The surface's own rows are the converter's output.
    int stride = cairo_image_surface_get_stride(surface.get());
    out.stride[0] = stride;
    out.size = static_cast<gsize>(stride) * static_cast<gsize>(height);
    if (!m_converter || !gst_video_info_is_equal(&in, &m_in) || !gst_video_info_is_equal(&out, &m_out)) {
        if (m_converter)
            gst_video_converter_free(m_converter);
        // Linear scaling without dithering: a picture shown at a fraction of its size, many times a
        // second, needs no finer filter.
        GstStructure* config = gst_structure_new("GstVideoConverter", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
            GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD,
            GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_DITHER_METHOD,
            GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE, nullptr);
        m_converter = gst_video_converter_new(&in, &out, config);
        m_in = in;
        m_out = out;
    }
    if (!m_converter)
        return nullptr;
    cairo_surface_flush(surface.get());
    GstBuffer* target = gst_buffer_new_wrapped_full(GstMemoryFlags(0), cairo_image_surface_get_data(surface.get()), out.size, 0,
        out.size, nullptr, nullptr);
    GstVideoFrame source, destination;
    bool converted = false;
    if (gst_video_frame_map(&source, &in, buffer, GST_MAP_READ)) {
        if (gst_video_frame_map(&destination, &out, target, GST_MAP_WRITE)) {
            gst_video_converter_frame(m_converter, &source, &destination);
            gst_video_frame_unmap(&destination);
            converted = true;
        }
        gst_video_frame_unmap(&source);
    }
    gst_buffer_unref(target);
    if (!converted)
        return nullptr;
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}
