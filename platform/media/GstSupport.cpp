/*
 * Wraps the GStreamer steps that are easy to get wrong: initialising before the first pipeline is
 * parsed, balancing references, and bringing a pipeline back to the NULL state. A caller parses a
 * description, sets file locations on its named elements, then either runs it to the end or moves
 * it to a state and copies out samples. Failures come back as null or false.
 */
#include "platform/media/GstSupport.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunOnce.h"

#include <cstring>

namespace vorlo {

void GstSupport::ensureInitialized()
{
    static RunOnce once;
    once.run([] { gst_init(nullptr, nullptr); });
}

void GstSupport::ElementDeleter::operator()(GstElement* element) const
{
    if (!element)
        return;
    // GStreamer requires an element to be in the NULL state before its last reference is dropped,
    // so this must come before the unref.
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
}

GstSupport::ElementPtr GstSupport::parse(const std::string& description)
{
    ensureInitialized();
    GError* error = nullptr;
    // A parse error can still come with a partly built pipeline, so the error path releases both.
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (error) {
        Log::error("GstSupport", std::string("pipeline: ") + error->message);
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    return ElementPtr(pipeline);
}

GstElement* GstSupport::element(GstElement* pipeline, const char* name)
{
    GstElement* found = gst_bin_get_by_name(GST_BIN(pipeline), name);
    if (found)
        gst_object_unref(found); // the bin keeps its own reference
    return found;
}

void GstSupport::setLocation(GstElement* pipeline, const char* name, const std::filesystem::path& path)
{
    if (GstElement* e = element(pipeline, name))
        g_object_set(e, "location", path.c_str(), nullptr);
}

bool GstSupport::setStateAndWait(GstElement* pipeline, GstState state)
{
    if (gst_element_set_state(pipeline, state) == GST_STATE_CHANGE_FAILURE)
        return false;
    // A state change may go on in the background after the call above returns, so this blocks,
    // with no time limit, until it has settled or failed.
    return gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE) != GST_STATE_CHANGE_FAILURE;
}

bool GstSupport::runToEnd(GstElement* pipeline, std::string* error)
{
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        if (error)
            *error = "the pipeline cannot start";
        gst_element_set_state(pipeline, GST_STATE_NULL);
        return false;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks until one of the two messages arrives; other messages taken from the bus meanwhile
    // are discarded.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
        GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    // The error text has to be copied out before the message is released.
    if (message && !ended && error) {
        GError* gerror = nullptr;
        gst_message_parse_error(message, &gerror, nullptr);
        *error = gerror ? gerror->message : "unknown error";
        if (gerror)
            g_error_free(gerror);
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // Done after an error as well as at the end of the stream, so the pipeline lets go of its
    // resources before the caller goes on.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return ended;
}

// The BGRA sample's pixels copied into a new cairo surface (opaque, so already premultiplied).
SurfacePtr GstSupport::surfaceOfSample(GstSample* sample)
{
    GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    int width = 0, height = 0;
    if (!gst_structure_get_int(caps, "width", &width) || !gst_structure_get_int(caps, "height", &height))
        return nullptr;
    SurfacePtr surface = makeSurface(width, height);
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!surface || !buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return nullptr;
    std::size_t rowBytes = std::size_t(width) * 4;
    // Expects rows of 4 bytes a pixel without padding: 640 × 480 needs 2560 bytes a row and
    // 1,228,800 in all. A smaller buffer gives null.
    if (map.size >= rowBytes * std::size_t(height)) {
        auto* target = cairo_image_surface_get_data(surface.get());
        // The surface may pad its rows, so they are copied one at a time, each to its own stride
        // offset.
        int stride = cairo_image_surface_get_stride(surface.get());
        for (int y = 0; y < height; ++y)
            std::memcpy(target + std::size_t(y) * stride, map.data + rowBytes * y, rowBytes);
        cairo_surface_mark_dirty(surface.get());
    } else {
        surface = nullptr;
    }
    gst_buffer_unmap(buffer, &map);
    return surface;
}

}
