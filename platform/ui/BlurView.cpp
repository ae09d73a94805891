#include "platform/ui/BlurView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlo {

namespace {

// One box pass over `count` samples `step` bytes apart, each sample four channels.
void boxPass(std::uint8_t* start, int count, int step, int half, std::vector<std::uint8_t>& line)
{
    if (count <= 1 || half <= 0)
        return;
    line.resize(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
        std::copy_n(start + static_cast<std::ptrdiff_t>(i) * step, 4, line.begin() + i * 4);
    const int window = 2 * half + 1;
    for (int channel = 0; channel < 4; ++channel) {
        auto sample = [&](int i) { return static_cast<int>(line[static_cast<std::size_t>(std::clamp(i, 0, count - 1)) * 4 + channel]); };
        int sum = 0;
        for (int i = -half; i <= half; ++i)
            sum += sample(i);
        for (int i = 0; i < count; ++i) {
            start[static_cast<std::ptrdiff_t>(i) * step + channel] = static_cast<std::uint8_t>((sum + window / 2) / window);
            sum += sample(i + half + 1) - sample(i - half);
        }
    }
}

}

BlurView::BlurView(const Rect& frame)
    : View(frame)
{
}

void BlurView::setBlurRadius(double radius)
{
    m_blurRadius = std::max(0.0, radius);
    setNeedsDisplay();
}

void BlurView::blurPixels(std::uint8_t* pixels, int width, int height, int stride, int x, int y, int w, int h, double radiusPixels)
{
    int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
    int x1 = std::clamp(x + w, 0, width), y1 = std::clamp(y + h, 0, height);
    // Three box passes of this half-width have about the spread of a Gaussian of the radius.
    int half = static_cast<int>(std::lround(radiusPixels / 3));
    if (x1 <= x0 || y1 <= y0 || half <= 0)
        return;
    std::vector<std::uint8_t> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int row = y0; row < y1; ++row)
            boxPass(pixels + static_cast<std::ptrdiff_t>(row) * stride + x0 * 4, x1 - x0, 4, half, line);
        for (int column = x0; column < x1; ++column)
            boxPass(pixels + static_cast<std::ptrdiff_t>(y0) * stride + column * 4, y1 - y0, stride, half, line);
    }
}

void BlurView::drawRect(cairo_t* cr, const Rect& rect) const
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || m_blurRadius <= 0)
        return;
    // The view's rectangle on the surface, in pixels.
    double xs[4] = { rect.x(), rect.x() + rect.width(), rect.x(), rect.x() + rect.width() };
    double ys[4] = { rect.y(), rect.y(), rect.y() + rect.height(), rect.y() + rect.height() };
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        left = std::min(left, xs[i]);
        right = std::max(right, xs[i]);
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    double radiusX = m_blurRadius, radiusY = 0;
    cairo_user_to_device_distance(cr, &radiusX, &radiusY);
    cairo_surface_flush(target);
    int x = static_cast<int>(std::floor(left + offsetX)), y = static_cast<int>(std::floor(top + offsetY));
    int w = static_cast<int>(std::ceil(right + offsetX)) - x, h = static_cast<int>(std::ceil(bottom + offsetY)) - y;
    blurPixels(cairo_image_surface_get_data(target), cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
        cairo_image_surface_get_stride(target), x, y, w, h, std::hypot(radiusX, radiusY));
    cairo_surface_mark_dirty(target);
}

}
