// The cards of the user's coupons, W − 20 by 200 points, with the round logo, the face value in
// whole yuan, the name and "有效期%@至%@":
// - VLCouponViewCell (layout "VLCouponViewCell", reuse "reuse1"): a current coupon, purple for
//   "couponType" 0 and blue for 1, keeping the wrapped use-type text of its coupon;
// - VLHistoryViewCell (layout "VLHistoryViewCell", reuse "history"): a past coupon, grey, stamped
//   "use.png" for "isOverOrUsed" 0 and "use1.png" for 1.
// Any other value leaves the layout's own background or stamp.
#pragma once

#include "mall/coupons/CouponRecords.h"

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class ImageView;
class Label;

class CouponCardCell : public CollectionViewCell {
public:
    static constexpr double kCardHeight = 200;

    CouponCardCell();

    const MyCouponModel& model() const { return m_model; }

    std::shared_ptr<ImageView> logoImage;
    std::shared_ptr<Label> priceLB;
    std::shared_ptr<Label> couponNameLB;
    std::shared_ptr<Label> timeLabel;
    std::shared_ptr<ImageView> backImage;
    std::shared_ptr<ImageView> overdueImage;

protected:
    // The parts both cards show.
    void fillCard(const MyCouponModel& model);
    void layoutSubviews() override;

private:
    MyCouponModel m_model;
};

class VLCouponViewCell : public CouponCardCell {
public:
    static constexpr const char* kNibName = "VLCouponViewCell";
    static constexpr const char* kReuseIdentifier = "reuse1";
    static constexpr const char* kLayoutBackground = "coupon_my_coupon_purple";

    static std::shared_ptr<VLCouponViewCell> fromNib();
    void setModel(const MyCouponModel& model);
    // The wrapped use-type text (",1,3,").
    const std::string& type() const { return m_type; }

private:
    std::string m_type;
};

class VLHistoryViewCell : public CouponCardCell {
public:
    static constexpr const char* kNibName = "VLHistoryViewCell";
    static constexpr const char* kReuseIdentifier = "history";
    static constexpr const char* kLayoutStamp = "use.png";

    static std::shared_ptr<VLHistoryViewCell> fromNib();
    void setModel(const MyCouponModel& model);
};

}
