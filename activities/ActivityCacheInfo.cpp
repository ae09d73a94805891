/*
 * Keeps one optional dictionary for the whole process, where an absent dictionary and an empty one
 * behave differently: only the second accepts stores.
 */
#include "activities/ActivityCacheInfo.h"

namespace vorlo {

ActivityCacheInfo& ActivityCacheInfo::sharedInstance()
{
    static ActivityCacheInfo instance;
    return instance;
}

void ActivityCacheInfo::setCacheInfo(Json dictionary)
{
    m_cacheInfo = dictionary.is_object() ? std::move(dictionary) : Json::object();
}

// The result points into the dictionary itself, so use it before the next store, removal, clearing
// or replacement.
const Json* ActivityCacheInfo::lookup(const std::string& key) const
{
    if (!m_cacheInfo)
        return nullptr;
    auto found = m_cacheInfo->find(key);
    return found == m_cacheInfo->end() ? nullptr : &*found;
}

void ActivityCacheInfo::store(const std::string& key, Json value)
{
    if (m_cacheInfo)
        (*m_cacheInfo)[key] = std::move(value);
}

void ActivityCacheInfo::remove(const std::string& key)
{
    if (m_cacheInfo)
        m_cacheInfo->erase(key);
}

void ActivityCacheInfo::clearCacheInfo()
{
    if (m_cacheInfo)
        *m_cacheInfo = Json::object();
}

}
