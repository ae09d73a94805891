/*
 * Builds day records from a year, month and day and turns them back into a Date or text. Weekday,
 * style and lunar fields keep their defaults until CalendarLogic fills them.
 */
#include "video/calendar/CalendarDayModel.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"

namespace vorlo {

std::shared_ptr<CalendarDayModel> CalendarDayModel::calendarDayWithYear(std::uint64_t year, std::uint64_t month, std::uint64_t day)
{
    auto model = std::make_shared<CalendarDayModel>();
    model->year = year;
    model->month = month;
    model->day = day;
    return model;
}

Date CalendarDayModel::date() const
{
    DateComponents components;
    components.year = static_cast<int>(year);
    components.month = static_cast<int>(month);
    components.day = static_cast<int>(day);
    // Components that form no date yield a default-constructed Date.
    return Calendar::current().dateFromComponents(components).value_or(Date());
}

std::string CalendarDayModel::toString() const
{
    return format("%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

}
