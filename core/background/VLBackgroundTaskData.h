// VLBackgroundTaskData: one content item of a background publish task: a text, a picture or a
// video, with the object names it gets in storage and whether its files are there yet.
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace vorlo {

class Asset;
class ImageView;

class VLBackgroundTaskData {
public:
    enum DataType : long { Text = 0, Picture = 1, Video = 2 };
    // Where a picture of homework, answers, courses and recipes comes from.
    using PictureSource = std::variant<std::monostate, std::shared_ptr<Asset>, std::filesystem::path>;

    VLBackgroundTaskData() = default;
    VLBackgroundTaskData(const VLBackgroundTaskData&) = delete;
    VLBackgroundTaskData& operator=(const VLBackgroundTaskData&) = delete;

    bool isMedia() const { return dataType == Picture || dataType == Video; }

    // The item dictionary of the saved queue, and a new item from one.
    Json dictionary() const;
    static std::shared_ptr<VLBackgroundTaskData> fromDictionary(const Json& dictionary);

    long dataType { Text };
    // A text item's text; a picture's or video's object name once it has one.
    std::string content;
    // The cached picture's path, or the video's file address.
    std::string fileName;
    std::string thumbnailOssUrl;
    bool uploadSuccess { false };
    // Notices: the editor's view of the picture; its picture is what is sent.
    std::shared_ptr<ImageView> picture;
    PictureSource asset;
};

}
