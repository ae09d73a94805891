// SelectPhotoPopDelegrate: what the photo-source popup (the albums screens provide it through
// AppSeams) tells the screen that opened it. Every operation is optional; after a choice the popup
// calls selectComplete, then selectOk (then selectWithOriginalImages when asked for); selectCancel when
// the user cancels.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class Asset;
class Image;

// One chosen photo: a photo-library asset, or the path of a camera photo's JPEG file.
using PickedPhoto = std::variant<std::shared_ptr<Asset>, std::string>;

struct SelectPhotoPopDelegrate {
    // Result types of selectComplete.
    static constexpr int resultCamera = 0;
    static constexpr int resultLibrary = 1;

    virtual ~SelectPhotoPopDelegrate() = default;
    // Camera: one file path. Library: the whole selection. No list: nothing was chosen.
    virtual void selectComplete(const std::optional<std::vector<PickedPhoto>>& /*list*/, int /*resultType*/) { }
    // A delegate that answers selectComplete says so here: only for it is a camera shot written
    // to a JPEG file.
    virtual bool takesSelectComplete() const { return false; }
    // The chosen pictures, already scaled to the popup's maximum size.
    virtual void selectOk(const std::vector<std::shared_ptr<Image>>& /*images*/) { }
    virtual void selectCancel() { }
    // With selectOk: the library photos at full resolution (or the scaled shot). A delegate that
    // wants them says so in wantsOriginalImages, so that nobody else pays for the decoding.
    virtual bool wantsOriginalImages() const { return false; }
    virtual void selectWithOriginalImages(const std::vector<std::shared_ptr<Image>>& /*images*/) { }
};

}
