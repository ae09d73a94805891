/*
 * Takes a coupon code from a text field, sends it to the server to be bound and shows the outcome.
 * The constructor builds the controls and didMoveToSuperview wires them once; after that, typing
 * and ledger changes both lead to showBusy, which sets the button by the code now in the field.
 * The busy state lives in the ledger under a key made from the code, so the cell keeps no flag of
 * its own.
 */
#include "mall/coupons/AddCouponCell.h"

#include "widgets/CouponNib.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/ToastChannel.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

namespace vorlo {

AddCouponCell::AddCouponCell()
{
    backImage = std::make_shared<ImageView>();
    backImage->setClipsToBounds(true);
    backImage->layer()->setCornerRadius(6);
    textFiled = std::make_shared<TextField>();
    textFiled->setBackgroundColor(Color::whiteColor());
    textFiled->setBorderStyle(TextBorderStyle::RoundedRect);
    textFiled->setPlaceholder("请输入优惠券兑换码");
    textFiled->setFont(Font::systemFont(15));
    textFiled->setReturnKeyType(ReturnKeyType::Done);
    sureButton = std::make_shared<Button>(ButtonType::Custom);
    sureButton->setTitle("绑定", ControlState::Normal);
    sureButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    sureButton->setBackgroundColor(Color::rgb(250, 80, 116));
    sureButton->layer()->setCornerRadius(5);
    contentView()->addSubview(backImage);
    contentView()->addSubview(textFiled);
    contentView()->addSubview(sureButton);
}

std::shared_ptr<AddCouponCell> AddCouponCell::fromNib()
{
    return loadCouponNib<AddCouponCell>(kNibName, [] { return std::make_shared<AddCouponCell>(); });
}

void AddCouponCell::didMoveToSuperview()
{
    CollectionViewCell::didMoveToSuperview();
    // This method can run again whenever the cell moves, so the active observer marks the wiring
    // as done. Without the return the button would gain a second handler and one tap would run
    // sureAction twice.
    if (m_textObserver.isActive())
        return;
    auto self = std::static_pointer_cast<AddCouponCell>(shared_from_this());
    std::weak_ptr<AddCouponCell> weak = self;
    textFiled->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    m_textObserver = NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification,
        [weak](const Notification&) {
            if (auto cell = weak.lock())
                cell->textChanged();
        },
        textFiled.get());
    // The key that changed is ignored: the button is worked out afresh from the field's present
    // code.
    m_bindWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto cell = weak.lock())
            cell->showBusy();
    });
    // Covers a send of this code that was already out before the cell was wired.
    showBusy();
    sureButton->addTarget(
        [weak](Control&) {
            if (auto cell = weak.lock())
                cell->sureAction();
        },
        ControlEvent::TouchUpInside);
}

void AddCouponCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const Rect box = bounds();
    contentView()->setFrame(box);
    backImage->setFrame(box);
    // The controls are 40 high and end 16 above the bottom. In a cell 320 wide the field runs from
    // 16 to 218 and the button from 226 to 304, 8 apart.
    const double y = box.height() - 56;
    textFiled->setFrame({ 16, y, box.width() - 118, 40 });
    sureButton->setFrame({ box.width() - 94, y, 78, 40 });
}

std::string AddCouponCell::bindKey(const std::string& code) { return SendLedger::key("couponBind", code); }

bool AddCouponCell::isBinding() const { return SendLedger::shared().isBusy(bindKey(textFiled->text())); }

// Only the code in the field counts, so typing a different one during a send enables the button
// again.
void AddCouponCell::showBusy() { sureButton->setEnabled(!isBinding()); }

void AddCouponCell::textChanged()
{
    showBusy();
    // A cut never splits a surrogate pair, so the field may keep 11 units after a pasted emoji.
    if (utf16Length(textFiled->text()) <= kCodeLimit)
        return;
    textFiled->setText(utf16Prefix(textFiled->text(), kCodeLimit));
    ToastChannel::show(kTooLong);
}

bool AddCouponCell::textFieldShouldReturn(TextField& field)
{
    NotificationCenter::defaultCenter().post(kMakeViewFrame);
    field.resignFirstResponder();
    return true;
}

void AddCouponCell::sureAction()
{
    NotificationCenter::defaultCenter().post(kMakeViewFrame);
    const std::string code = textFiled->text();
    if (code.empty()) {
        ToastChannel::show(kEmpty);
        return;
    }
    // The ledger gives no ticket while this code's send is still out, so a repeated tap sends
    // nothing.
    auto ticket = SendLedger::shared().start(bindKey(code));
    if (!ticket)
        return;
    showBusy();
    HttpRequestData request;
    request.data["couponCode"] = code;
    // The cell may be gone when the answer comes; the send does not keep it alive.
    std::weak_ptr<AddCouponCell> weak = std::static_pointer_cast<AddCouponCell>(shared_from_this());
    SendLedger::post(*ticket, "app/creditMall/couponBind", request.data, [weak](const Json* answer) {
        if (auto cell = weak.lock())
            cell->bindAnswered(answer);
    });
}

void AddCouponCell::bindAnswered(const Json* answer)
{
    // With no answer, as with a refusal below, the code stays in the field and can be sent again.
    if (!answer)
        return;
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty())
            ToastChannel::show(failInfo);
        return;
    }
    textFiled->setText({});
    PopDialogView::showConfirmDialog({ "提示", kBound, "", "知道了", {} });
}

}
