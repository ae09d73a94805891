// VLCouponController: "优惠券", the user's entry to coupons: three picture tiles, the coupon hall,
// the user's coupons and binding a coupon by code. The tile pictures come from
// "app/creditMall/getCouponPhoto" on load and on a pull-down (one at a time). While the code is
// typed the list rises above the keyboard; a drag, a tap on the bind tile or "MakeViewFrame" puts
// it back. Opened with no values by the person centre.
#pragma once

#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/VLKeyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

namespace vorlo {

class CollectionView;

class VLCouponController : public BaseViewController, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr const char* kTitle = "优惠券";
    static constexpr const char* kPageName = "优惠券";
    static constexpr const char* kDefaultPicture = "default-dym-image640x360";

    VLCouponController();
    ~VLCouponController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The pull-down: asks for the pictures again unless a reload runs.
    void headerRefresh();
    // Puts the list back under the bar and closes the keyboard.
    void makeViewFrame();

    int numberOfSectionsInCollectionView(CollectionView& collectionView) override;
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView, int section) override;
    void scrollViewWillBeginDragging(ScrollView& scrollView) override;

    const std::shared_ptr<CollectionView>& collectionView() const { return m_collectionView; }
    const Json& dataSource() const { return m_dataSource; }
    bool isThreadRunning() const { return m_isThreadRunning; }

private:
    void getCouponPhoto();
    void photosAnswered(const Json* answer);
    void placeList(double top);

    std::shared_ptr<CollectionView> m_collectionView;
    Json m_dataSource = Json::object();
    bool m_isThreadRunning { false };
    VLKeyboard::Registration m_keyboard;
    ObserverToken m_makeViewFrame;
};

}
