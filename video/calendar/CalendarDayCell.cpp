/*
 * Draws one calendar day from a CalendarDayModel. The constructor builds the views once, and
 * setModel then fills, recolours and hides them for whichever day the cell has to show. The model
 * is read only during that call, so a later change of its style appears only after another
 * setModel.
 */
#include "video/calendar/CalendarDayCell.h"

#include "video/calendar/CalendarDayModel.h"

#include "platform/foundation/Format.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/text/Font.h"

namespace vorlo {

namespace {

constexpr Color kCalendarTheme { 0.2734375, 0.8203125, 0.85546875, 1 };
constexpr Color kCalendarGrey { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 };
constexpr Color kCalendarOrange { 1, 0.5, 0, 1 };
constexpr Color kCalendarRed { 1, 0, 0, 1 };

}

CalendarDayCell::CalendarDayCell(const Rect& frame)
    : CollectionViewCell(frame)
{
    const double w = frame.width(), h = frame.height();
    m_imgview = std::make_shared<ImageView>(Rect { w / 2 - 22, h - 44, 44, 44 });
    m_imgview->setImage(Image::imageNamed("chack.png"));
    m_imgview->setHidden(true);
    m_dayLabel = std::make_shared<Label>(Rect { 0, 15, w, w - 10 });
    m_dayLabel->setTextAlignment(TextAlignment::Center);
    m_dayLabel->setFont(Font::systemFont(14));
    m_dayTitle = std::make_shared<Label>(Rect { 0, h - 15, w, 13 });
    m_dayTitle->setTextColor(kCalendarGrey);
    m_dayTitle->setFont(Font::boldSystemFont(10));
    m_dayTitle->setTextAlignment(TextAlignment::Center);
    // Later subviews are drawn over earlier ones, so the check mark goes in first and the day
    // number stays visible on top of it.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> { m_imgview, m_dayLabel, m_dayTitle })
        addSubview(view);
}

void CalendarDayCell::setModel(const std::shared_ptr<CalendarDayModel>& model)
{
    m_model = model;
    // A null model is treated as a filler. The hidden flags are set before the early return
    // because a reused cell still carries the state of its former day.
    const std::int64_t style = model ? model->style : CalendarDayModel::Filler;
    const bool shown = style != CalendarDayModel::Filler;
    m_dayLabel->setHidden(!shown);
    m_dayTitle->setHidden(!shown);
    m_imgview->setHidden(style != CalendarDayModel::Picked);
    if (!shown)
        return;
    const std::string number = format("%d", static_cast<int>(model->day));
    m_dayTitle->setText(model->Chinese_calendar);
    switch (style) {
    case CalendarDayModel::OutOfRange:
        m_dayLabel->setText(model->holiday.value_or(number));
        m_dayLabel->setTextColor(kCalendarGrey);
        break;
    case CalendarDayModel::Weekday:
    case CalendarDayModel::Weekend:
        m_dayLabel->setText(model->holiday.value_or(number));
        // A festival outranks the weekend: a festival on a Saturday is orange, a plain Saturday
        // red.
        m_dayLabel->setTextColor(model->holiday ? kCalendarOrange : style == CalendarDayModel::Weekend ? kCalendarRed : kCalendarTheme);
        break;
    // The picked day shows its number even when it is a festival.
    default:
        m_dayLabel->setText(number);
        m_dayLabel->setTextColor(Color::whiteColor());
        break;
    }
}

}
