// VLMyAlbumSelectPhotoDelegate: how the my-album photo picker gives a changed choice back to the
// time-album designer that opened it: the selected photo entries ("id", "url", "logoUrl" and the
// slot number "indexInModel"), in the order of selection.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct VLMyAlbumSelectPhotoDelegate {
    virtual ~VLMyAlbumSelectPhotoDelegate() = default;
    virtual void selectPhotoResults(const Json& photos) = 0;
};

}
