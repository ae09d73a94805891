// ViewRenderer: draws a view tree with cairo so that a person can look at a screen: the layer's
// shadow, backgrounds, corner radii, gradient sublayers, borders, alpha and clipping, and each
// view's own drawing (View::drawRect: images, text, the controls). Hidden views and their
// subviews are skipped.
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
