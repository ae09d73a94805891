#include "platform/ui/DatePicker.h"

#include "platform/ui/Drawing.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vorlo {

namespace {

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}

DatePicker::DatePicker(const Rect& frame)
    : Control(frame)
{
    setBackgroundColor(Color::whiteColor());
}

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
    first.day = 1;
    auto start = m_calendar.dateFromComponents(first);
    if (!start)
        return;
    int lastDay = m_calendar.components(m_calendar.addingDays(-1, m_calendar.addingMonths(1, *start))).day;
    first.day = std::clamp(day.day, 1, lastDay);
    if (auto chosen = m_calendar.dateFromComponents(first))
        m_date = clamped(*chosen);
    sendActions(ControlEvent::ValueChanged);
}

std::string DatePicker::debugText() const
{
    DateComponents shown = components();
    return std::to_string(shown.year) + "-" + twoDigits(shown.month) + "-" + twoDigits(shown.day);
}

void DatePicker::drawRect(cairo_t* cr, const Rect& rect) const
{
    DateComponents shown = components();
    const double middle = rect.midY() - rowHeight / 2;
    Drawing::strokeLine(cr, { rect.x(), middle }, { rect.maxX(), middle }, 0.5, Drawing::separatorGrey());
    Drawing::strokeLine(cr, { rect.x(), middle + rowHeight }, { rect.maxX(), middle + rowHeight }, 0.5, Drawing::separatorGrey());
    // Each wheel's texts for an offset from the shown row; the day wheel does not run past the month.
    struct Wheel {
        double left;
        double width;
        std::string (*text)(const DateComponents&, int offset);
    };
    const double w = rect.width();
    const Wheel wheels[] = {
        { 0.05, 0.36, [](const DateComponents& c, int offset) { return std::to_string(c.year + offset) + "年"; } },
        { 0.41, 0.27, [](const DateComponents& c, int offset) {
             int month = c.month + offset;
             return month < 1 || month > 12 ? std::string() : std::to_string(month) + "月";
         } },
        { 0.68, 0.27, [](const DateComponents& c, int offset) {
             int day = c.day + offset;
             return day < 1 || day > 31 ? std::string() : std::to_string(day) + "日";
         } },
    };
    std::optional<int> latestYear;
    if (m_maximumDate)
        latestYear = m_calendar.components(*m_maximumDate).year;
    for (const Wheel& wheel : wheels) {
        for (int offset = -2; offset <= 2; ++offset) {
            std::string text = wheel.text(shown, offset);
            if (text.empty())
                continue;
            Rect box { rect.x() + w * wheel.left, middle + offset * rowHeight, w * wheel.width, rowHeight };
            double fade = offset == 0 ? 1 : (offset == 1 || offset == -1 ? 0.45 : 0.2);
            Color color = Color::black().withAlpha(fade);
            // Years past the latest date cannot be reached and show as disabled.
            if (&wheel == &wheels[0] && latestYear && shown.year + offset > *latestYear)
                color = Drawing::disabledGrey().withAlpha(0.4);
            Drawing::drawText(cr, text, Font::systemFont(offset == 0 ? 21 : 18), color, box, TextAlignment::Center);
        }
    }
}

}
