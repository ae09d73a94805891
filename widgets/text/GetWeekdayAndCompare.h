// GetWeekdayAndCompare: server times ("yyyy-MM-dd HH:mm:ss") turned into the short forms that lists
// show ("今天 08:30:00", "星期二 08:30:00"), and weekday names, in the device's zone and locale.
#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class GetWeekdayAndCompare {
public:
    GetWeekdayAndCompare() = delete;

    // The text read as "yyyy-MM-dd HH:mm:ss"; none when it does not read.
    static std::optional<Date> dateFromString(std::string_view text);
    // "今天 HH:mm:ss", "昨天 HH:mm:ss", "<weekday> HH:mm:ss" within the last week of this year, else
    // the whole time; empty for an empty or unreadable text.
    static std::string specialTimeForShow(std::string_view text);
    // "星期天" for 1 to "星期六" for 7; empty for any other number.
    static std::string weekString(long weekday);
    static std::string GetCurrentTime();
    // The first ten characters of the value's text read as seconds since 1970, as "MM-dd HH:mm";
    // empty for a missing value.
    static std::string getDayAndTime(const Json& value);
};

}
