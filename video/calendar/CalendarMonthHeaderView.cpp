/*
 * Lays out a reusable header with one wide title over a row of seven small labels, measured from
 * the screen width and not from the frame. The constructor makes and places the labels once. The
 * owner then sets their text, the title through masterLabel() and the row through
 * updateWithDayNames.
 */
#include "video/calendar/CalendarMonthHeaderView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/Font.h"

namespace vorlo {

namespace {

constexpr Color kHeaderTheme { 0.2734375, 0.8203125, 0.85546875, 1 };

Font headerFont(const char* name, double size)
{
    return Font::fontWithName(name, size).value_or(Font::systemFont(size));
}

}

CalendarMonthHeaderView::CalendarMonthHeaderView(const Rect& frame)
    : CollectionReusableView(frame)
{
    const double screenWidth = Screen::main().bounds().width();
    setClipsToBounds(true);
    // The white is partly transparent, so cells that pass under a header held at the top show
    // through faintly.
    setBackgroundColor(Color { 1, 1, 1, 0.8 });
    m_masterLabel = std::make_shared<Label>(Rect { 10, 10, screenWidth - 20, 30 });
    m_masterLabel->setBackgroundColor(Color::clear());
    m_masterLabel->setTextAlignment(TextAlignment::Center);
    m_masterLabel->setFont(headerFont("HelveticaNeue", 17));
    m_masterLabel->setTextColor(kHeaderTheme);
    addSubview(m_masterLabel);
    // The 40 is eight gaps of 5: one at each edge and six between labels. On a screen 320 wide
    // each label is 40 wide, they start at 5, 50 and so on to 275, and the last ends at 315.
    const double width = (screenWidth - 40) / 7;
    for (std::size_t i = 0; i < m_dayLabels.size(); ++i) {
        auto label = std::make_shared<Label>(Rect { 5 + static_cast<double>(i) * (width + 5), 45, width, 20 });
        label->setBackgroundColor(Color::clear());
        label->setFont(headerFont("HelveticaNeue-Light", 15));
        label->setTextAlignment(TextAlignment::Center);
        // Red goes to the first and last columns, which suits names given from Sunday to Saturday;
        // another order would need other indices.
        label->setTextColor(i == 0 || i == 6 ? Color { 1, 0, 0, 1 } : kHeaderTheme);
        addSubview(label);
        m_dayLabels[i] = std::move(label);
    }
}

void CalendarMonthHeaderView::updateWithDayNames(const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < names.size() && i < m_dayLabels.size(); ++i)
        m_dayLabels[i]->setText(names[i]);
}

}
