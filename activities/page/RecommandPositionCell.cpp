/*
 * Builds the countdown card at one of three sizes chosen by screen width and writes the time into
 * it. fromNib registers the three layouts under their names, maps the width to a name and has
 * buildSlotCell create the cell with its labels and buttons. The constructor leaves those members
 * null, so updateTimeLabel needs a cell that came through fromNib. Nothing here counts time or
 * wires the buttons: the caller supplies the texts and attaches the actions.
 */
#include "activities/page/RecommandPositionCell.h"

#include "widgets/LastNibObject.h"

#include "widgets/UITool.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"

#include <array>

namespace vorlo {

namespace {

constexpr const char* kSlotSmall = "RecommandPositionCell";
constexpr const char* kSlotMiddle = "RecommandPositionCell_6";
constexpr const char* kSlotLarge = "RecommandPositionCell_6p";

std::shared_ptr<Label> slotLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

// A dark card: the caption and slots left on top, the three countdown boxes, the catch button, the
// rules link; taller screens give every part more room.
Nib::Objects buildSlotCell(double width, double height)
{
    auto cell = std::make_shared<RecommandPositionCell>();
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame({ 0, 0, width, height });
    auto card = std::make_shared<View>(Rect { 10, 10, width - 20, height - 20 });
    card->setBackgroundColor(Color::rgb(60, 60, 70));
    card->layer()->setCornerRadius(8);
    const double w = width - 20;
    auto caption = slotLabel({ 0, 12, w, 20 }, 15, Color::whiteColor());
    caption->setText("推荐位");
    cell->leftlabel = slotLabel({ 0, 36, w, 18 }, 13, Color::whiteColor());
    const double box = 40;
    const double top = (height - 20) / 2 - 8;
    // Centres three 40-point boxes and two 20-point gaps in the card. At width 320, w is 300 and
    // left is (300 - 120 - 40) / 2 = 70, so the boxes start at 70, 130 and 190.
    const double left = (w - box * 3 - 40) / 2;
    // Holds the addresses of the cell's own members, so the loop both places a box and hands it to
    // updateTimeLabel.
    std::array<std::shared_ptr<Label>*, 3> boxes { &cell->timeHour, &cell->timeMinute, &cell->timeSecond };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto label = slotLabel({ left + static_cast<double>(i) * (box + 20), top, box, 30 }, 18, Color::rgb(242, 208, 100));
        label->setBackgroundColor(Color::rgb(30, 30, 36));
        label->layer()->setCornerRadius(4);
        label->setText("00");
        card->addSubview(label);
        *boxes[i] = label;
        // Three boxes need two colons, each filling the 20-point gap after its box.
        if (i < 2) {
            auto colon = slotLabel({ left + static_cast<double>(i) * (box + 20) + box, top, 20, 30 }, 18, Color::whiteColor());
            colon->setText(":");
            card->addSubview(colon);
        }
    }
    cell->catchButton = std::make_shared<Button>(ButtonType::Custom, Rect { (w - 120) / 2, height - 20 - 44, 120, 34 });
    cell->catchButton->setTitle("抢推荐位", ControlState::Normal);
    cell->catchButton->titleLabel()->setFont(Font::systemFont(14));
    cell->catchButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    cell->readRuleButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 80, 12, 72, 20 });
    cell->readRuleButton->setTitle("规则说明", ControlState::Normal);
    cell->readRuleButton->titleLabel()->setFont(Font::systemFont(12));
    cell->readRuleButton->setTitleColor(UITool::mainBlueColor(), ControlState::Normal);
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(caption), std::shared_ptr<View>(cell->leftlabel),
             std::shared_ptr<View>(cell->catchButton), std::shared_ptr<View>(cell->readRuleButton) })
        card->addSubview(view);
    cell->contentView()->addSubview(card);
    return { cell };
}

}

// All three sizes share this one reuse identifier, which differs from two of the layout names.
RecommandPositionCell::RecommandPositionCell()
    : TableViewCell(TableViewCellStyle::Default, "RecommandPositionCell")
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void RecommandPositionCell::registerLayouts()
{
    // The builders run later, so width and height are captured by value. Each layout is drawn at
    // its nominal width: a 350-point screen gets the one built for 375.
    for (double width : { 320.0, 375.0, 414.0 }) {
        const std::string name = nibNameForWidth(width);
        const double height = rowHeightForWidth(width);
        if (!Nib::exists(name))
            Nib::registerBuilder(name, [width, height](Responder*) { return buildSlotCell(width, height); });
    }
}

std::string RecommandPositionCell::nibNameForWidth(double width)
{
    if (width <= 320)
        return kSlotSmall;
    if (width <= 375)
        return kSlotMiddle;
    return kSlotLarge;
}

// The limits must match those in nibNameForWidth, because registerLayouts pairs a name with a
// height. Both include the limit itself: 375 gives 180, 376 gives 200.
double RecommandPositionCell::rowHeightForWidth(double width)
{
    if (width <= 320)
        return 170;
    if (width <= 375)
        return 180;
    return 200;
}

std::shared_ptr<RecommandPositionCell> RecommandPositionCell::fromNib(double width)
{
    registerLayouts();
    return lastNibObject<RecommandPositionCell>(nibNameForWidth(width));
}

// The texts are shown as given, so padding such as "04" is the caller's work.
void RecommandPositionCell::updateTimeLabel(const std::string& hour, const std::string& minute, const std::string& second)
{
    timeHour->setText(hour);
    timeMinute->setText(minute);
    timeSecond->setText(second);
}

}
