/*
 * Builds the add cell: the picture is set up once in the constructor and its frame follows the
 * cell's bounds on each layout pass.
 */
#include "account/person/VLAddViewCell.h"

#include "account/person/PersonCenterLayout.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"

namespace vorlo {

void VLAddViewCell::registerLayout() { registerCellLayout<VLAddViewCell>(layoutName); }

std::shared_ptr<VLAddViewCell> VLAddViewCell::load() { return loadCellLayout<VLAddViewCell>(layoutName); }

VLAddViewCell::VLAddViewCell()
    : CollectionViewCell({ 0, 0, 60, 60 })
    , addImageView(std::make_shared<ImageView>(Image::imageNamed("person_center_add")))
{
    framePicture(*addImageView);
    addImageView->setBackgroundColor(Color::whiteColor());
    addImageView->setContentMode(ContentMode::Center);
    contentView()->addSubview(addImageView);
    // Run once by hand so that the picture has its frame before the first layout pass; a base
    // constructor could not reach this override.
    layoutSubviews();
}

void VLAddViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    addImageView->setFrame(bounds());
}

}
