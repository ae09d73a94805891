// ViewRenderer: draws a view tree with cairo so that a person can look at a screen: backgrounds,
// corner radii, borders, alpha, clipping, images (as the content mode places them) and label text
// with the text layer's metrics. Hidden views and their subviews are skipped.
//
//     ViewRenderer::writePng(*window, "/tmp/notice.png", 2);
#pragma once

#include "platform/media/CairoSurface.h"

#include <filesystem>

namespace vorlo {

class View;

class ViewRenderer {
public:
    ViewRenderer() = delete;

    // The view's bounds at `scale` pixels per point, on a transparent surface.
    static SurfacePtr render(const View& root, double scale = 1);
    static bool writePng(const View& root, const std::filesystem::path& path, double scale = 1);
};

}
