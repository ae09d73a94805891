/*
 * Builds the payment channel row in code: the builder is registered under the cell's nib name, and
 * loading that name yields the cell with its icon and two labels in place.
 */
#include "orders/payment/PayChannelCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

Nib::Objects buildPayChannelCell()
{
    const double width = Screen::main().size().width;
    auto cell = std::make_shared<PayChannelCell>();
    cell->setFrame({ 0, 0, width, 70 });
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->pic = std::make_shared<ImageView>(Rect { 15, 15, 40, 40 });
    // Text starts at 70, clear of the icon that ends at 55, and stops 15 short of the right edge:
    // on a 375-wide screen it is 290 wide and ends at 360.
    cell->name = std::make_shared<Label>(Rect { 70, 14, width - 85, 22 });
    cell->name->setFont(Font::systemFont(16));
    cell->name->setTextColor(Color::rgb(51, 51, 51));
    cell->subName = std::make_shared<Label>(Rect { 70, 38, width - 85, 18 });
    cell->subName->setFont(Font::systemFont(12));
    cell->subName->setTextColor(Color::rgb(153, 153, 153));
    for (const auto& view : { std::static_pointer_cast<View>(cell->pic), std::static_pointer_cast<View>(cell->name),
             std::static_pointer_cast<View>(cell->subName) })
        cell->contentView()->addSubview(view);
    return { cell };
}

}

PayChannelCell::PayChannelCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<PayChannelCell> PayChannelCell::fromNib()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildPayChannelCell(); });
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    // Null when the load gives nothing or its last object is of another type, so callers must
    // check.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<PayChannelCell>(objects.back());
}

}
