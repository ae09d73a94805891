#include "activities/ActivityWorkInfo.h"

#include "activities/ActivityCacheInfo.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::ActivityWorkInfo {

std::string workId(const Json& work) { return json::text(work, "activityProductId"); }

std::string cacheKey(const Json& work, const char* key) { return workId(work) + key; }

const Json& state(const Json& work, const char* key)
{
    if (const Json* cached = ActivityCacheInfo::sharedInstance().lookup(cacheKey(work, key)))
        return *cached;
    return json::member(work, key);
}

bool isDone(const Json& work, const char* key) { return json::integerValue(state(work, key)) == 0; }

bool hasPictureArray(const Json& work)
{
    const Json& pictures = json::member(work, "imageUrlArray");
    return pictures.is_array() && !pictures.empty();
}

std::vector<std::string> picturePaths(const Json& work)
{
    std::vector<std::string> paths;
    if (hasPictureArray(work)) {
        for (const auto& path : json::member(work, "imageUrlArray"))
            if (path.is_string() || path.is_number())
                paths.push_back(json::text(path));
        return paths;
    }
    std::string single = json::text(work, "activityProductUrl");
    if (!single.empty())
        paths.push_back(std::move(single));
    return paths;
}

bool isVideo(const Json& work) { return json::integerValue(work, "activityType") == 1; }

}
