/*
 * Keeps one framed picture filling the whole cell, which starts at 60 by 60 points; layoutSubviews
 * refits the picture to the cell's current bounds.
 */
#include "account/person/PhotoCollectionViewCell.h"

#include "account/person/PersonCenterLayout.h"
#include "platform/ui/ImageView.h"

namespace vorlo {

void PhotoCollectionViewCell::registerLayout() { registerCellLayout<PhotoCollectionViewCell>(layoutName); }

std::shared_ptr<PhotoCollectionViewCell> PhotoCollectionViewCell::load() { return loadCellLayout<PhotoCollectionViewCell>(layoutName); }

PhotoCollectionViewCell::PhotoCollectionViewCell()
    : CollectionViewCell({ 0, 0, 60, 60 })
    , phoImage(std::make_shared<ImageView>())
{
    framePicture(*phoImage);
    contentView()->addSubview(phoImage);
    // Called by hand so the picture has a frame before the first layout pass.
    layoutSubviews();
}

void PhotoCollectionViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    phoImage->setFrame(bounds());
}

}
