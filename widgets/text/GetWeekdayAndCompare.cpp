/*
 * Parses server times and shortens them for lists by comparing them with the present moment. The
 * list form first formats the whole time, then either returns it or joins its clock part to a day
 * word. Seconds since 1970 take a separate path that does not go through the server format.
 */
#include "widgets/text/GetWeekdayAndCompare.h"

#include "core/StringUtil.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>

namespace vorlo {

namespace {
constexpr std::string_view serverTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr std::string_view dayFormat = "yyyy-MM-dd";
}

std::optional<Date> GetWeekdayAndCompare::dateFromString(std::string_view text)
{
    return DateFormatter(serverTimeFormat).dateFromString(text);
}

std::string GetWeekdayAndCompare::specialTimeForShow(std::string_view text)
{
    if (StringUtil::checkIfNull(text))
        return {};
    std::optional<Date> date = dateFromString(text);
    if (!date)
        return {};
    std::string full = DateFormatter(serverTimeFormat).stringFromDate(*date);
    // The date and the space after it fill units 0 to 10, so "2024-05-07 08:30:00" leaves
    // "08:30:00".
    std::string clock = utf16SuffixFrom(full, 11);

    Date now = Date::now();
    Calendar calendar = Calendar::current();
    DateComponents then = calendar.components(*date);
    // On 1 January a time from 31 December therefore shows whole, not as 昨天. Times still to come
    // leave here too, before days are counted.
    if (then.year != calendar.components(now).year || *date > now)
        return full;

    DateFormatter day(dayFormat);
    // Both sides are cut to their day texts first, so the clock times play no part in the count.
    std::int64_t days = StringUtil::numberOfDaysFromDate(day.stringFromDate(*date), day.stringFromDate(now));
    if (days == 0)
        return format("今天 %@", clock);
    if (days == 1)
        return format("昨天 %@", clock);
    if (days >= 2 && days <= 6)
        return format("%@ %@", weekString(then.weekday), clock);
    return full;
}

std::string GetWeekdayAndCompare::weekString(long weekday)
{
    static constexpr std::array<std::string_view, 7> names { "星期天", "星期一", "星期二", "星期三",
        "星期四", "星期五", "星期六" };
    if (weekday < 1 || weekday > 7)
        return {};
    return std::string(names[static_cast<std::size_t>(weekday - 1)]);
}

std::string GetWeekdayAndCompare::GetCurrentTime()
{
    return DateFormatter(serverTimeFormat).stringFromDate(Date::now());
}

std::string GetWeekdayAndCompare::getDayAndTime(const Json& value)
{
    if (value.is_null() || value.is_discarded())
        return {};
    // A millisecond stamp is cut down to seconds this way: 1700000000123 becomes 1700000000.
    std::string seconds = utf16Prefix(format("%@", value), 10);
    return DateFormatter("MM-dd HH:mm").stringFromDate(Date(static_cast<double>(std::atoll(seconds.c_str()))));
}

}
