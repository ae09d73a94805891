// ActivityCacheInfo: the one in-memory dictionary of per-work marks changed since login (praised,
// praise count, collected, comment count, newest comments), read before a work record's own keys so
// a change shows in every list before the server is asked again. It has no dictionary until the
// activity centre installs one; until then lookups find nothing and stores are dropped. Emptied at
// logout. Main loop only.
//
//     auto& cache = ActivityCacheInfo::sharedInstance();
//     cache.setCacheInfo(Json::object());                 // the activity centre, on loading its view
//     cache.store(ActivityWorkInfo::cacheKey(work, ActivityWorkInfo::isPraiseKey), 0);
//     const Json& praised = ActivityWorkInfo::state(work, ActivityWorkInfo::isPraiseKey);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vorlo {

class ActivityCacheInfo {
public:
    static ActivityCacheInfo& sharedInstance();
    ActivityCacheInfo(const ActivityCacheInfo&) = delete;
    ActivityCacheInfo& operator=(const ActivityCacheInfo&) = delete;

    // The dictionary, or none while no screen has installed one.
    const Json* cacheInfo() const { return m_cacheInfo ? &*m_cacheInfo : nullptr; }
    // Installs `dictionary` (an object; anything else installs an empty one).
    void setCacheInfo(Json dictionary);
    // Takes the dictionary away again (tests); lookups then find nothing.
    void removeCacheInfo() { m_cacheInfo.reset(); }

    // The value under `key`, or none when there is no dictionary or no such entry.
    const Json* lookup(const std::string& key) const;
    // Dropped while there is no dictionary.
    void store(const std::string& key, Json value);
    void remove(const std::string& key);
    // Removes every entry; nothing happens without a dictionary.
    void clearCacheInfo();

private:
    ActivityCacheInfo() = default;

    std::optional<Json> m_cacheInfo;
};

}
