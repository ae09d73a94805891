// CappedDecode: the decoding step of the image download and cache. A picture is never decoded larger
// than the display cap (ImageUtils::maxSizeOfImageForShowing), whatever its pixel size. It keeps no
// state of its own, so the cache may run it wherever it decodes (today on the main loop).
//
//     auto shown = CappedDecode::decodedImageWithData(downloadedBytes);
#pragma once

#include "platform/media/Image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace vorlo {

class CappedDecode {
public:
    CappedDecode() = delete;

    // The picture's bitmap redrawn at the display cap, with the picture's scale and orientation; the
    // picture itself when no bitmap can be made (an empty cap included).
    static std::shared_ptr<Image> decodedImageWithImage(const std::shared_ptr<Image>& image);
    // Downloaded or cached bytes decoded straight at the display cap: a JPEG is scaled in the decoder,
    // so a large photo never exists at full size. Null when the bytes are not a picture.
    static std::shared_ptr<Image> decodedImageWithData(std::span<const std::uint8_t> data, double scale = 1);
};

}
