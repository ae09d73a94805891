// AddAlbumDelegate: what the album editor tells the screen that opened it after a successful save.
// Both operations are optional.
#pragma once

#include <string>

namespace vorlo {

struct AddAlbumDelegate {
    virtual ~AddAlbumDelegate() = default;
    // A new album was saved.
    virtual void addComplete() { }
    // The album was updated: its name, its visible classes ("all" or ids joined by ",") and whether a
    // new cover was stored.
    virtual void editComplete(const std::string& /*albumName*/, const std::string& /*selectClassIds*/, bool /*coverChanged*/) { }
};

}
