// PublishImageScreen: the zone's photo post screen, as the photo picker's back button asks it for the
// photo it holds.
#pragma once

#include <memory>

namespace vorlo {

class Image;

struct PublishImageScreen {
    virtual ~PublishImageScreen() = default;
    virtual std::shared_ptr<Image> selectImage() const = 0;
};

}
