/*
 * Answers permission questions by searching the shared record's permission text for a code. An id
 * is first translated to its code through a table, which comes from an installed reader or else
 * from the bundle.
 */
#include "core/stores/UserPermission.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>


namespace vorlo {

namespace {

UserPermission::TableReader& currentTableReader()
{
    static UserPermission::TableReader current;
    return current;
}

const Json& bundledTable()
{
    static const Json table = Bundle::plist("permission.plist").value_or(Json());
    return table;
}

bool holds(const std::string& permission, std::string_view code)
{
    // The empty code is refused first because find would report it at position 0 of any text.
    return !code.empty() && permission.find(code) != std::string::npos;
}

}

bool UserPermission::hasPermission(std::string_view code)
{
    return holds(UserInfo::sharedUserInfo()->permission, code);
}

bool UserPermission::hasPermissionById(const Json& id)
{
    std::string key = id.is_string() ? id.get<std::string>() : json::description(id);
    const Json& entry = json::member(table(), key);
    if (entry.is_string() && entry.get_ref<const std::string&>() == "无")
        return true;
    // An id without a text entry in the table is denied.
    if (!entry.is_string())
        return false;
    return holds(UserInfo::sharedUserInfo()->permission, entry.get_ref<const std::string&>());
}

void UserPermission::setTableReader(TableReader tableReader) { currentTableReader() = std::move(tableReader); }

const Json& UserPermission::table()
{
    // An empty reader counts as none, so setting one brings the bundled table back.
    if (currentTableReader())
        return currentTableReader()();
    return bundledTable();
}

}
