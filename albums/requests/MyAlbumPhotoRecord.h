// MyAlbumPhotoRecord: one photo of the user's own album as the list answer gives it, a dictionary
// read for "id" (the photo id), "url" (the full picture's path), "logoUrl" (the thumbnail's path),
// "description" (may be absent) and "createTime" ("yyyy-MM-dd HH:mm:ss"; the grid groups days by
// its first ten characters). Delete mode adds "check" to the copies in the day sections.
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

using MyAlbumPhotoRecord = Json;

}
