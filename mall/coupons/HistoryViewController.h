// HistoryViewController: "优惠券历史", the user's past coupons (used or expired) as grey stamped
// cards, a page at a time; its cards do nothing when tapped and a transport failure shows nothing.
#pragma once

#include "mall/coupons/CouponCardsScreen.h"

namespace vorlo {

class HistoryViewController : public CouponCardsScreen {
public:
    static constexpr const char* kTitle = "优惠券历史";

    HistoryViewController();

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

protected:
    void registerCard(CollectionView& collectionView) override;
    bool toastsTransportFailure() const override { return false; }
};

}
