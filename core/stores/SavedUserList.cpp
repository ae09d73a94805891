/*
 * Keeps one copy of the saved-account list in memory, filled on the first read and refreshed from
 * the file before a change.
 */
#include "core/stores/SavedUserList.h"

#include "core/stores/SavedAccountEntry.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

SavedUserList& SavedUserList::sharedUserList()
{
    static SavedUserList list;
    return list;
}

void SavedUserList::load()
{
    m_list = SavedAccountEntry::readList().value_or(Json::array());
    // Set even when there was no file, so the empty list is kept until fileDidChange(), reset() or
    // a logo change.
    m_loaded = true;
}

const Json& SavedUserList::userListArray()
{
    if (!m_loaded)
        load();
    return m_list;
}

void SavedUserList::resetAccountLogo(const std::string& account, const std::string& logoUrl)
{
    // The file may hold accounts saved after the kept list was read: change the file's list.
    load();
    for (auto& entry : m_list) {
        if (json::description(entry, "account") == account) {
            entry["userLogoUrl"] = logoUrl;
            SavedAccountEntry::writeList(m_list);
            return;
        }
    }
}

}
