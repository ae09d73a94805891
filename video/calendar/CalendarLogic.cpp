/*
 * Builds the calendar's month grids and keeps track of the picked day. reloadCalendarView fixes
 * the allowed range and the pick, then monthOf creates the records of each month, giving each real
 * day its weekday, lunar text and style in that order. The records are shared with the caller, so
 * selectLogic changes the pick by restyling them in place. The lunar conversion is static and
 * walks the year table, needing no prior reload.
 */
#include "video/calendar/CalendarLogic.h"

#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/Calendar.h"

#include <array>
#include <cstdint>

namespace vorlo {

namespace {

// One code per lunar year from 1921 to 2020, as published: the month lengths in bits 12 to 0
// (13-month years) or 11 to 0, first month in the highest used bit, 1 for 30 days and 0 for 29; the
// number of the leap month in bits 16 and up.
constexpr std::array<std::uint32_t, 100> kLunarYears {
    0xA4B, 0x5164B, 0x6A5, 0x6D4, 0x415B5, 0x2B6, 0x957, 0x2092F, 0x497, 0x60C96,
    0xD4A, 0xEA5, 0x50DA9, 0x5AD, 0x2B6, 0x3126E, 0x92E, 0x7192D, 0xC95, 0xD4A,
    0x61B4A, 0xB55, 0x56A, 0x4155B, 0x25D, 0x92D, 0x2192B, 0xA95, 0x71695, 0x6CA,
    0xB55, 0x50AB5, 0x4DA, 0xA5B, 0x30A57, 0x52B, 0x8152A, 0xE95, 0x6AA, 0x615AA,
    0xAB5, 0x4B6, 0x414AE, 0xA57, 0x526, 0x31D26, 0xD95, 0x70B55, 0x56A, 0x96D,
    0x5095D, 0x4AD, 0xA4D, 0x41A4D, 0xD25, 0x81AA5, 0xB54, 0xB6A, 0x612DA, 0x95B,
    0x49B, 0x41497, 0xA4B, 0xA164B, 0x6A5, 0x6D4, 0x615B4, 0xAB6, 0x957, 0x5092F,
    0x497, 0x64B, 0x30D4A, 0xEA5, 0x80D65, 0x5AC, 0xAB6, 0x5126D, 0x92E, 0xC96,
    0x41A95, 0xD4A, 0xDA5, 0x20B55, 0x56A, 0x7155B, 0x25D, 0x92D, 0x5192B, 0xA95,
    0xB4A, 0x416AA, 0xAD5, 0x90AB5, 0x4BA, 0xA5B, 0x60A57, 0x52B, 0xA93, 0x40E95,
};

// Days of a common year that precede each month; the leap day is added separately.
constexpr std::array<int, 12> kDaysBeforeMonth { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };

constexpr std::array<const char*, 12> kMonthNames { "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "腊" };

constexpr std::array<const char*, 30> kDayNames { "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十" };

// Month and day must be spelled exactly as in kMonthNames and kDayNames, since festival() compares
// the texts.
struct Festival {
    const char* month;
    const char* day;
    const char* name;
};

constexpr std::array<Festival, 10> kFestivals { {
    { "正", "初一", "春节" },
    { "正", "十五", "元宵" },
    { "二", "初二", "龙抬头" },
    { "五", "初五", "端午" },
    { "七", "初七", "七夕" },
    { "八", "十五", "中秋" },
    { "九", "初九", "重阳" },
    { "腊", "初八", "腊八" },
    { "腊", "廿四", "小年" },
    { "腊", "三十", "除夕" },
} };

}

std::string CalendarLogic::LunarForSolarYear(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1)
        return {};
    // Day number counted from 1 at the table's first day: 8 February 1921 gives 0 + 0 + 8 + 31 -
    // 38 = 1. The division by 4 adds the leap days of earlier years; this year's own counts only
    // from March on. Every fourth year is a leap year throughout the table's span, 2000 included.
    long long n = static_cast<long long>(year - 1921) * 365 + (year - 1921) / 4 + day + kDaysBeforeMonth[month - 1] - 38;
    if (year % 4 == 0 && month > 2)
        ++n;
    if (n < 1)
        return {};
    for (std::uint32_t code : kLunarYears) {
        // Index of the first month's bit. A leap month number sits in bits 16 and up, so 13-month
        // codes are far above 4095 and 12-month codes below it.
        const int k = code >= 4095 ? 12 : 11;
        for (int b = k; b >= 0; --b) {
            const int length = 29 + static_cast<int>((code >> b) & 1);
            // Whole months are taken off until n falls inside one. For 10 March 1921 n is 31; the
            // first month of 0xA4B has 30 days, which leaves 1, so the result is "二-初一".
            if (n > length) {
                n -= length;
                continue;
            }
            // Position of the month in its year, from 1, with a leap month counted as a place of
            // its own.
            const int m = k - b + 1;
            std::string monthName;
            if (k == 12) {
                const int leap = static_cast<int>(code / 65536);
                // The leap month follows the month whose number it repeats, and later months move
                // back by one. In 0x5164B leap is 5: place 5 is "五", place 6 "闰五" and place 7 "六".
                if (m - 1 == leap)
                    monthName = std::string("闰") + kMonthNames[leap - 1];
                else
                    monthName = kMonthNames[(m - 1 > leap ? m - 1 : m) - 1];
            } else {
                monthName = kMonthNames[m - 1];
            }
            return monthName + "-" + kDayNames[n - 1];
        }
    }
    return {};
}

std::optional<std::string> CalendarLogic::festival(const std::string& monthName, const std::string& dayName)
{
    // A leap month's name starts with "闰" and so matches no row: "闰五" with "初五" is not a festival.
    for (const auto& row : kFestivals)
        if (monthName == row.month && dayName == row.day)
            return std::string(row.name);
    return std::nullopt;
}

void CalendarLogic::LunarForSolarYear(CalendarDayModel& day)
{
    const std::string lunar = LunarForSolarYear(static_cast<int>(day.year), static_cast<int>(day.month), static_cast<int>(day.day));
    const auto dash = lunar.find('-');
    // No dash means an empty result, for a date outside the table. Both fields are cleared so that
    // a record filled before keeps no old text.
    if (dash == std::string::npos) {
        day.Chinese_calendar.clear();
        day.holiday.reset();
        return;
    }
    day.Chinese_calendar = lunar.substr(dash + 1);
    day.holiday = festival(lunar.substr(0, dash), day.Chinese_calendar);
}

std::vector<CalendarLogic::Month> CalendarLogic::reloadCalendarView(std::optional<Date> startDate, std::optional<Date> selectDate, int needDays)
{
    const Calendar calendar = Calendar::current();
    const Date start = calendar.startOfDay(startDate.value_or(Date::now()));
    m_today = start;
    // Exclusive end of the allowed range: with needDays 30 the last allowed day is start + 29.
    m_before = calendar.addingDays(needDays, start);
    m_select = selectDate ? calendar.startOfDay(*selectDate) : start;
    // Dropped before the months are built, because styleOf sets it again when it meets the picked
    // day. It stays null if that day lies in none of the months.
    m_selectcalendarDay = nullptr;

    const DateComponents s = calendar.components(start);
    const DateComponents b = calendar.components(*m_before);
    // Both end months count: December 2023 to February 2024 gives 12 + 2 - 12 + 1 = 3.
    const int months = (b.year - s.year) * 12 + b.month - s.month + 1;
    std::vector<Month> result;
    // Months are added to the first of the month, a day that every month has, so no step depends
    // on the length of a month.
    const Date firstOfStart = MonthCalendar::firstDayOfCurrentMonth(start);
    for (int i = 0; i < months; ++i)
        result.push_back(monthOf(calendar.addingMonths(i, firstOfStart)));
    return result;
}

CalendarLogic::Month CalendarLogic::monthOf(Date firstDay)
{
    const Calendar calendar = Calendar::current();
    Month month;
    const int position = calendar.components(firstDay).weekday; // 1 Sunday ... 7 Saturday
    // Fillers push the first day to its weekday column, counted from Sunday: a month starting on
    // Wednesday (4) gets three. They skip styleOf and so can never become the pick.
    for (int back = position - 1; back >= 1; --back) {
        const DateComponents c = calendar.components(calendar.addingDays(-back, firstDay));
        auto filler = CalendarDayModel::calendarDayWithYear(c.year, c.month, c.day);
        filler->style = CalendarDayModel::Filler;
        month.push_back(std::move(filler));
    }
    const int days = calendar.numberOfDaysInMonth(firstDay);
    for (int d = 0; d < days; ++d) {
        const Date date = calendar.addingDays(d, firstDay);
        const DateComponents c = calendar.components(date);
        auto day = CalendarDayModel::calendarDayWithYear(c.year, c.month, c.day);
        day->week = static_cast<std::uint64_t>(c.weekday);
        LunarForSolarYear(*day);
        // Needs week to be set already, since the weekend test reads it.
        day->style = styleOf(day, date);
        month.push_back(std::move(day));
    }
    return month;
}

std::int64_t CalendarLogic::styleOf(const std::shared_ptr<CalendarDayModel>& day, Date date)
{
    const Calendar calendar = Calendar::current();
    const DateComponents picked = calendar.components(*m_select);
    // Tested before the range, so a selectDate outside it is still shown as picked. m_select,
    // m_today and m_before must have been set by reloadCalendarView.
    if (static_cast<int>(day->year) == picked.year && static_cast<int>(day->month) == picked.month && static_cast<int>(day->day) == picked.day) {
        m_selectcalendarDay = day;
        return CalendarDayModel::Picked;
    }
    const bool allowed = date.secondsSince1970() >= m_today->secondsSince1970() && date.secondsSince1970() < m_before->secondsSince1970();
    if (!allowed)
        return CalendarDayModel::OutOfRange;
    return day->isWeekend() ? CalendarDayModel::Weekend : CalendarDayModel::Weekday;
}

void CalendarLogic::selectLogic(const std::shared_ptr<CalendarDayModel>& day)
{
    // Picking the same day again must stop here; otherwise the restyling of the former pick below
    // would undo it.
    if (!day || day->style == CalendarDayModel::Picked)
        return;
    day->style = CalendarDayModel::Picked;
    // Null when the last reload met no picked day. m_select is not touched, so the next reload
    // takes its pick from its own arguments.
    if (m_selectcalendarDay)
        m_selectcalendarDay->style = m_selectcalendarDay->isWeekend() ? CalendarDayModel::Weekend : CalendarDayModel::Weekday;
    m_selectcalendarDay = day;
}

}
