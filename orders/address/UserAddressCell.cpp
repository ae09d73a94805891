/*
 * Builds the address row in code and hands it out by layout name. fromNib registers the builder
 * under kNibName if that name has none yet, then loads the name and returns the row it built. The
 * builder fills the three public members, so whoever takes the row sets its texts and picture
 * straight through them.
 */
#include "orders/address/UserAddressCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

Nib::Objects buildUserAddressCell()
{
    // Frames follow from the screen width at build time: at 375 the labels run from 15 to 320 and
    // selectPic starts at 335.
    const double width = Screen::main().size().width;
    auto cell = std::make_shared<UserAddressCell>();
    cell->setFrame({ 0, 0, width, 90 });
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // The card leaves the top 10 of the 90 uncovered, where the grey content view shows as a gap
    // between rows.
    auto card = std::make_shared<View>(Rect { 0, 10, width, 80 });
    card->setBackgroundColor(Color::whiteColor());
    cell->nameLabel = std::make_shared<Label>(Rect { 15, 10, width - 70, 22 });
    cell->nameLabel->setFont(Font::systemFont(15));
    cell->nameLabel->setTextColor(Color::rgb(51, 51, 51));
    cell->addrLabel = std::make_shared<Label>(Rect { 15, 34, width - 70, 40 });
    cell->addrLabel->setFont(Font::systemFont(13));
    cell->addrLabel->setTextColor(Color::rgb(102, 102, 102));
    cell->addrLabel->setNumberOfLines(2);
    cell->selectPic = std::make_shared<ImageView>(Rect { width - 40, 28, 24, 24 });
    cell->selectPic->setContentMode(ContentMode::ScaleAspectFit);
    card->addSubview(cell->nameLabel);
    card->addSubview(cell->addrLabel);
    card->addSubview(cell->selectPic);
    cell->contentView()->setBackgroundColor(Color::rgb(239, 239, 244));
    cell->contentView()->addSubview(card);
    return { cell };
}

}

UserAddressCell::UserAddressCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<UserAddressCell> UserAddressCell::fromNib()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildUserAddressCell(); });
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    // An empty load, or a last object of another type, gives null, so callers have to check the
    // result.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<UserAddressCell>(objects.back());
}

}
