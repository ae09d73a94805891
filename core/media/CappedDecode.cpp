/*
 * Produces bitmaps no larger than the display cap, either by redrawing a decoded picture or by
 * decoding bytes straight at the capped size. For bytes, the header is read first so that the
 * target size is known before any pixels are decoded.
 */
#include "core/media/CappedDecode.h"

#include "core/media/ImageUtils.h"
#include "platform/media/ExifOrientation.h"
#include "platform/media/ImageHeader.h"

namespace vorlo {

namespace {

// The platform's bitmap contexts take whole pixels.
bool wholePixels(Size size, int& width, int& height)
{
    width = int(size.width), height = int(size.height);
    return width > 0 && height > 0;
}

}

std::shared_ptr<Image> CappedDecode::decodedImageWithImage(const std::shared_ptr<Image>& image)
{
    if (!image)
        return nullptr;
    int w = 0, h = 0;
    if (!wholePixels(ImageUtils::maxSizeOfImageForShowing(image.get()), w, h))
        return image;
    SurfacePtr bitmap = scaleSurface(image->surface(), w, h);
    if (!bitmap)
        return image;
    return Image::withSurface(bitmap, image->scale(), image->orientation());
}

std::shared_ptr<Image> CappedDecode::decodedImageWithData(std::span<const std::uint8_t> data, double scale)
{
    int storedW = 0, storedH = 0;
    // When the header gives no size, the bytes are decoded in full and the result is capped
    // afterwards.
    if (!ImageHeader::size(data, storedW, storedH))
        return decodedImageWithImage(Image::fromData(data, scale));
    // The cap is taken on the stored bitmap, as for a decoded picture; the decoder fits the upright one.
    int w = 0, h = 0;
    if (!wholePixels(ImageUtils::maxSizeOfImageForShowing(storedW, storedH), w, h))
        return nullptr;
    // A JPEG whose orientation turns it on its side needs the sides exchanged: a cap of 1200 by
    // 900 on the stored bitmap becomes a fit of 900 by 1200 for the upright picture.
    bool swap = ImageHeader::format(data) == ImageHeader::Format::Jpeg && swapsAxes(ExifOrientation::readFromJpeg(data));
    Size fit = swap ? Size { double(h), double(w) } : Size { double(w), double(h) };
    return Image::fromDataFitting(data, fit, scale);
}

}
