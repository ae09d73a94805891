// ImageContext: a bitmap to draw into, in points at a scale, that ends as an Image.
//
//     ImageContext context({ 90, 90 }, false, 2);
//     context.drawImage(*photo, { 0, 0, 90, 90 });
//     auto logo = context.image();
#pragma once

#include "platform/foundation/Color.h"
#include "platform/foundation/Geometry.h"
#include "platform/media/CairoSurface.h"

#include <memory>

namespace vorlo {

class Image;

class ImageContext {
public:
    // A bitmap of ceil(size × scale) pixels; transparent, or opaque black when `opaque`.
    ImageContext(Size size, bool opaque, double scale);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    // False when the size is empty or too large: drawing does nothing and image() is null.
    bool isValid() const { return m_cairo != nullptr; }
    double scale() const { return m_scale; }
    bool isOpaque() const { return m_opaque; }
    // The cairo context, its units in points; for renderers that draw more than the calls below.
    cairo_t* cairo() const { return m_cairo; }

    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    void fillRect(const Rect& rect, const Color& color);
    // Intersects the clip with the rect until restoreState().
    void clipToRect(const Rect& rect);
    void saveState();
    void restoreState();

    // What has been drawn so far, as a new Image of the context's scale (a copy of the pixels).
    std::shared_ptr<Image> image() const;

private:
    SurfacePtr m_surface;
    cairo_t* m_cairo { nullptr };
    double m_scale { 1 };
    bool m_opaque { false };
    int m_savedStates { 0 };
};

}
