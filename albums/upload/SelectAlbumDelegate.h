// SelectAlbumDelegate: what the upload target choice tells its opener: the chosen album's name and id.
#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

struct SelectAlbumDelegate {
    virtual ~SelectAlbumDelegate() = default;
    virtual void selectAlbumResult(const std::string& /*albumName*/, const Json& /*albumId*/) { }
};

}
