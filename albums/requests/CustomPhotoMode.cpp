/*
 * Copies one photo dictionary into typed fields, key by key.
 */
#include "albums/requests/CustomPhotoMode.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

// Every field is assigned, so filling the same object again leaves nothing behind from the earlier
// dictionary.
void CustomPhotoMode::initWithDic(const Json& dictionary)
{
    albumId = json::intValue(dictionary, "albumId");
    browseNumber = json::intValue(dictionary, "browseNumber");
    createTime = json::text(dictionary, "createTime");
    logoUrl = json::text(dictionary, "logoUrl");
    photoId = json::intValue(dictionary, "photoId");
    photoUrl = json::text(dictionary, "photoUrl");
    praiseNumber = json::intValue(dictionary, "praiseNumber");
    uploader = json::intValue(dictionary, "uploader");
    isCollection = json::intValue(dictionary, "isCollection");
}

}
