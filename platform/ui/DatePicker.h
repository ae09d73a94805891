// DatePicker: a wheel control that shows a date. In date mode it has three wheels, year, month and
// day, in the local calendar; a minimum and a latest date bound what can be chosen, and a spin past
// either springs back to it. A spin sends value changed; setting the date from code sends nothing.
//
//     auto picker = std::make_shared<DatePicker>(Rect { 0, 0, 260, 216 });
//     picker->setDatePickerMode(DatePickerMode::Date);
//     picker->setMaximumDate(Date::now());
//     picker->setDate(*DateFormatter("yyyy-MM-dd").dateFromString("2020-05-01"));
//     picker->spinTo({ .year = 2021, .month = 7, .day = 3 });   // as a finger would
#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Control.h"

#include <optional>

namespace vorlo {

enum class DatePickerMode { Time, Date, DateAndTime };

class DatePicker : public Control {
public:
    static constexpr double rowHeight = 36;

    explicit DatePicker(const Rect& frame = {});

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode) { m_mode = mode; }

    Date date() const { return m_date; }
    // Shows `date`, held within the bounds.
    void setDate(Date date, bool animated = false);

    const std::optional<Date>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<Date> date);
    const std::optional<Date>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<Date> date);

    // A finger turning the wheels to these year, month and day (a day past the month's end gives its
    // last day; the time of day stays): the date springs back within the bounds and value changed is
    // sent.
    void spinTo(const DateComponents& day);

    // The wheels' shown date in the picker's calendar.
    DateComponents components() const { return m_calendar.components(m_date); }

    Size sizeThatFits(const Size&) const override { return { 320, 216 }; }
    std::string debugText() const override;
    // The wheels: the chosen row in black between two lines, two rows above and below it fading.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    Date clamped(Date date) const;

    DatePickerMode m_mode { DatePickerMode::DateAndTime };
    Date m_date { Date::now() };
    std::optional<Date> m_minimumDate;
    std::optional<Date> m_maximumDate;
    Calendar m_calendar { Calendar::current() };
};

}
