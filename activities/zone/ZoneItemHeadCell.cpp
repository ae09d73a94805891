/*
 * Builds the day header in code: a grey strip as wide as the screen with one green button in it.
 * The button gets no title here, so the code that shows the header sets it through `btnDate`. Only
 * `fromNib` makes that button; a cell made by the constructor alone has a null `btnDate`.
 */
#include "activities/zone/ZoneItemHeadCell.h"

#include "widgets/UITool.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

ZoneItemHeadCell::ZoneItemHeadCell()
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
}

std::shared_ptr<ZoneItemHeadCell> ZoneItemHeadCell::fromNib()
{
    auto cell = std::make_shared<ZoneItemHeadCell>();
    const double width = Screen::main().bounds().size.width;
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame({ 0, 0, width, height });
    cell->setBackgroundColor(UITool::mainGrayColor());
    cell->contentView()->setBackgroundColor(UITool::mainGrayColor());
    cell->btnDate = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 10, 110, 26 });
    cell->btnDate->setBackgroundColor(UITool::mainGreenColor());
    cell->btnDate->setTitleColor(Color::whiteColor(), ControlState::Normal);
    cell->btnDate->titleLabel()->setFont(Font::boldSystemFont(14));
    cell->btnDate->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    // The button serves as a label only, so it takes no touches.
    cell->btnDate->setUserInteractionEnabled(false);
    // The radius comes from the frame, which must be set first: 26 / 2 gives 13.
    cell->btnDate->layer()->setCornerRadius(cell->btnDate->frame().height() / 2);
    cell->btnDate->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->btnDate);
    return cell;
}

}
