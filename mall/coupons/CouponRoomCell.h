// CouponRoomCell: a ticket of the coupon hall (layout "CouponRoomCell", 208 points high): the
// description as its title, the round logo, the value, the validity, the coupon's name, the bar of
// the stock taken, the badge of claims left and the claim strip at the right, whose text, colour and
// state follow the claim-state table.
#pragma once

#include "mall/coupons/CouponRecords.h"

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class CustomSlider;
class ImageView;
class Label;

class CouponRoomCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "CouponRoomCell";
    static constexpr double kRowHeight = 208;

    explicit CouponRoomCell(std::string reuseIdentifier = kNibName);

    // The cell of the layout, as awakeFromNib leaves it for the main screen's width.
    static std::shared_ptr<CouponRoomCell> fromNib();
    static std::shared_ptr<CouponRoomCell> build();

    // Fills every element from the record.
    void setModel(const CouponRoomModel& model);
    const CouponRoomModel& model() const { return m_model; }
    int value() const { return m_value; }

    // The title of a description: on a 320-point screen one of 14 units or more shows its first 13
    // and "...".
    static std::string titleText(const std::string& describe, double screenWidth);

    std::shared_ptr<ImageView> backImage;
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<ImageView> logoImage;
    std::shared_ptr<Label> redLabel;
    std::shared_ptr<Label> moneyNumber;
    std::shared_ptr<Label> effectiveLB;
    std::shared_ptr<Label> shoppingLB;
    std::shared_ptr<Button> fatchButton;
    std::shared_ptr<CustomSlider> slider;

private:
    void awakeFromNib();

    CouponRoomModel m_model;
    int m_value { 0 };
};

}
