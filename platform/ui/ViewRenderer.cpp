/*
 * Turns a view tree into a cairo surface by walking it from the root, parents before children.
 * Each view moves the drawing context into its own coordinates, paints shadow, background,
 * gradients, content, subviews and border in that order, then restores the context for its
 * sibling. render() sizes the surface and starts the walk, and writePng() encodes the result to a
 * file.
 */
#include "platform/ui/ViewRenderer.h"

#include "platform/media/PngCodec.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace vorlo {

namespace {

using Drawing::roundedRect;
using Drawing::setColor;

// The layer's shadow of the view's box (corners included), under everything the view draws.
void drawShadow(cairo_t* cr, const Layer& layer, const Rect& box)
{
    if (layer.shadowOpacity() <= 0)
        return;
    Color color = layer.shadowColor();
    // The two opacities multiply: a colour alpha of 0.5 with a shadow opacity of 0.4 gives 0.2.
    color.alpha *= layer.shadowOpacity();
    Drawing::drawShadow(cr, box, layer.cornerRadius(), color, layer.shadowOffset(), layer.shadowRadius());
}

// Gradient sublayers, each in its frame with its own corners.
void drawSublayers(cairo_t* cr, const Layer& layer)
{
    for (const auto& sublayer : layer.sublayers()) {
        auto* gradient = dynamic_cast<const GradientLayer*>(sublayer.get());
        if (!gradient || gradient->colors().empty() || gradient->frame().isEmpty())
            continue;
        const Rect& f = gradient->frame();
        // Start and end points are fractions of the frame: with x 10 and width 100, a start of 0.5
        // falls at 60.
        cairo_pattern_t* pattern = cairo_pattern_create_linear(f.x() + gradient->startPoint().x * f.width(),
            f.y() + gradient->startPoint().y * f.height(), f.x() + gradient->endPoint().x * f.width(),
            f.y() + gradient->endPoint().y * f.height());
        std::size_t n = gradient->colors().size();
        for (std::size_t i = 0; i < n; ++i) {
            // Locations count only if there is one per colour; otherwise the stops are spread
            // evenly, so three colours sit at 0, 0.5 and 1. A single colour goes to 0, which
            // avoids dividing by zero.
            double at = gradient->locations().size() == n ? gradient->locations()[i] : n == 1 ? 0.0 : double(i) / double(n - 1);
            const Color& c = gradient->colors()[i];
            cairo_pattern_add_color_stop_rgba(pattern, at, c.red, c.green, c.blue, c.alpha);
        }
        roundedRect(cr, f, gradient->cornerRadius());
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }
}

void drawView(cairo_t* cr, const View& view, bool isRoot)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    cairo_save(cr);
    // The root is drawn at the surface's origin, wherever it sits in its parent. Other views are
    // transformed about their centre: a 40 by 20 view centred at (50, 30), with no transform,
    // starts at (30, 20).
    if (!isRoot) {
        const AffineTransform& t = view.transform();
        cairo_translate(cr, view.center().x, view.center().y);
        cairo_matrix_t m { t.a, t.b, t.c, t.d, t.tx, t.ty };
        cairo_transform(cr, &m);
        cairo_translate(cr, -view.bounds().width() / 2, -view.bounds().height() / 2);
    }
    Rect box { 0, 0, view.bounds().width(), view.bounds().height() };
    // A translucent view is drawn whole into a group and faded once, so overlapping subviews do
    // not show through one another.
    bool grouped = view.alpha() < 1;
    if (grouped)
        cairo_push_group(cr);
    const Layer& layer = *view.layer();
    drawShadow(cr, layer, box);
    roundedRect(cr, box, layer.cornerRadius());
    if (view.backgroundColor().alpha > 0) {
        setColor(cr, view.backgroundColor());
        // Keeps the path after filling, since the clip below uses the same rounded box.
        cairo_fill_preserve(cr);
    }
    if (view.clipsToBounds())
        cairo_clip(cr);
    cairo_new_path(cr);
    drawSublayers(cr, layer);
    // Contents and subviews are drawn in bounds coordinates.
    cairo_translate(cr, -view.bounds().x(), -view.bounds().y());
    // Keeps changes that a drawRect() override makes to the context's state from reaching the
    // subviews.
    cairo_save(cr);
    view.drawRect(cr, view.bounds());
    cairo_restore(cr);
    for (const auto& subview : view.subviews())
        drawView(cr, *subview, false);
    // Undoes the bounds offset, because the border follows the box and not scrolled content. With
    // a bounds origin of (0, 40), content at y 40 was drawn at the box's top edge.
    cairo_translate(cr, view.bounds().x(), view.bounds().y());
    cairo_reset_clip(cr);
    if (layer.borderWidth() > 0) {
        // A stroke is centred on its path, so the path moves in by half the width: a border of 2
        // on a radius of 8 is drawn 1 inside with radius 7.
        double half = layer.borderWidth() / 2;
        roundedRect(cr, box.insetBy(half, half), std::max(0.0, layer.cornerRadius() - half));
        setColor(cr, layer.borderColor());
        cairo_set_line_width(cr, layer.borderWidth());
        cairo_stroke(cr);
    }
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

}

SurfacePtr ViewRenderer::render(const View& root, double scale)
{
    scale = scale > 0 ? scale : 1;
    // Rounded up so that a partial pixel is kept (100.5 points at scale 1 give 101), and at least
    // 1 so that an empty view still gets a surface.
    int width = std::max(1, static_cast<int>(std::ceil(root.bounds().width() * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(root.bounds().height() * scale)));
    SurfacePtr surface = makeSurface(width, height);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    drawView(cr, root, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool ViewRenderer::writePng(const View& root, const std::filesystem::path& path, double scale)
{
    std::vector<std::uint8_t> png = PngCodec::encode(render(root, scale));
    if (png.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}
