/*
 * Builds a cell whose one picture view is stretched over the cell's whole bounds at each layout.
 */
#include "account/person/moreCollectionViewCell.h"

#include "account/person/PersonCenterLayout.h"
#include "platform/ui/ImageView.h"

namespace vorlo {

void moreCollectionViewCell::registerLayout() { registerCellLayout<moreCollectionViewCell>(layoutName); }

std::shared_ptr<moreCollectionViewCell> moreCollectionViewCell::load() { return loadCellLayout<moreCollectionViewCell>(layoutName); }

moreCollectionViewCell::moreCollectionViewCell()
    : CollectionViewCell({ 0, 0, 50, 50 })
    , m_backImageView(std::make_shared<ImageView>())
{
    m_backImageView->layer()->setCornerRadius(cornerRadius);
    // ScaleAspectFill lets a picture of another shape run past the view's edges, so clipping is
    // needed for that as well as for the rounded corners.
    m_backImageView->setClipsToBounds(true);
    m_backImageView->setContentMode(ContentMode::ScaleAspectFill);
    contentView()->addSubview(m_backImageView);
    layoutSubviews();
}

void moreCollectionViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    m_backImageView->setFrame(bounds());
}

}
