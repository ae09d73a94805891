// PngCodec: PNG decoding and encoding over libpng, to and from premultiplied image surfaces.
#pragma once

#include "platform/media/CairoSurface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorlo {

class PngCodec {
public:
    // The picture, or null when the data is not a readable PNG.
    static SurfacePtr decode(std::span<const std::uint8_t> data);
    // PNG bytes (8-bit RGBA) of an image surface; empty on failure.
    static std::vector<std::uint8_t> encode(const SurfacePtr& surface);
};

}
