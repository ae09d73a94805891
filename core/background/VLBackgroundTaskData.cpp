/*
 * Turns a content item into its saved JSON form and back; the keys that dictionary writes must
 * stay the same as those fromDictionary reads.
 */
#include "core/background/VLBackgroundTaskData.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

Json VLBackgroundTaskData::dictionary() const
{
    // The view and the asset are not written, so after a reload only fileName leads back to the
    // media.
    return { { "dataType", dataType }, { "content", content }, { "fileName", fileName }, { "uploadSuccess", uploadSuccess },
        { "thumbnailOssUrl", thumbnailOssUrl } };
}

std::shared_ptr<VLBackgroundTaskData> VLBackgroundTaskData::fromDictionary(const Json& dictionary)
{
    auto item = std::make_shared<VLBackgroundTaskData>();
    item->dataType = static_cast<long>(json::integerValue(dictionary, "dataType"));
    auto text = [&](const char* key) {
        const Json& value = json::member(dictionary, key);
        // A missing or non-string value becomes an empty string.
        return value.is_string() ? value.get<std::string>() : std::string();
    };
    item->content = text("content");
    item->fileName = text("fileName");
    item->thumbnailOssUrl = text("thumbnailOssUrl");
    item->uploadSuccess = json::boolValue(dictionary, "uploadSuccess");
    return item;
}

}
