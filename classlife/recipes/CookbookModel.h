// CookbookModel: the recipe detail answer's "resultInfo" object: the post, its counts and the
// signed-in user's praise. Values stay as sent, as text; `thumbnailUrl` tells an absent key from
// an empty text. The detail changes `isPraise` and `praiseNum` itself after a praise.
#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace vorlo {

struct CookbookModel {
    static CookbookModel initWithDictionary(const Json& object);

    std::string browseNum;
    std::string content;
    std::string formatTime;
    std::string logoUrls;
    std::string photoType;
    std::string visitorNum;
    std::string title;
    std::string sendTime;
    std::string nickname;
    std::string url;
    std::string readAmount;
    std::string notReadAmount;
    std::string praiseNum;
    std::string senderId;
    std::string videoLogoUrl;
    std::string commentNum;
    std::string isPraise;
    std::string level;
    std::optional<std::string> thumbnailUrl;
};

}
