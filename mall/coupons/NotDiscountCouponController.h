// NotDiscountCouponController: the chooser's page of the coupons of the order's product type that
// cannot be used on it, view only; it reports their number to the chooser.
#pragma once

#include "mall/coupons/DiscountCouponPage.h"
#include "mall/coupons/DiscountDelegates.h"

#include <memory>

namespace vorlo {

class NotDiscountCouponController : public DiscountCouponPage {
public:
    static constexpr const char* kEmpty = "亲，这里什么都没有哦";

    NotDiscountCouponController();

    void setDelegate(std::weak_ptr<NotCanuseDiscountDelegate> delegate) { m_delegate = std::move(delegate); }

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    const char* emptyText() const override { return kEmpty; }
    void pageTaken() override;

private:
    std::weak_ptr<NotCanuseDiscountDelegate> m_delegate;
};

}
