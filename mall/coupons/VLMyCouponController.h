// VLMyCouponController: "我的优惠券", the user's current coupons as cards, a page at a time. A tap on
// a card opens the product sheet of its use types; the right button "历史" opens the past coupons.
// Coming back to the screen shows the plain list again.
#pragma once

#include "mall/coupons/CouponCardsScreen.h"

#include <memory>

namespace vorlo {

class CouponProductSheet;

class VLMyCouponController : public CouponCardsScreen {
public:
    static constexpr const char* kTitle = "我的优惠券";

    VLMyCouponController();
    ~VLMyCouponController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void rightButtonClickAction() override;

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    // The sheet while it shows.
    std::shared_ptr<CouponProductSheet> productSheet() const;

protected:
    void registerCard(CollectionView& collectionView) override;

private:
    std::weak_ptr<CouponProductSheet> m_sheet;
};

}
