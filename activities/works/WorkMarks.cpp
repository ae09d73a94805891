/*
 * Writes a praise or a collect into the caller's record and the shared ActivityCacheInfo, after
 * remember has copied the old values into a Json that stands by itself. In both places 0 is the
 * marked state. undo works from that Json alone, so the record passed to the mark functions need
 * not outlive the call. The first key given to remember has to be the flag, because undo tests
 * that one.
 */
#include "activities/works/WorkMarks.h"

#include "activities/ActivityCacheInfo.h"
#include "activities/ActivityWorkInfo.h"

#include "core/shell/AppDelegate.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"

#include <initializer_list>

namespace vorlo::WorkMarks {

namespace {

// Keeps each key's present record value and cache entry ("absent" for none) before writing.
Json remember(const Json& work, std::initializer_list<const char*> keys)
{
    Json before = { { "workId", ActivityWorkInfo::workId(work) }, { "record", Json::object() }, { "cache", Json::object() },
        { "keys", Json::array() } };
    auto& cache = ActivityCacheInfo::sharedInstance();
    for (const char* key : keys) {
        before["keys"].push_back(key);
        if (work.is_object() && work.contains(key))
            before["record"][key] = work[key];
        if (const Json* cached = cache.lookup(ActivityWorkInfo::cacheKey(work, key)))
            before["cache"][key] = *cached;
    }
    return before;
}

// The pointer leads into rows, so it holds only until rows is changed or freed.
Json* findWork(Json& rows, const std::string& id)
{
    if (rows.is_object())
        return ActivityWorkInfo::workId(rows) == id ? &rows : nullptr;
    if (!rows.is_array())
        return nullptr;
    for (auto& row : rows)
        if (row.is_object() && ActivityWorkInfo::workId(row) == id)
            return &row;
    return nullptr;
}

}

Json markPraised(Json& work)
{
    // The copy has to come before the writes. With isPraise 1 and a count of 41, the record
    // becomes 0 and 42, and undo brings back 1 and 41.
    Json before = remember(work, { ActivityWorkInfo::isPraiseKey, ActivityWorkInfo::praiseNumKey });
    const long long count = saturating::add(json::integerValue(work, ActivityWorkInfo::praiseNumKey), 1);
    work[ActivityWorkInfo::isPraiseKey] = 0;
    work[ActivityWorkInfo::praiseNumKey] = count;
    auto& cache = ActivityCacheInfo::sharedInstance();
    cache.store(ActivityWorkInfo::cacheKey(work, ActivityWorkInfo::isPraiseKey), 0);
    cache.store(ActivityWorkInfo::cacheKey(work, ActivityWorkInfo::praiseNumKey), count);
    return before;
}

Json markCollected(Json& work)
{
    Json before = remember(work, { ActivityWorkInfo::isCollectionKey });
    work[ActivityWorkInfo::isCollectionKey] = 0;
    ActivityCacheInfo::sharedInstance().store(ActivityWorkInfo::cacheKey(work, ActivityWorkInfo::isCollectionKey), 0);
    return before;
}

void markWorkListForReload()
{
    if (auto app = AppDelegate::shared())
        app->flags().workListNeedReload = true;
}

std::string workIdOf(const Json& before) { return json::text(before, "workId"); }

void undo(Json& rows, const Json& before)
{
    const std::string id = workIdOf(before);
    const Json& keys = json::member(before, "keys");
    if (!keys.is_array())
        return;
    const Json& record = json::member(before, "record");
    const Json& cached = json::member(before, "cache");
    auto& cache = ActivityCacheInfo::sharedInstance();
    Json* work = findWork(rows, id);
    // A record reloaded from the server since carries the server's marks: it stays as it is.
    const bool markStands = work && json::integerValue(*work, keys.front().get<std::string>()) == 0;
    // The flag was tested before this loop because the first pass may restore it; a test made
    // inside would then skip the praise count.
    for (const auto& keyValue : keys) {
        const std::string key = keyValue.get<std::string>();
        if (work && markStands) {
            if (record.contains(key))
                (*work)[key] = record[key];
            else
                work->erase(key);
        }
        // The cache is restored even when the record is gone from rows or was reloaded, so the key
        // is built from the saved id. It has to equal what ActivityWorkInfo::cacheKey gave in
        // remember.
        const std::string cacheKey = id + key;
        if (cached.contains(key))
            cache.store(cacheKey, cached[key]);
        else
            cache.remove(cacheKey);
    }
}

}
