/*
 * Builds the attendance header, with day and weekday on the left and two captioned counts on the
 * right, and the view that carries it. The labels are created once in the constructor, filled by
 * showToday or showSummary and placed in layoutSubviews.
 */
#include "classlife/attendance/AttendanceCountHeader.h"

#include "classlife/attendance/AttendanceRecord.h"

#include "core/StringUtil.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Label.h"

namespace vorlo {

std::shared_ptr<Label> attendanceLabel(double size, const Color& color, TextAlignment alignment, const std::string& text)
{
    auto made = std::make_shared<Label>();
    made->setFont(Font::systemFont(size));
    made->setTextColor(color);
    made->setTextAlignment(alignment);
    made->setText(text);
    return made;
}

// The counts start at zero, but the day and weekday stay blank until showToday or showSummary is
// called.
AttendanceCountHeader::AttendanceCountHeader()
{
    setBackgroundColor(Color::whiteColor());
    const TextAlignment centre = TextAlignment::Center;
    dateLabel = attendanceLabel(15, Color::rgb(85, 85, 85));
    weekLabel = attendanceLabel(13, Color::rgb(133, 133, 133));
    inNumLabel = attendanceLabel(20, Color::rgb(236, 190, 52), centre, "0人");
    outNumLabel = attendanceLabel(20, Color::rgb(111, 203, 250), centre, "0人");
    m_inCaption = attendanceLabel(12, Color::rgb(133, 133, 133), centre, "入园");
    m_outCaption = attendanceLabel(12, Color::rgb(133, 133, 133), centre, "出园");
    for (const auto& part : { dateLabel, weekLabel, inNumLabel, outNumLabel, m_inCaption, m_outCaption })
        addSubview(part);
}

// The four label members point to the header's own labels, so a text set through either object
// shows in the same place. The header gets no frame here.
AttendanceCountedView::AttendanceCountedView(const Rect& frame)
    : View(frame)
    , m_header(std::make_shared<AttendanceCountHeader>())
{
    setBackgroundColor(Color::rgb(229, 229, 229));
    dateLabel = m_header->dateLabel;
    weekLabel = m_header->weekLabel;
    inNumLabel = m_header->inNumLabel;
    outNumLabel = m_header->outNumLabel;
    addSubview(m_header);
}

// Leaves the counts as they are; showSummary replaces all four texts.
void AttendanceCountHeader::showToday()
{
    dateLabel->setText(StringUtil::formatNowDate(AttendanceRecord::dateFormat));
    weekLabel->setText(StringUtil::formatNowDate(AttendanceRecord::weekdayFormat));
}

void AttendanceCountHeader::showSummary(const Json& summary)
{
    dateLabel->setText(json::text(summary, "date"));
    weekLabel->setText(json::text(summary, "week"));
    inNumLabel->setText(AttendanceRecord::countText(summary, "inCount"));
    outNumLabel->setText(AttendanceRecord::countText(summary, "outCount"));
}

void AttendanceCountHeader::layoutSubviews()
{
    View::layoutSubviews();
    // The counts are measured from the right edge and the dates from the left. At a width of 375
    // the dates span 15 to 202.5, the count in 205 to 285 and the count out 285 to 365.
    const double w = bounds().width();
    dateLabel->setFrame({ 15, 16, w / 2, 22 });
    weekLabel->setFrame({ 15, 42, w / 2, 20 });
    inNumLabel->setFrame({ w - 170, 14, 80, 28 });
    outNumLabel->setFrame({ w - 90, 14, 80, 28 });
    m_inCaption->setFrame({ w - 170, 46, 80, 20 });
    m_outCaption->setFrame({ w - 90, 46, 80, 20 });
}

}
