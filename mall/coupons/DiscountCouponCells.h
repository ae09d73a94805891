// The rows of the coupon chooser's pages, 135 points high: the coupon's card with "¥ %d", its name,
// "使用范围：%@" and "使用期限：%@至%@".
// - canUseDiscountTableViewCell (layout "canUseDiscountTableViewCell", reuse "useDiscount"): a usable
//   coupon with its choose button ("choose_02.png" chosen, "u3645.png" not);
// - NotUseDiscountCell (layout "NotUseDiscountCell", reuse "notCoupon"): an unusable one, greyed.
#pragma once

#include "mall/coupons/CouponRecords.h"

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class DiscountCouponCell : public TableViewCell {
public:
    static constexpr double kRowHeight = 135;

    explicit DiscountCouponCell(std::string reuseIdentifier);

    void setModel(const VLCanUsedCoupon& model);
    const VLCanUsedCoupon& model() const { return m_model; }

    std::shared_ptr<ImageView> discountCouponImg;
    std::shared_ptr<Label> discountPrice;
    std::shared_ptr<Label> discountKind;
    std::shared_ptr<Label> discountScope;
    std::shared_ptr<Label> discountTime;

protected:
    void layoutSubviews() override;
    virtual void modelDidChange() { }

private:
    VLCanUsedCoupon m_model;
};

class canUseDiscountTableViewCell : public DiscountCouponCell {
public:
    static constexpr const char* kNibName = "canUseDiscountTableViewCell";
    static constexpr const char* kReuseIdentifier = "useDiscount";

    canUseDiscountTableViewCell();
    static std::shared_ptr<canUseDiscountTableViewCell> fromNib();

    std::shared_ptr<Button> choseButton;

protected:
    void layoutSubviews() override;
    void modelDidChange() override;
};

class NotUseDiscountCell : public DiscountCouponCell {
public:
    static constexpr const char* kNibName = "NotUseDiscountCell";
    static constexpr const char* kReuseIdentifier = "notCoupon";

    NotUseDiscountCell();
    static std::shared_ptr<NotUseDiscountCell> fromNib();
};

}
