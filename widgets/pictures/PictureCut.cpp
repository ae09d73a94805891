#include "widgets/pictures/PictureCut.h"

#include "platform/media/ImageContext.h"

#include <cmath>

namespace vorlo {

namespace {

// A value that only rounding errors keep off a whole pixel counts as that pixel.
double snapped(double value)
{
    double whole = std::round(value);
    return std::abs(value - whole) < 1e-6 ? whole : value;
}

}

Rect PictureCut::integralInside(const Rect& pixels, Size bitmap)
{
    double x0 = std::floor(snapped(pixels.minX())), y0 = std::floor(snapped(pixels.minY()));
    double x1 = std::ceil(snapped(pixels.maxX())), y1 = std::ceil(snapped(pixels.maxY()));
    return Rect { x0, y0, x1 - x0, y1 - y0 }.intersection({ 0, 0, bitmap.width, bitmap.height });
}

std::shared_ptr<Image> PictureCut::cut(const Image& image, const Rect& pixels)
{
    SurfacePtr surface = image.uprightSurface();
    if (!surface)
        return nullptr;
    auto upright = Image::withSurface(surface, 1);
    Size bitmap { double(upright->pixelWidth()), double(upright->pixelHeight()) };
    Rect area = integralInside(pixels, bitmap);
    if (area.isEmpty())
        return nullptr;
    // At scale 1 and whole-pixel offsets the drawing copies the pixels as they are.
    ImageContext context(area.size, false, 1);
    if (!context.isValid())
        return nullptr;
    context.drawImage(*upright, { -area.x(), -area.y(), bitmap.width, bitmap.height });
    return context.image();
}

}
