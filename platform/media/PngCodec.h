// PngCodec: PNG decoding and encoding over libpng, to and from premultiplied image surfaces.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/CairoSurface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorlo {

class PngCodec {
public:
    // The picture, or null when the data is not a readable PNG. With a non-empty `fitPixels` it is
    // shrunk (never enlarged) to fit inside it with its aspect kept. A picture at least twice the fit
    // each way is shrunk as its rows are read (averaged over blocks of a whole number of pixels, an
    // interlaced one from its last pass, which holds every other row), then filtered to the exact
    // size, so that it never exists at full size.
    static SurfacePtr decode(std::span<const std::uint8_t> data, Size fitPixels = {});
    // PNG bytes (8-bit RGBA) of an image surface; empty on failure.
    static std::vector<std::uint8_t> encode(const SurfacePtr& surface);
};

}
