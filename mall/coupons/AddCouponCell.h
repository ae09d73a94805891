// AddCouponCell: the hub's tile for binding a coupon by its code (layout "AddCouponCell"): a field
// of at most 12 units and a confirm button that sends "app/creditMall/couponBind". A bound coupon
// shows the card "绑定优惠券成功!" and empties the field; a refusal keeps the text. Return and
// confirm post "MakeViewFrame", which puts the hub's list back in place. A code's bind goes through
// the app's ledger of sends ("couponBind:<code>"): while it is out the confirm is off for that
// code, in this tile and in any tile drawn again.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;

class AddCouponCell : public CollectionViewCell, public TextFieldDelegate {
public:
    static constexpr const char* kNibName = "AddCouponCell";
    static constexpr std::size_t kCodeLimit = 12;
    static constexpr const char* kMakeViewFrame = "MakeViewFrame";
    static constexpr const char* kTooLong = "最多只能输入12个字符";
    static constexpr const char* kEmpty = "优惠券不能为空";
    static constexpr const char* kBound = "绑定优惠券成功!";

    AddCouponCell();
    static std::shared_ptr<AddCouponCell> fromNib();

    // The confirm button's action.
    void sureAction();
    bool textFieldShouldReturn(TextField& field) override;
    // The code in the field is being bound, from this tile or another.
    bool isBinding() const;
    static std::string bindKey(const std::string& code);

    std::shared_ptr<ImageView> backImage;
    std::shared_ptr<TextField> textFiled;
    std::shared_ptr<Button> sureButton;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void textChanged();
    void bindAnswered(const Json* answer);
    void showBusy();

    ObserverToken m_textObserver;
    ObserverToken m_bindWatch;
};

}
