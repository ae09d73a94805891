/*
 * Lays out a strip entry by hand: the constructor makes the picture and title, and layoutSubviews
 * fits both to the current bounds.
 */
#include "account/person/VLViewCell.h"

#include "account/person/PersonCenterLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

void VLViewCell::registerLayout() { registerCellLayout<VLViewCell>(layoutName); }

std::shared_ptr<VLViewCell> VLViewCell::load() { return loadCellLayout<VLViewCell>(layoutName); }

VLViewCell::VLViewCell()
    : CollectionViewCell({ 0, 0, 50, 50 })
    , phImageView(std::make_shared<ImageView>())
    , titleLabel(std::make_shared<Label>())
{
    phImageView->setContentMode(ContentMode::ScaleAspectFit);
    // The title scales with the screen: 12 points at a width of 375, about 13.2 at 414.
    titleLabel->setFont(Font::systemFont(Screen::main().size().width * 12 / 375));
    titleLabel->setTextAlignment(TextAlignment::Center);
    titleLabel->setTextColor(Color::white(0.33));
    contentView()->addSubview(phImageView);
    contentView()->addSubview(titleLabel);
    layoutSubviews();
}

void VLViewCell::layoutSubviews()
{
    const Rect area = bounds();
    contentView()->setFrame(area);
    const double titleHeight = titleLabel->font().pointSize() + 4;
    // In a 50 by 50 cell with a 12-point title, min(27.5, 30) gives a side of 27.5; very low cells
    // stop at 0.
    const double side = std::max(0.0, std::min(area.width() * 0.55, area.height() - titleHeight - 4));
    phImageView->setFrame({ (area.width() - side) / 2, 2, side, side });
    titleLabel->setFrame({ 0, area.height() - titleHeight, area.width(), titleHeight });
}

}
