/*
 * Blurs pixels in place on the cairo image surface being drawn to. drawRect maps the view's
 * rectangle and radius into device pixels, clamps the box to the surface and hands the raw data to
 * blurPixels. That runs boxLine over the rows and then the columns, three times over.
 */
#include "platform/ui/BlurView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vorlo {

namespace {

// One box pass along a line of `count` pixels `step` bytes apart, channel by channel.
void boxLine(unsigned char* first, int count, int step, int radius, std::vector<std::uint32_t>& line)
{
    // Works from a copy because the results overwrite pixels that later windows still have to
    // read.
    line.resize(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            line[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c)] = first[i * step + c];
    const int window = 2 * radius + 1;
    for (int c = 0; c < 4; ++c) {
        // Positions past either end repeat the edge pixel, so nothing outside the box bleeds in.
        // This needs a count of at least 1, which blurPixels ensures.
        auto at = [&](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, count - 1)) * 4 + static_cast<std::size_t>(c)]; };
        std::uint32_t sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        // The sum slides along, one sample in and one out per step, instead of being added up
        // afresh. With radius 1, the values 0, 0, 90, 0, 0 become 0, 30, 30, 30, 0.
        for (int i = 0; i < count; ++i) {
            first[i * step + c] = static_cast<unsigned char>(sum / static_cast<std::uint32_t>(window));
            sum += at(i + radius + 1);
            sum -= at(i - radius);
        }
    }
}

}

BlurView::BlurView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void BlurView::setBlurRadius(double radius)
{
    m_blurRadius = std::max(0.0, radius);
    setNeedsDisplay();
}

// The box must already lie within the buffer: empty boxes are turned away here, but coordinates
// are not checked against its size.
void BlurView::blurPixels(unsigned char* data, int stride, int x0, int y0, int x1, int y1, int radius)
{
    const int width = x1 - x0, height = y1 - y0;
    if (!data || width <= 0 || height <= 0 || radius <= 0)
        return;
    // Three box passes of a third of the radius each way come close to a Gaussian blur.
    const int box = std::max(1, radius / 3);
    std::vector<std::uint32_t> line;
    // A radius of 15 gives a box radius of 5, a window of 11 pixels. Neighbours in a row are 4
    // bytes apart, those in a column one stride.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = y0; y < y1; ++y)
            boxLine(data + static_cast<std::ptrdiff_t>(y) * stride + x0 * 4, width, 4, box, line);
        for (int x = x0; x < x1; ++x)
            boxLine(data + static_cast<std::ptrdiff_t>(y0) * stride + x * 4, height, stride, box, line);
    }
}

void BlurView::drawRect(cairo_t* cr, const Rect& rect) const
{
    // Inside a pushed group (a view drawn with alpha) the pixels beneath are in the group's surface,
    // whose pixel (0, 0) lies at minus its device offset.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return;
    // All four corners are mapped because under a rotation any of them can be the extreme; the
    // result is the enclosing upright box.
    double xs[2] = { rect.minX(), rect.maxX() }, ys[2] = { rect.minY(), rect.maxY() };
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (double x : xs) {
        for (double y : ys) {
            double dx = x, dy = y;
            cairo_user_to_device(cr, &dx, &dy);
            left = std::min(left, dx), right = std::max(right, dx);
            top = std::min(top, dy), bottom = std::max(bottom, dy);
        }
    }
    // The radius is scaled as a length: 15 under a scale of 2 becomes 30, and a rotation leaves it
    // unchanged.
    double ux = m_blurRadius, uy = 0;
    cairo_user_to_device_distance(cr, &ux, &uy);
    const int radius = static_cast<int>(std::lround(std::hypot(ux, uy)));
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    left += offsetX, right += offsetX, top += offsetY, bottom += offsetY;
    const int surfaceWidth = cairo_image_surface_get_width(target), surfaceHeight = cairo_image_surface_get_height(target);
    // Rounds outward to cover partly touched pixels, so 10.3 to 20.2 becomes 10 to 21. A view
    // wholly off the surface collapses to an empty box, which blurPixels skips.
    const int x0 = std::clamp(static_cast<int>(std::floor(left)), 0, surfaceWidth);
    const int x1 = std::clamp(static_cast<int>(std::ceil(right)), 0, surfaceWidth);
    const int y0 = std::clamp(static_cast<int>(std::floor(top)), 0, surfaceHeight);
    const int y1 = std::clamp(static_cast<int>(std::ceil(bottom)), 0, surfaceHeight);
    // Pending drawing has to reach memory before the pixels are read directly, and cairo has to be
    // told afterwards which ones changed.
    cairo_surface_flush(target);
    blurPixels(cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), x0, y0, x1, y1, radius);
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
}

}
