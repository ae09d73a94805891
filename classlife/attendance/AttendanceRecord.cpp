/*
 * Turns raw answer records into display text and keeps the signed-in user's day list in the local
 * store. The text functions read one member, hand it to a formatter that may yield nothing, and
 * fall back on a placeholder. The cache functions share one integer key taken from the session's
 * user id, so storing and reading meet only under the same account.
 */
#include "classlife/attendance/AttendanceRecord.h"

#include "core/StringUtil.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

std::string orNone(const std::optional<std::string>& text) { return text && !text->empty() ? *text : AttendanceRecord::none; }

std::int32_t signedInId() { return json::intValue(AttendanceRecord::userId()); }

}

std::string AttendanceRecord::dayText(const Json& record, std::string_view key, std::string_view format)
{
    return orNone(StringUtil::formatDayFromStr(json::text(record, key), format));
}

std::string AttendanceRecord::momentText(const Json& record, std::string_view key, std::string_view format)
{
    return orNone(StringUtil::formatDateFromStr(json::text(record, key), format));
}

// No placeholder here: the suffix follows whatever text the member gives, so 12 becomes "12人".
std::string AttendanceRecord::countText(const Json& summary, std::string_view key) { return json::text(summary, key) + "人"; }

// A list of one object, a null and the number 3 comes back with one element.
Json AttendanceRecord::dictionaries(const Json& value, std::string_view key)
{
    Json list = Json::array();
    const Json& items = json::member(value, key);
    if (items.is_array())
        for (const Json& item : items)
            if (item.is_object())
                list.push_back(item);
    return list;
}

void AttendanceRecord::storeFirstPage(const Json& records)
{
    // An empty page keeps the earlier cache. Clearing must precede the insert, or it would remove
    // the new rows too.
    if (!records.is_array() || records.empty())
        return;
    DataManager::clearAttendanceData(signedInId());
    DataManager::insertAttendanceData(records, signedInId());
}

Json AttendanceRecord::cachedDays()
{
    std::optional<Json> rows = DataManager::selectAttendanceData(signedInId());
    return rows && rows->is_array() ? *rows : Json::array();
}

Json AttendanceRecord::userId() { return UserInfo::sharedUserInfo()->userId; }
Json AttendanceRecord::userType() { return UserInfo::sharedUserInfo()->userType; }
Json AttendanceRecord::schoolId() { return UserInfo::sharedUserInfo()->schoolId; }
bool AttendanceRecord::isParent() { return json::integerValue(userType()) == 0; }
// User type 0 selects babyId; type 1 selects userId.
Json AttendanceRecord::ownListUserId() { return isParent() ? Json(UserInfo::sharedUserInfo()->babyId) : userId(); }

}
