// ImageHeader: a picture's format and pixel size read from its first bytes alone (GIF logical
// screen, PNG header chunk, JPEG start-of-frame), without decoding it.
#pragma once

#include <cstdint>
#include <span>

namespace vorlo {

class ImageHeader {
public:
    enum class Format { Unknown, Jpeg, Png, Gif };

    static Format format(std::span<const std::uint8_t> data);
    // True and the size when the header is complete and well formed.
    static bool gifSize(std::span<const std::uint8_t> data, int& width, int& height);
    static bool pngSize(std::span<const std::uint8_t> data, int& width, int& height);
    static bool jpegSize(std::span<const std::uint8_t> data, int& width, int& height);
    // Whichever of the three the data is.
    static bool size(std::span<const std::uint8_t> data, int& width, int& height);
};

}
