// AttendanceRecord: how the attendance screens show the answers' records (days, events, classes,
// counts, people as Json dictionaries): the display formats, a date text turned into one ("－－"
// for none), the day list's first page kept in the local cache, and the user's session values the
// requests carry.
//
//     label->setText(AttendanceRecord::momentText(day, "inTime", AttendanceRecord::timeFormat)); // "08:01" or "－－"
#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace vorlo {

class AttendanceRecord {
public:
    AttendanceRecord() = delete;

    static constexpr const char* monthFormat = "yyyy年MM月";
    static constexpr const char* dayFormat = "dd日";
    static constexpr const char* timeFormat = "HH:mm";
    static constexpr const char* eventTimeFormat = "HH：mm：ss";
    static constexpr const char* dateFormat = "yyyy年MM月dd日";
    static constexpr const char* weekdayFormat = "EEEE";
    static constexpr const char* none = "－－";
    static constexpr const char* networkFailure = "数据获取失败，请检查网络连接";

    // The day text ("yyyy-MM-dd") under `key` in `format`; "－－" when it is missing, null, empty or unreadable.
    static std::string dayText(const Json& record, std::string_view key, std::string_view format);
    // The same for a moment text ("yyyy-MM-dd HH:mm:ss").
    static std::string momentText(const Json& record, std::string_view key, std::string_view format);
    // "%@人" of the count under `key`.
    static std::string countText(const Json& summary, std::string_view key);
    // The list under `key`, elements that are no dictionary left out; empty when it is no list.
    static Json dictionaries(const Json& value, std::string_view key);

    // Page 1 of a day list with records replaces the signed-in user's cached days; nothing else is kept.
    static void storeFirstPage(const Json& records);
    // The signed-in user's cached days, in the order they were stored.
    static Json cachedDays();

    // The session values the requests carry.
    static Json userId();
    static Json userType();
    static Json schoolId();
    static bool isParent();
    // Whose days the signed-in user's list shows: a parent's child, else the user.
    static Json ownListUserId();
};

}
