// CourseDetailModel: the course detail answer's "resultInfo" object: the post (title, text, time,
// sender, media) and its counts (browses, visitors, readers, comments). Values stay as sent, as
// text; `thumbnailUrl` tells an absent key from an empty text.
#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace vorlo {

struct CourseDetailModel {
    static CourseDetailModel initWithDictionary(const Json& object);

    std::string browseNum;
    std::string content;
    std::string formatTime;
    std::string logoUrls;
    std::string sendTime;
    std::string title;
    std::string visitorNum;
    std::string photoType;
    std::string url;
    std::string classId;
    std::string shoolId;
    std::string nickname;
    std::string senderId;
    std::string notReadAmount;
    std::string readAmount;
    std::string videoLogoUrl;
    std::string commentNum;
    std::string level;
    std::optional<std::string> thumbnailUrl;
};

}
