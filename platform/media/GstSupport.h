// GstSupport: what the video classes share of GStreamer: one-time initialisation, owned pipeline
// handles, running a pipeline to its end, and pulling decoded samples.
#pragma once

#include "platform/media/CairoSurface.h"

#include <gst/gst.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vorlo {

class GstSupport {
public:
    GstSupport() = delete;

    // Initialises GStreamer once per process; safe from any thread.
    static void ensureInitialized();

    struct ElementDeleter {
        void operator()(GstElement* element) const;
    };
    using ElementPtr = std::unique_ptr<GstElement, ElementDeleter>;

    // A pipeline from a description that holds no outside text (file names are set as properties on
    // named elements, never written into the description). Null on a parse error.
    static ElementPtr parse(const std::string& description);
    // The named element of a pipeline (a borrowed pointer, valid while the pipeline lives).
    static GstElement* element(GstElement* pipeline, const char* name);
    static void setLocation(GstElement* pipeline, const char* name, const std::filesystem::path& path);

    // Plays the pipeline until end of stream or an error; true at end of stream. Stops it after.
    static bool runToEnd(GstElement* pipeline, std::string* error = nullptr);
    // Sets the state and waits for it; false when the pipeline cannot reach it.
    static bool setStateAndWait(GstElement* pipeline, GstState state);

    // A BGRA video sample's pixels copied into a new surface (opaque pictures only, which need no
    // premultiplying); null for another layout.
    static SurfacePtr surfaceOfSample(GstSample* sample);
};

}
