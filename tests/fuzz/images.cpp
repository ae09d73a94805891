// Fuzzes the picture readers: the header reader, the EXIF orientation reader (its TIFF walk), the
// JPEG and PNG decoders behind Image::fromData, the scaled decode used for camera files and the QR
// reader over what they decode. Pictures whose header declares many pixels are only read, never
// decoded, so that the runs look for faults rather than slow pictures.
#include "platform/foundation/Log.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/ExifOrientation.h"
#include "platform/media/Image.h"
#include "platform/media/ImageHeader.h"
#include "platform/media/QrCodeReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace vorlo;

namespace {

constexpr std::size_t maxInput = 4 << 20;
constexpr long long maxDecodedPixels = 1 << 20;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > maxInput)
        return 0;
    std::span<const std::uint8_t> bytes(data, size);
    int width = 0;
    int height = 0;
    ImageHeader::format(bytes);
    ImageHeader::gifSize(bytes, width, height);
    ImageHeader::pngSize(bytes, width, height);
    ImageHeader::jpegSize(bytes, width, height);
    ImageOrientation orientation = ExifOrientation::readFromJpeg(bytes);
    ExifOrientation::readFromApp1(bytes);

    if (!ImageHeader::size(bytes, width, height))
        return 0;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > maxDecodedPixels)
        return 0;
    if (auto image = Image::fromData(bytes)) {
        image->pixelAt(0, 0);
        image->pixelAt(image->pixelWidth() - 1, image->pixelHeight() - 1);
        QrCodeReader::decode(*image);
        ExifOrientation::apply(image->surface(), orientation);
    }
    if (auto scaled = Image::fromDataFitting(bytes, { 64, 48 }))
        scaled->pixelAt(scaled->pixelWidth() - 1, scaled->pixelHeight() - 1);
    return 0;
}
