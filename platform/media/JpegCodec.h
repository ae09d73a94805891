// JpegCodec: JPEG decoding (with DCT-domain scaling when the target is smaller, and the EXIF
// orientation applied) and encoding, over libjpeg-turbo.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/CairoSurface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorlo {

class JpegCodec {
public:
    // The upright picture, or null when the data is not a readable JPEG. With a non-empty
    // `fitPixels` the picture is shrunk (never enlarged) to fit inside it with its aspect kept:
    // the decoder scales by n/8 to the smallest size still covering the target, then a filter
    // brings it to the exact size (bilinear for what is left of a shrink of at most 2, as the
    // step after n/8 with n >= 2 always is; box-filtered beyond).
    static SurfacePtr decode(std::span<const std::uint8_t> data, Size fitPixels = {});
    // JPEG bytes of an image surface (transparent parts come out over black); `quality` 0 to 1
    // maps to the encoder's 0 to 100. Empty on failure.
    static std::vector<std::uint8_t> encode(const SurfacePtr& surface, double quality);

    // The size that fitting `size` into `box` gives (aspect kept, at least one pixel, never
    // larger than `size`); `size` itself for an empty box.
    static void fitSize(int width, int height, Size box, int& outWidth, int& outHeight);
};

}
