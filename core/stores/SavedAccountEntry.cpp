/*
 * Builds the entries of the saved-account list from the session and finds, orders and stores them.
 * The functions keep no state: a caller reads the list, changes its own copy and writes the whole
 * of it back. Sorting is a separate step that writeList does not do, so it must come before the
 * write.
 */
#include "core/stores/SavedAccountEntry.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlo {

std::filesystem::path SavedAccountEntry::filePath()
{
    return Sandbox::documents().string() + "/MemberInfo.plist";
}

std::optional<Json> SavedAccountEntry::readList()
{
    auto list = PropertyList::read(filePath());
    if (!list || !list->is_array())
        return std::nullopt;
    return list;
}

bool SavedAccountEntry::writeList(const Json& list)
{
    return PropertyList::write(list, filePath());
}

Json SavedAccountEntry::fromSession(const UserInfo& user, int loginType, std::int64_t timeStamp)
{
    Json entry = Json::object();
    entry["loginType"] = loginType;
    entry["account"] = user.account;
    entry["phone"] = user.phoneNumber;
    entry["userName"] = user.userName;
    // Stored as text, which is why the sort converts it back to a number.
    entry["loginTimeStamp"] = std::to_string(timeStamp);
    entry["userLogoUrl"] = user.imgBaseUrl + user.logoUrl();
    entry["babyLogoUrl"] = user.babyLogo;
    entry["userNickname"] = user.userNickName;
    long long userType = json::integerValue(user.userType);
    entry["userType"] = userType;
    entry["id"] = json::integerValue(user.userId);
    // User type 0 is a parent, whose entry carries the child's name and the relation instead of a
    // role name.
    if (userType != 0) {
        entry["roleName"] = user.roleName;
    } else {
        entry["babyName"] = user.babyName;
        entry["accountRelation"] = json::integerValue(user.relation);
    }
    return entry;
}

bool SavedAccountEntry::matches(const Json& entry, const std::string& account, long long userId)
{
    // Either one is enough: an entry with another account name but the same id still matches.
    return json::description(entry, "account") == account || json::integerValue(entry, "id") == userId;
}

std::optional<std::size_t> SavedAccountEntry::find(const Json& list, const std::string& account, long long userId)
{
    if (!list.is_array())
        return std::nullopt;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (matches(list[i], account, userId))
            return i;
    }
    return std::nullopt;
}

void SavedAccountEntry::sortNewestFirst(Json& list)
{
    if (!list.is_array())
        return;
    // As text "999" would sort above "1000"; as numbers 1000 comes first. The stable sort leaves
    // entries with equal stamps in their order.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
        return json::integerValue(a, "loginTimeStamp") > json::integerValue(b, "loginTimeStamp");
    });
}

}
