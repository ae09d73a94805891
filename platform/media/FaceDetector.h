// FaceDetector: finds the faces in a picture, as rectangles in the bitmap's pixels with the origin at
// the bottom left (the way the platform's detector reports them). The shared detector finds none,
// so callers take their no-face path; a test or a real detector replaces it.
//
//     auto faces = FaceDetector::shared()->featuresInImage(*picture);
#pragma once

#include "platform/foundation/Geometry.h"

#include <memory>
#include <vector>

namespace vorlo {

class Image;

class FaceDetector {
public:
    virtual ~FaceDetector() = default;

    virtual std::vector<Rect> featuresInImage(const Image& image) const;

    static std::shared_ptr<FaceDetector> shared();
    // Null puts back the detector that finds none.
    static void setShared(std::shared_ptr<FaceDetector> detector);
};

}
