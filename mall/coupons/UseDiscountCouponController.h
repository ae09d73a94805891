// UseDiscountCouponController: "使用优惠券", the coupon chooser a confirm-order screen opens. Two
// pages side by side under a two-segment bar: the coupons usable on the order, where at most one is
// chosen and confirmed, and those of its product type that are not. Confirming hands the chosen id
// (or 0) to the order through UseDiscountDelegate and closes the chooser; the back button hands
// nothing. The right button "使用说明" opens the usage rules.
//
//     auto chooser = std::make_shared<UseDiscountCouponController>();
//     chooser->setAmount(59.9); chooser->setType(3); chooser->setCpID(0); chooser->setDelegate(order);
//     navigation->pushViewController(chooser, true);
#pragma once

#include "core/protocols/UseDiscountDelegate.h"
#include "mall/coupons/DiscountDelegates.h"

#include "widgets/screens/BaseViewController.h"

#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

namespace vorlo {

class NotDiscountCouponController;
class ScrollView;
class SegmentedControl;
class canUseDiscountController;

class UseDiscountCouponController : public BaseViewController,
                                    public CanuseDiscountDelegate,
                                    public NotCanuseDiscountDelegate,
                                    public ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "使用优惠券";
    static constexpr const char* kPageName = "优惠券历史";
    static constexpr double kBarHeight = 50;

    UseDiscountCouponController();
    ~UseDiscountCouponController() override;

    // Read when the view loads.
    void setAmount(double amount) { m_amount = amount; }
    double amount() const { return m_amount; }
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setCpID(int couponId) { m_cpID = couponId; }
    int cpID() const { return m_cpID; }
    void setDelegate(std::weak_ptr<UseDiscountDelegate> delegate) { m_delegate = std::move(delegate); }
    void setCanUseCouponCount(int count) { m_canUseCouponCount = count; }
    int canUseCouponCount() const { return m_canUseCouponCount; }
    void setNotUseCounponCount(int count) { m_notUseCounponCount = count; }
    int notUseCounponCount() const { return m_notUseCounponCount; }
    double disCount() const { return m_disCount; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightButtonClickAction() override;

    // CanuseDiscountDelegate
    void passValue(int couponId) override;
    // NotCanuseDiscountDelegate
    void passCount(double count) override;

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    const std::shared_ptr<canUseDiscountController>& canUseDiscountVC() const { return m_canUseDiscountVC; }
    const std::shared_ptr<NotDiscountCouponController>& NotUseDiscountVC() const { return m_notUseDiscountVC; }
    const std::shared_ptr<SegmentedControl>& segmentControl() const { return m_segmentControl; }
    const std::shared_ptr<View>& lineView() const { return m_lineView; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }

private:
    void addSegmentBar();
    void segmentChanged();
    void setSegmentTitles();

    double m_amount { 0 };
    int m_type { 0 };
    int m_cpID { 0 };
    int m_canUseCouponCount { 0 };
    int m_notUseCounponCount { 0 };
    double m_disCount { 0 };
    std::weak_ptr<UseDiscountDelegate> m_delegate;
    std::shared_ptr<canUseDiscountController> m_canUseDiscountVC;
    std::shared_ptr<NotDiscountCouponController> m_notUseDiscountVC;
    std::shared_ptr<SegmentedControl> m_segmentControl;
    std::shared_ptr<View> m_lineView;
    std::shared_ptr<ScrollView> m_scrollView;
};

}
