// CalendarLogic: the video calendar's months: the day records of each month from the start date's
// month to the month of the last allowed day (fillers before each month's first day), their styles,
// the pick, and the Chinese lunar day and festival of each day from a table of the lunar years 1921
// to 2020.
//
//     CalendarLogic logic;
//     auto months = logic.reloadCalendarView(start, std::nullopt, 30);
//     logic.selectLogic(months[0][25]);
#pragma once

#include "video/calendar/CalendarDayModel.h"

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class CalendarLogic {
public:
    using Month = std::vector<std::shared_ptr<CalendarDayModel>>;

    // Months from the start's month (none: now) to the month of start + needDays; the day of
    // `selectDate` (none: the start) is picked.
    std::vector<Month> reloadCalendarView(std::optional<Date> startDate, std::optional<Date> selectDate, int needDays);
    // Makes the day the picked one and gives the former pick back its allowed style.
    void selectLogic(const std::shared_ptr<CalendarDayModel>& day);

    // The lunar name and festival of the day record.
    static void LunarForSolarYear(CalendarDayModel& day);
    // "正-初一", "闰六-初一": the lunar month and day of a Gregorian date; empty outside the table
    // (before 8 February 1921, after the last day of lunar 2020).
    static std::string LunarForSolarYear(int year, int month, int day);
    // The festival of a lunar month and day name, if any.
    static std::optional<std::string> festival(const std::string& monthName, const std::string& dayName);

    const std::optional<Date>& today() const { return m_today; }
    const std::optional<Date>& before() const { return m_before; }
    const std::shared_ptr<CalendarDayModel>& selectcalendarDay() const { return m_selectcalendarDay; }

private:
    Month monthOf(Date firstDay);
    std::int64_t styleOf(const std::shared_ptr<CalendarDayModel>& day, Date date);

    std::optional<Date> m_today;
    std::optional<Date> m_before;
    std::optional<Date> m_select;
    std::shared_ptr<CalendarDayModel> m_selectcalendarDay;
};

}
