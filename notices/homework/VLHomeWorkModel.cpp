/*
 * Copies the known fields of a homework post from a JSON object into a model, and turns single
 * field values into display text.
 */
#include "notices/homework/VLHomeWorkModel.h"

#include "platform/foundation/JsonReaders.h"

#include <utility>

namespace vorlo {

VLHomeWorkModel VLHomeWorkModel::initWithDictionary(const Json& dictionary)
{
    VLHomeWorkModel model;
    // Anything but an object, null included, gives the default model, whose comment and
    // imageUrlArray are empty arrays.
    if (!dictionary.is_object())
        return model;
    std::pair<const char*, Json*> fields[] = { { "browseNum", &model.browseNum }, { "content", &model.content },
        { "formatTime", &model.formatTime }, { "logoUrls", &model.logoUrls }, { "sendTime", &model.sendTime }, { "title", &model.title },
        { "visitorNum", &model.visitorNum }, { "contentType", &model.contentType }, { "urls", &model.urls },
        { "photoType", &model.photoType }, { "name", &model.name }, { "videoLogoUrl", &model.videoLogoUrl },
        { "senderId", &model.senderId }, { "commentNum", &model.commentNum }, { "level", &model.level },
        { "readAmount", &model.readAmount }, { "comment", &model.comment }, { "imageUrlArray", &model.imageUrlArray } };
    for (auto& [key, field] : fields) {
        auto at = dictionary.find(key);
        // A missing key leaves the default in place, while a key that holds null overwrites it, so
        // comment can become null instead of an empty array.
        if (at != dictionary.end())
            *field = *at;
    }
    return model;
}

std::string VLHomeWorkModel::text(const Json& value) { return json::isNull(value) ? std::string() : json::description(value); }

}
