/*
 * Supplies the history version of the shared coupon card screen, which does the loading and
 * listing in its base class. The base calls back here for two things, registering the card class
 * and filling a card from a record, and both must use the same reuse identifier.
 */
#include "mall/coupons/HistoryViewController.h"

#include "mall/coupons/CouponCardCell.h"

#include "platform/ui/CollectionView.h"

namespace vorlo {

HistoryViewController::HistoryViewController()
    : CouponCardsScreen(1, kTitle)
{
}

void HistoryViewController::registerCard(CollectionView& collectionView)
{
    collectionView.registerClass([](const std::string&) { return VLHistoryViewCell::fromNib(); }, VLHistoryViewCell::kReuseIdentifier);
}

std::shared_ptr<CollectionViewCell> HistoryViewController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLHistoryViewCell>(collectionView.dequeueReusableCellWithReuseIdentifier(VLHistoryViewCell::kReuseIdentifier, indexPath));
    // Both can be null: the cell when the cast fails, the coupon when no record stands at this
    // position. A card without a record is returned unfilled.
    if (const MyCouponModel* coupon = record(indexPath); cell && coupon)
        cell->setModel(*coupon);
    return cell;
}

}
