// ExifOrientation: reads the orientation tag from a JPEG's EXIF segment and turns stored pixels
// upright (all eight orientations, pixel-exact).
#pragma once

#include "platform/media/CairoSurface.h"
#include "platform/media/ImageOrientation.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vorlo {

class ExifOrientation {
public:
    // The orientation of a JPEG file's first EXIF segment; Up when there is none or it is malformed.
    static ImageOrientation readFromJpeg(std::span<const std::uint8_t> jpeg);
    // The orientation tag of an APP1 payload (starting at "Exif\0\0"); Up when absent or malformed.
    static ImageOrientation readFromApp1(std::span<const std::uint8_t> payload);
    // A new surface holding `source` turned upright; `source` itself for Up.
    static SurfacePtr apply(const SurfacePtr& source, ImageOrientation orientation);
};

}
