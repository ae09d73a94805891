// PictureCut: a rectangle of a picture's upright bitmap, in pixels, as a new picture of scale 1. As
// the platform's bitmap cut does, the rectangle is widened to whole pixels and clipped to the
// bitmap; nothing left gives null.
//
//     auto band = PictureCut::cut(*photo, { 0, 120, 750, 525 });
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/media/Image.h"

#include <memory>

namespace vorlo {

class PictureCut {
public:
    PictureCut() = delete;

    static std::shared_ptr<Image> cut(const Image& image, const Rect& pixels);
    // The pixel rectangle that cut takes: whole pixels, inside a bitmap of `bitmap` pixels.
    static Rect integralInside(const Rect& pixels, Size bitmap);
};

}
