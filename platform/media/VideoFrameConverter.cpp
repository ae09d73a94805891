/*
 * Converts a decoded video sample into a BGRA surface of a requested size, writing straight into
 * the surface's memory. A larger picture in another layout passes through two steps, scaling in
 * its own layout and then changing the layout; others need the second step alone. The converters
 * and the intermediate buffer are kept between calls, so a run of frames with the same format and
 * size reuses them.
 */
#include "platform/media/VideoFrameConverter.h"

#include <cairo.h>

namespace vorlo {

VideoFrameConverter::~VideoFrameConverter()
{
    if (m_scaled)
        gst_buffer_unref(m_scaled);
}

VideoFrameConverter::Step::~Step()
{
    if (converter)
        gst_video_converter_free(converter);
}

// Must succeed before run(), which maps its buffers with the layouts stored here. A converter is
// rebuilt only when either layout changes, and after a failed creation the null pointer makes the
// next call try again.
bool VideoFrameConverter::Step::prepare(const GstVideoInfo& from, const GstVideoInfo& to)
{
    if (converter && gst_video_info_is_equal(&from, &in) && gst_video_info_is_equal(&to, &out))
        return true;
    if (converter)
        gst_video_converter_free(converter);
    in = from;
    out = to;
    // The nearest sample, without dithering: a moving picture shown at a fraction of its size, many
    // times a second, needs no finer filter.
    GstStructure* config = gst_structure_new("GstVideoConverter", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
        GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_NEAREST, GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD,
        GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_DITHER_METHOD,
        GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE, nullptr);
    // The converter takes ownership of the config, so it is not freed here.
    converter = gst_video_converter_new(&in, &out, config);
    return converter != nullptr;
}

bool VideoFrameConverter::Step::run(GstBuffer* source, GstBuffer* target)
{
    GstVideoFrame from, to;
    // Each successful map is paired with an unmap, also when the target cannot be mapped.
    if (!gst_video_frame_map(&from, &in, source, GST_MAP_READ))
        return false;
    bool done = false;
    if (gst_video_frame_map(&to, &out, target, GST_MAP_WRITE)) {
        gst_video_converter_frame(converter, &from, &to);
        gst_video_frame_unmap(&to);
        done = true;
    }
    gst_video_frame_unmap(&from);
    return done;
}

// Reads the first caps structure only. The outputs are meaningful only when the result is true,
// since the width may be written before the height is found missing.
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
    // Cairo chooses the row length, so the default layout is replaced by the surface's own stride,
    // and the size must follow it to match the wrapped memory.
    out.stride[0] = stride;
    out.size = static_cast<gsize>(stride) * static_cast<gsize>(height);
    // Smaller than the picture and in another layout: scaled in its own layout first.
    GstBuffer* source = buffer;
    // Being larger in one direction is enough. Going from 1920 x 1080 to 320 x 180, the colour
    // conversion then handles 57,600 pixels instead of 2,073,600.
    bool scaleFirst = GST_VIDEO_INFO_FORMAT(&in) != GST_VIDEO_FORMAT_BGRA
        && (static_cast<int>(GST_VIDEO_INFO_WIDTH(&in)) > width || static_cast<int>(GST_VIDEO_INFO_HEIGHT(&in)) > height);
    GstVideoInfo from = in;
    if (scaleFirst) {
        GstVideoInfo scaled;
        gst_video_info_set_interlaced_format(&scaled, GST_VIDEO_INFO_FORMAT(&in), GST_VIDEO_INFO_INTERLACE_MODE(&in),
            static_cast<guint>(width), static_cast<guint>(height));
        GST_VIDEO_INFO_FPS_N(&scaled) = GST_VIDEO_INFO_FPS_N(&in);
        GST_VIDEO_INFO_FPS_D(&scaled) = GST_VIDEO_INFO_FPS_D(&in);
        // The same colours: this step only scales.
        scaled.colorimetry = in.colorimetry;
        scaled.chroma_site = in.chroma_site;
        // Only the byte size matters for reuse, because the layout is given by the step's own
        // video info and the contents are overwritten for each frame.
        if (!m_scaled || gst_buffer_get_size(m_scaled) != scaled.size) {
            if (m_scaled)
                gst_buffer_unref(m_scaled);
            m_scaled = gst_buffer_new_allocate(nullptr, scaled.size, nullptr);
        }
        if (!m_scale.prepare(in, scaled) || !m_scale.run(buffer, m_scaled))
            return nullptr;
        source = m_scaled;
        from = scaled;
    }
    if (!m_convert.prepare(from, out))
        return nullptr;
    // Cairo must finish its own access before the pixels are written from outside, and be told of
    // the change afterwards.
    cairo_surface_flush(surface.get());
    // Wraps the surface's pixels without copying. With no release callback the buffer does not
    // free them, so the surface must outlive the buffer, which is released right after the
    // conversion.
    GstBuffer* target = gst_buffer_new_wrapped_full(GstMemoryFlags(0), cairo_image_surface_get_data(surface.get()), out.size, 0,
        out.size, nullptr, nullptr);
    bool converted = m_convert.run(source, target);
    gst_buffer_unref(target);
    if (!converted)
        return nullptr;
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}
