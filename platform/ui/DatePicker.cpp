/*
 * Holds one date within optional bounds and draws it as three wheels. Setting the date or a bound,
 * and spinning, all pass through clamped, so m_date stays within the bounds set. Drawing and
 * debugText split that date into calendar parts afresh each time, so there is no separate wheel
 * position to keep in step.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/Format.h"
#include "platform/ui/Drawing.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace vorlo {

DatePicker::DatePicker(const Rect& frame)
    : Control(frame)
{
    setBackgroundColor(Color::whiteColor());
}

// The maximum is applied last, so it wins if the minimum is later than it.
Date DatePicker::clamped(Date date) const
{
    if (m_minimumDate && date < *m_minimumDate)
        date = *m_minimumDate;
    if (m_maximumDate && date > *m_maximumDate)
        date = *m_maximumDate;
    return date;
}

void DatePicker::setDate(Date date, bool)
{
    m_date = clamped(date);
}

void DatePicker::setMinimumDate(std::optional<Date> date)
{
    m_minimumDate = date;
    // A new bound moves the shown date at once, without sending value changed.
    m_date = clamped(m_date);
}

void DatePicker::setMaximumDate(std::optional<Date> date)
{
    m_maximumDate = date;
    m_date = clamped(m_date);
}

void DatePicker::spinTo(const DateComponents& day)
{
    DateComponents shown = components();
    DateComponents first = shown;
    first.year = day.year;
    first.month = std::clamp(day.month, 1, 12);
    // The month's length is asked with day 1, which exists in every month; keeping a shown day of
    // 31 could name a date the month lacks. For 2021-02-31, the month has 28 days and the result
    // is 2021-02-28.
    first.day = 1;
    auto start = m_calendar.dateFromComponents(first);
    if (!start)
        return;
    int lastDay = m_calendar.numberOfDaysInMonth(*start);
    first.day = std::clamp(day.day, 1, lastDay);
    if (auto chosen = m_calendar.dateFromComponents(first))
        m_date = clamped(*chosen);
    // Sent even when clamping leaves the date as it was.
    sendActions(ControlEvent::ValueChanged);
}

std::string DatePicker::debugText() const
{
    DateComponents shown = components();
    return format("%d-%02d-%02d", shown.year, shown.month, shown.day);
}

void DatePicker::drawRect(cairo_t* cr, const Rect& rect) const
{
    DateComponents shown = components();
    // Top of the chosen row: in a rect 216 high from 0 it is 108 - 18 = 90, so the five rows run
    // from 18 to 198.
    const double middle = rect.midY() - rowHeight / 2;
    Drawing::strokeLine(cr, { rect.x(), middle }, { rect.maxX(), middle }, 0.5, Drawing::separatorGrey());
    Drawing::strokeLine(cr, { rect.x(), middle + rowHeight }, { rect.maxX(), middle + rowHeight }, 0.5, Drawing::separatorGrey());
    // Each wheel moves one of year, month and day; a row beyond the month's ends stays empty.
    struct Wheel {
        double left;
        double width;
        int DateComponents::*field;
        const char* unit;
    };
    const double w = rect.width();
    const Wheel wheels[] = {
        { 0.05, 0.36, &DateComponents::year, "年" },
        { 0.41, 0.27, &DateComponents::month, "月" },
        { 0.68, 0.27, &DateComponents::day, "日" },
    };
    std::optional<DateComponents> latest;
    if (m_maximumDate)
        latest = m_calendar.components(*m_maximumDate);
    // Compares year, then month, then day, leaving out the time of day, so the latest day itself
    // is not greyed.
    auto later = [](const DateComponents& a, const DateComponents& b) {
        return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
    };
    for (const Wheel& wheel : wheels) {
        for (int offset = -2; offset <= 2; ++offset) {
            // Each row changes a single field of the shown date. With 2020-05-01 shown and
            // 2020-05-02 the latest, the day row 3 is greyed.
            DateComponents row = shown;
            row.*wheel.field += offset;
            int value = row.*wheel.field;
            if (wheel.field != &DateComponents::year && (value < 1 || value > (wheel.field == &DateComponents::month ? 12 : 31)))
                continue;
            std::string text = std::to_string(value) + wheel.unit;
            Rect box { rect.x() + w * wheel.left, middle + offset * rowHeight, w * wheel.width, rowHeight };
            double fade = offset == 0 ? 1 : (offset == 1 || offset == -1 ? 0.45 : 0.2);
            Color color = Color::black().withAlpha(fade);
            // Rows past the latest date cannot be chosen and show as disabled.
            if (offset != 0 && latest && later(row, *latest))
                color = Drawing::disabledGrey().withAlpha(0.4);
            Drawing::drawText(cr, text, Font::systemFont(offset == 0 ? 21 : 18), color, box, TextAlignment::Center);
        }
    }
}

}
