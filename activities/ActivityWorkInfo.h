// ActivityWorkInfo: the readers of a work record (the server's dictionary, numbers as numbers or
// decimal texts) and the rule by which every screen and cell reads the five marks the client may
// have changed: the cache entry under the work id followed by the key first, the record's own key
// only when the cache has none.
//
//     long long praises = json::integerValue(ActivityWorkInfo::state(work, ActivityWorkInfo::praiseNumKey));
//     bool praised = ActivityWorkInfo::isDone(work, ActivityWorkInfo::isPraiseKey);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vorlo {

namespace ActivityWorkInfo {

// The emotion codes of work texts and replies, and the pictures they stand for.
inline constexpr const char* emotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
inline constexpr const char* emotionList = "emotionImage.plist";

inline constexpr const char* isPraiseKey = "isPraise";
inline constexpr const char* praiseNumKey = "activityPraiseNum";
inline constexpr const char* isCollectionKey = "isCollection";
inline constexpr const char* replyCountKey = "replyCount";
inline constexpr const char* replyKey = "reply";

// The work's id as a text ("activityProductId").
std::string workId(const Json& work);
// "<id><key>", as "%@isPraise" forms it.
std::string cacheKey(const Json& work, const char* key);
// The cached value for the work, else the record's value under `key` (null when both lack it).
const Json& state(const Json& work, const char* key);
// Praise and collect flags read 0 for done (a missing flag reads 0).
bool isDone(const Json& work, const char* key);
// The picture paths: "imageUrlArray" when it holds any, else "activityProductUrl" alone when it is
// given, else none. Entries that are no texts are skipped.
std::vector<std::string> picturePaths(const Json& work);
bool hasPictureArray(const Json& work);
bool isVideo(const Json& work);

}

}
