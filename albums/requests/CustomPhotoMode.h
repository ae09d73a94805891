// CustomPhotoMode: one photo of a custom album, as the custom album's photo page lists it.
//
//     std::vector<CustomPhotoMode> photos;
//     for (const Json& photo : json::member(answer["resultInfo"], "photos"))
//         photos.emplace_back(photo);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vorlo {

class CustomPhotoMode {
public:
    CustomPhotoMode() = default;
    explicit CustomPhotoMode(const Json& dictionary) { initWithDic(dictionary); }
    // Numbers are read by their integer value (clamped to 32 bits), texts as given; a missing key
    // leaves 0 or "".
    void initWithDic(const Json& dictionary);

    std::int32_t albumId { 0 };
    std::int32_t browseNumber { 0 };
    std::string createTime;
    std::string logoUrl;  // the thumbnail, also the share picture
    std::int32_t photoId { 0 };
    std::string photoUrl; // the full picture
    std::int32_t praiseNumber { 0 };
    std::int32_t uploader { 0 };
    std::int32_t isCollection { 0 }; // 0: the user has collected it
};

}
