/*
 * Draws the boxes, lines, shadows, pictures and text of views on a cairo context, in that
 * context's own units. Filled boxes and straight lines share one rounded-rectangle path, while a
 * shadow goes through an offscreen alpha mask that is blurred in device pixels. The fills and the
 * darkening leave their source set on the context, so a caller sets its own colour again before
 * drawing more; the helpers here that clip or transform restore the context afterwards.
 */
#include "platform/ui/Drawing.h"

#include "platform/media/Image.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlo::Drawing {

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void roundedRect(cairo_t* cr, const Rect& r, double radius)
{
    // A 100 by 20 box asked for radius 15 gets 10, which turns its short ends into half circles. A
    // radius of zero or less, or a box without width or height, takes the plain rectangle below.
    radius = std::min({ radius, r.width() / 2, r.height() / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // arcs start at the top right corner and go round in order, and cairo joins them with the
    // straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillRoundedRect(cairo_t* cr, const Rect& rect, double radius, const Color& color)
{
    if (color.alpha <= 0 || rect.isEmpty())
        return;
    roundedRect(cr, rect, radius);
    setColor(cr, color);
    cairo_fill(cr);
}

void fillRect(cairo_t* cr, const Rect& rect, const Color& color)
{
    fillRoundedRect(cr, rect, 0, color);
}

double hairline(cairo_t* cr)
{
    double x = 1, y = 1;
    cairo_device_to_user_distance(cr, &x, &y);
    return std::min(std::abs(x), 1.0);
}

void strokeLine(cairo_t* cr, Point from, Point to, double width, const Color& color)
{
    if (color.alpha <= 0 || width <= 0)
        return;
    // Horizontal and vertical lines are filled as boxes on the line's near side, so a hairline
    // covers whole pixels.
    if (from.y == to.y) {
        // The box grows down from the line's y: y 10 with width 0.5 covers 10 to 10.5, where a
        // stroke would straddle 9.75 to 10.25 and smear over two pixel rows at scale 2.
        fillRect(cr, { std::min(from.x, to.x), from.y, std::abs(to.x - from.x), width }, color);
    } else if (from.x == to.x) {
        fillRect(cr, { from.x, std::min(from.y, to.y), width, std::abs(to.y - from.y) }, color);
    } else {
        cairo_move_to(cr, from.x, from.y);
        cairo_line_to(cr, to.x, to.y);
        cairo_set_line_width(cr, width);
        setColor(cr, color);
        cairo_stroke(cr);
    }
}

namespace {

// Three box blurs of an A8 surface in place, near a gaussian of `sigma` pixels.
void blurAlpha(cairo_surface_t* surface, double sigma)
{
    // Three boxes of 2r + 1 pixels together have a variance of r(r + 1), a deviation near r + 0.5,
    // so the rounded sigma can serve as the radius: sigma 4 gives boxes of 9 pixels and a
    // deviation of about 4.5.
    int radius = std::max(1, int(std::lround(sigma)));
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> line(std::size_t(std::max(w, h)));
    // Blurs `count` bytes that lie `step` apart, with a running sum that gains the byte entering
    // the box and drops the one leaving it. Bytes outside the row or column count as 0. With
    // radius 1, the row 0 0 255 0 0 becomes 0 85 85 85 0.
    auto pass = [&](int count, int step, unsigned char* start) {
        int sum = 0, span = 2 * radius + 1;
        auto at = [&](int i) { return i < 0 || i >= count ? 0 : start[i * step]; };
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < count; ++i) {
            line[std::size_t(i)] = static_cast<unsigned char>(sum / span);
            sum += at(i + radius + 1) - at(i - radius);
        }
        // Results wait in `line` until the whole run is done, because the running sum still has to
        // subtract the unblurred bytes behind it.
        for (int i = 0; i < count; ++i)
            start[i * step] = line[std::size_t(i)];
    };
    // Cairo needs the flush before its pixels are touched directly and the dirty mark afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(surface);
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            pass(w, 1, data + y * stride);
        for (int x = 0; x < w; ++x)
            pass(h, stride, data + x);
    }
    cairo_surface_mark_dirty(surface);
}

}

void drawShadow(cairo_t* cr, const Rect& box, double cornerRadius, const Color& color, Size offset, double blurRadius)
{
    if (color.alpha <= 0 || box.isEmpty())
        return;
    double sx = 1, sy = 1;
    cairo_user_to_device_distance(cr, &sx, &sy);
    // The mask is made at device resolution, using the larger axis scale, so its edge stays sharp
    // on a scaled context.
    double scale = std::max(std::abs(sx), std::abs(sy));
    double blur = std::max(0.0, blurRadius);
    double pad = blur * 2 + 1;
    int pw = int(std::ceil((box.width() + 2 * pad) * scale)), ph = int(std::ceil((box.height() + 2 * pad) * scale));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
    cairo_t* mc = cairo_create(mask);
    cairo_scale(mc, scale, scale);
    cairo_translate(mc, pad, pad);
    roundedRect(mc, box, cornerRadius);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    // The blur radius counts as two deviations: 4 points at scale 2 give a sigma of 4 pixels. Zero
    // has to skip the call, since blurAlpha spreads by at least one pixel.
    if (blur > 0)
        blurAlpha(mask, blur * scale / 2);
    cairo_save(cr);
    setColor(cr, color);
    // Takes the mask's padding back out of the offset, then shrinks mask pixels to the context's
    // units.
    cairo_translate(cr, offset.width - pad, offset.height - pad);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

Rect placeImage(Size size, const Rect& bounds, ContentMode mode)
{
    // An empty picture has no proportions, and the divisions below would be by zero.
    if (size.isEmpty())
        return bounds;
    double sx = bounds.width() / size.width, sy = bounds.height() / size.height;
    double w = size.width, h = size.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A 100 by 50 picture in a 60 by 60 box has ratios 0.6 and 1.2. Fit takes 0.6 and gives 60
        // by 30, 15 below the top; fill takes 1.2 and gives 120 by 60, starting 30 left of the
        // box.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        Size scaled { w * s, h * s };
        return { bounds.midX() - scaled.width / 2, bounds.midY() - scaled.height / 2, scaled.width, scaled.height };
    }
    case ContentMode::Top:
        return { bounds.midX() - w / 2, bounds.minY(), w, h };
    case ContentMode::Bottom:
        return { bounds.midX() - w / 2, bounds.maxY() - h, w, h };
    case ContentMode::Left:
        return { bounds.minX(), bounds.midY() - h / 2, w, h };
    case ContentMode::Right:
        return { bounds.maxX() - w, bounds.midY() - h / 2, w, h };
    case ContentMode::TopLeft:
        return { bounds.minX(), bounds.minY(), w, h };
    case ContentMode::TopRight:
        return { bounds.maxX() - w, bounds.minY(), w, h };
    case ContentMode::BottomLeft:
        return { bounds.minX(), bounds.maxY() - h, w, h };
    case ContentMode::BottomRight:
        return { bounds.maxX() - w, bounds.maxY() - h, w, h };
    case ContentMode::Center:
        break;
    }
    return { bounds.midX() - w / 2, bounds.midY() - h / 2, w, h };
}

void drawImage(cairo_t* cr, const Image& image, const Rect& bounds, ContentMode mode, double alpha)
{
    // The fill mode and the unscaled modes can place a picture beyond `bounds`, so it is clipped.
    // A cairo clip can only shrink, hence the save and restore.
    cairo_save(cr);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    image.drawInRect(cr, placeImage(image.size(), bounds, mode), alpha);
    cairo_restore(cr);
}

Size drawText(cairo_t* cr, const AttributedString& text, const Font& font, const Color& color, const Rect& box,
    TextAlignment alignment, int lines, LineBreakMode mode)
{
    if (text.empty())
        return {};
    TextLayout::Options options;
    // A width or height of zero or less leaves that direction unbounded instead of leaving no room
    // for text.
    options.width = box.width() > 0 ? box.width() : TextLayout::kUnbounded;
    options.height = box.height() > 0 ? box.height() : TextLayout::kUnbounded;
    options.maximumLines = std::max(lines, 0);
    options.lineBreakMode = mode;
    options.wrapsWithoutLineLimit = true;
    options.defaultFont = font;
    options.defaultParagraphStyle.alignment = alignment;
    TextLayout layout(text, options);
    TextRenderer renderer;
    renderer.defaultColor = color;
    // Text 20 high in a box 40 high starts 10 down; text taller than the box starts at its top and
    // runs over the bottom.
    double top = box.y() + std::max(0.0, (box.height() - layout.usedSize().height) / 2);
    renderer.draw(cr, layout, { box.x(), top });
    return layout.usedSize();
}

// Captures the drawing as a group, paints it once unchanged, then lays black at 0.3 through the
// group's own alpha. Opaque white comes out at 0.7 and clear areas stay clear. The popped pattern
// belongs to this function, which must destroy it.
void drawDarkened(cairo_t* cr, const std::function<void()>& draw)
{
    cairo_push_group(cr);
    draw();
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    cairo_set_source(cr, drawn);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_mask(cr, drawn);
    cairo_pattern_destroy(drawn);
}

}
