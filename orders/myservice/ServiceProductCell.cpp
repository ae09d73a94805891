/*
 * Builds the product row in code, as the layout registered under kNibName. The sizes follow the
 * screen width, and awakeFromNib rounds the button at the end, so it has to run after buyButton
 * has been created.
 */
#include "orders/myservice/ServiceProductCell.h"

#include "widgets/CouponNib.h"
#include "widgets/UITool.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

// The table dequeues cells by this same name, so the two must stay equal for rows to be reused.
ServiceProductCell::ServiceProductCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<ServiceProductCell> ServiceProductCell::fromNib()
{
    return loadCouponNib<ServiceProductCell>(kNibName, [] {
        const double w = Screen::main().size().width;
        // Same rule as the table's row height. At a width of 375 the card is 355 by 230, the
        // picture takes its top 180, the name ends at x 247 and the button runs from 265 to 343.
        const double h = w >= 375 ? 240 : 220;
        auto cell = std::make_shared<ServiceProductCell>();
        cell->setFrame({ 0, 0, w, h });
        cell->contentView()->setFrame(cell->bounds());
        cell->setBackgroundColor(Color::clear());
        auto card = std::make_shared<View>(Rect { 10, 10, w - 20, h - 10 });
        card->setBackgroundColor(Color::whiteColor());
        card->layer()->setCornerRadius(6);
        // Clips the picture, which fills the card's full width, to the card's rounded top corners.
        card->setClipsToBounds(true);
        cell->picture = std::make_shared<ImageView>(Rect { 0, 0, w - 20, h - 60 });
        cell->picture->setClipsToBounds(true);
        cell->name = std::make_shared<Label>(Rect { 12, h - 55, w - 140, 40 });
        cell->name->setFont(Font::systemFont(16));
        cell->name->setTextColor(Color::rgb(51, 51, 51));
        cell->buyButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 110, h - 50, 78, 28 });
        cell->buyButton->setBackgroundColor(UITool::mainRedColor());
        cell->buyButton->setTitle("立即购买", ControlState::Normal);
        cell->buyButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        cell->buyButton->titleLabel()->setFont(Font::systemFont(14));
        card->addSubview(cell->picture);
        card->addSubview(cell->name);
        card->addSubview(cell->buyButton);
        cell->contentView()->addSubview(card);
        cell->awakeFromNib();
        return cell;
    });
}

void ServiceProductCell::awakeFromNib()
{
    // Half of the button's height of 28, which makes its ends round.
    buyButton->layer()->setCornerRadius(14);
    buyButton->setClipsToBounds(true);
}

}
