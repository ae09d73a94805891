// canUseDiscountController: the chooser's page of the coupons usable on the order. The coupon whose
// id the order already carries starts chosen; a tap chooses a coupon (clearing any other) or clears
// the chosen one, and the confirm button hands the chosen id, or 0, to the chooser and closes it.
#pragma once

#include "mall/coupons/DiscountCouponPage.h"
#include "mall/coupons/DiscountDelegates.h"

#include <memory>

namespace vorlo {

class Button;

class canUseDiscountController : public DiscountCouponPage {
public:
    static constexpr const char* kPageName = "可用优惠券";
    static constexpr const char* kEmpty = "暂无可用优惠券";
    static constexpr const char* kNoneChosen = "您未选择任何一张优惠券";

    canUseDiscountController();

    void setCpID(int couponId) { m_cpID = couponId; }
    int cpID() const { return m_cpID; }
    void setDelegate(std::weak_ptr<CanuseDiscountDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void sureAction();

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<Button>& sureButton() const { return m_sureButton; }

protected:
    double tableHeight(double pageHeight) const override { return pageHeight - kBarHeight; }
    const char* emptyText() const override { return kEmpty; }
    void prepare(VLCanUsedCoupon& coupon) override;

private:
    static constexpr double kBarHeight = 64;

    int m_cpID { 0 };
    std::weak_ptr<CanuseDiscountDelegate> m_delegate;
    std::shared_ptr<Button> m_sureButton;
};

}
