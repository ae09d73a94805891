/*
 * Draws into a cairo image surface in point units and hands the pixels out as an image. The
 * constructor leaves m_cairo null when it gets no surface, and the drawing and state methods then
 * do nothing. A counter shared by saveState and restoreState keeps the two paired.
 */
#include "platform/media/ImageContext.h"

#include "platform/media/Image.h"

#include <cmath>
#include <cstring>

namespace vorlo {

namespace {

// Rounds up so that part of a pixel gets a whole one. Subtracting 1e-6 absorbs floating-point
// noise: 100 points at scale 1.1 multiply to slightly over 110 and would otherwise give 111.
int pixels(double points, double scale) { return int(std::ceil(points * scale - 1e-6)); }

}

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : m_scale(scale > 0 ? scale : 1)
    , m_opaque(opaque)
{
    if (size.isEmpty())
        return;
    m_surface = makeSurface(pixels(size.width, m_scale), pixels(size.height, m_scale));
    if (!m_surface)
        return;
    m_cairo = cairo_create(m_surface.get());
    if (opaque) {
        cairo_set_source_rgb(m_cairo, 0, 0, 0);
        cairo_paint(m_cairo);
    }
    cairo_scale(m_cairo, m_scale, m_scale);
}

ImageContext::~ImageContext()
{
    if (m_cairo)
        cairo_destroy(m_cairo);
}

void ImageContext::drawImage(const Image& image, const Rect& rect, double alpha)
{
    if (m_cairo)
        image.drawInRect(m_cairo, rect, alpha);
}

void ImageContext::fillRect(const Rect& rect, const Color& color)
{
    if (!m_cairo)
        return;
    cairo_save(m_cairo);
    cairo_set_source_rgba(m_cairo, color.red, color.green, color.blue, color.alpha);
    cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

// Saves nothing itself, so a caller who wants the old clip back must call saveState() first.
void ImageContext::clipToRect(const Rect& rect)
{
    if (!m_cairo)
        return;
    cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(m_cairo);
}

void ImageContext::saveState()
{
    if (!m_cairo)
        return;
    cairo_save(m_cairo);
    ++m_savedStates;
}

void ImageContext::restoreState()
{
    // An unmatched restore would put cairo into an error state that stops all further drawing.
    if (!m_cairo || m_savedStates == 0)
        return;
    cairo_restore(m_cairo);
    --m_savedStates;
}

std::shared_ptr<Image> ImageContext::image() const
{
    if (!m_cairo)
        return nullptr;
    cairo_surface_flush(m_surface.get());
    int w = cairo_image_surface_get_width(m_surface.get()), h = cairo_image_surface_get_height(m_surface.get());
    SurfacePtr copy = makeSurface(w, h);
    if (!copy)
        return nullptr;
    int stride = cairo_image_surface_get_stride(m_surface.get());
    // One block copy is enough because both surfaces come from makeSurface with the same width,
    // hence the same stride. The flush above completes pending drawing before the bytes are read.
    std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(m_surface.get()), std::size_t(stride) * h);
    cairo_surface_mark_dirty(copy.get());
    return Image::withSurface(copy, m_scale);
}

}
