/*
 * Wraps cairo image surfaces in shared pointers, converts single pixels between premultiplied and
 * straight colour, and resizes pictures. New surfaces go through makeSurface, which checks the
 * size, and adoptSurface, which turns a cairo error into null, so a non-null result was in a good
 * state when it was wrapped. Both scaling functions end in drawScaled and differ only in the
 * filter they choose.
 */
#include "platform/media/CairoSurface.h"

#include <algorithm>

namespace vorlo {

SurfacePtr adoptSurface(cairo_surface_t* surface)
{
    if (!surface)
        return nullptr;
    // cairo reports a failed creation through the surface's status, not through a null pointer.
    // The errored surface is destroyed here because its reference has already been taken over.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return SurfacePtr(surface, cairo_surface_destroy);
}

SurfacePtr makeSurface(int width, int height)
{
    // The product is widened to 64 bits first: 50000 x 50000 is 2.5 billion, more than an int
    // holds.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > maxSurfacePixels)
        return nullptr;
    return adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

std::uint32_t premultiply(Rgba c)
{
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
    auto mul = [a = c.a](std::uint8_t v) { return std::uint32_t((v * a + 127) / 255); };
    return (std::uint32_t(c.a) << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b);
}

Rgba unpremultiply(std::uint32_t word)
{
    std::uint8_t a = word >> 24;
    // A fully transparent pixel keeps no colour, and the division below needs a non-zero alpha.
    if (a == 0)
        return {};
    // Rounding can cost a step on the way back: 100 at alpha 128 gives 25564 / 128 = 199, not 200.
    // The cap handles words whose channel exceeds their alpha, such as 200 at alpha 100, which
    // would give 510.
    auto un = [a](std::uint32_t v) { return std::uint8_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)); };
    return { un((word >> 16) & 0xFF), un((word >> 8) & 0xFF), un(word & 0xFF), a };
}

}

namespace vorlo {

namespace {

SurfacePtr drawScaled(const SurfacePtr& source, int width, int height, cairo_filter_t filter)
{
    if (!source)
        return nullptr;
    int w = cairo_image_surface_get_width(source.get()), h = cairo_image_surface_get_height(source.get());
    if (w == width && h == height)
        return source;
    SurfacePtr out = makeSurface(width, height);
    if (!out)
        return nullptr;
    cairo_t* cr = cairo_create(out.get());
    cairo_scale(cr, double(width) / w, double(height) / h);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Samples that fall past the border repeat the edge pixel; otherwise transparency would bleed
    // into the outer rows and columns.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing must be finished before anyone reads the pixels directly.
    cairo_surface_flush(out.get());
    return out;
}

}

SurfacePtr scaleSurface(const SurfacePtr& source, int width, int height) { return drawScaled(source, width, height, CAIRO_FILTER_GOOD); }

SurfacePtr scaleSurfaceNearSize(const SurfacePtr& source, int width, int height)
{
    if (!source || width <= 0 || height <= 0)
        return drawScaled(source, width, height, CAIRO_FILTER_GOOD);
    const int w = cairo_image_surface_get_width(source.get()), h = cairo_image_surface_get_height(source.get());
    // Both directions must qualify: a 1000 x 800 source goes bilinear to 500 x 400, but to 499 x
    // 400 it does not, since 1000 > 998.
    const bool nearSize = w <= 2 * width && h <= 2 * height;
    return drawScaled(source, width, height, nearSize ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD);
}

}
