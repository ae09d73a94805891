// The three order details.
#include "orders/details/VLOrderDetailViewController.h"
#include "orders/details/VLProductRecordDetailController.h"
#include "orders/details/VLRecordDetailViewController.h"

#include "orders/OrdersText.h"
#include "orders/records/OrderCells.h"
#include "orders/records/OrderRecord.h"

#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

using OrderRecord::Kind;

// Compares whole texts: statuses are told apart by their displayed wording, so a status worded
// differently matches none of the list.
bool isOneOf(const std::string& status, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        if (status == text)
            return true;
    return false;
}

// A status that is neither awaiting shipment nor being paid keeps the label's grey and its right
// alignment. The left alignment clears the right end of the row, where the base puts the
// countdown.
void showStatus(Label& label, const std::string& status, bool pinkWhilePaying)
{
    label.setText(status);
    if (status == OrderRecord::kAwaitingShipment)
        label.setTextColor(OrderRecord::kPink);
    if (pinkWhilePaying) {
        label.setTextColor(OrderRecord::kPink);
        label.setTextAlignment(TextAlignment::Left);
    }
}

// The key of the money differs by caller: the score mall pays the record's "price", the time album
// its "amount". The value is passed on as the record holds it, without conversion.
Json payArgs(const Json& record, const char* moneyKey, int orderType)
{
    return { { "orderId", json::member(record, "orderId") }, { "productName", json::text(record, "productName") },
        { "payMoney", json::member(record, moneyKey) }, { "orderType", orderType } };
}

}

// ---- score mall

VLOrderDetailViewController::VLOrderDetailViewController(Json orderInfo)
    : OrderDetailScreen(std::move(orderInfo), "积分商城订单详情")
{
}

// Lottery and rush-buy orders use the product block, others the exchange block. The choice reaches
// further than looks: the base finds the status label by it, and showsCountdownLabel reads it.
void VLOrderDetailViewController::initViews()
{
    const Json& order = record();
    const int buy = OrderRecord::buyType(order);
    const std::string status = OrderRecord::status(order);
    if (buy == OrderRecord::kLottery || buy == OrderRecord::kRushBuy) {
        productView->setHidden(false);
        recordBigName->setHidden(true);
        recordKind->setText(buy == OrderRecord::kLottery ? "抽奖" : "秒杀");
        // Half of the badge's 18 points of height, which makes its ends round.
        recordKind->layer()->setCornerRadius(9);
        recordKind->setClipsToBounds(true);
        recordPrice->setText(buy == OrderRecord::kLottery ? format("%d积分", json::integerValue(order, "payScore"))
                                                          : format("%.2f元", json::doubleValue(order, "price")));
        // Moves the name beside the badge, which ends at 105 + 36 = 141, and keeps 15 points free
        // at the right: 147 + (w - 162) = w - 15.
        recordName->setFrame({ 147, 15, Screen::main().size().width - 162, 22 });
        recordName->setText(json::text(order, "productName"));
        showOrderPicture(*recordLogo, order);
        showStatus(*statusButton, status, isOneOf(status, { OrderRecord::kAwaitingPayment, OrderRecord::kAwaitingCompletion }));
        return;
    }
    exchangeProView->setHidden(false);
    exRecordName->setText(json::text(order, "productName"));
    showOrderPicture(*exRecordLogo, order);
    exRecordPrice->setText(OrderRecord::scoreAndMoneyText(json::integerValue(order, "payScore"), json::doubleValue(order, "price")));
    // Never styled as being paid, because the exchange block has no countdown label to make room
    // for.
    showStatus(*exStatusButton, status, false);
}

bool VLOrderDetailViewController::isPendingOrder() const { return OrderRecord::isPending(record(), Kind::ScoreMall); }

// Valid only once initViews has run, as both blocks are hidden before that.
bool VLOrderDetailViewController::showsCountdownLabel() const { return !productView->isHidden(); }

// The record's score and price choose the form, while the money shown comes from the detail. With
// an amount of 1250, a price without score gives "12.50元", or "0元" while unpaid or closed; 500
// points with a price give "500积分+12.50元"; 500 points without one give "500积分".
std::string VLOrderDetailViewController::paidAmountText(const Json& detail) const
{
    const long long score = json::integerValue(record(), "payScore");
    const double price = json::doubleValue(record(), "price");
    if (score == 0 && price != 0) {
        if (isOneOf(OrderRecord::status(record()), { OrderRecord::kAwaitingPayment, OrderRecord::kClosed }))
            return "0元";
        return format("%.2f元", amountOf(detail));
    }
    if (price == 0)
        return format("%d积分", score);
    return format("%d积分+%.2f元", score, amountOf(detail));
}

// A lottery order that is not yet completed, shipped, closed or awaiting shipment still has to be
// completed by the user, so the button says that and cancelling is not offered. The base calls
// this on each detail, but the buttons are seen only on a pending order.
void VLOrderDetailViewController::setUpButtons()
{
    const bool completes = OrderRecord::buyType(record()) == OrderRecord::kLottery
        && !isOneOf(OrderRecord::status(record()), { OrderRecord::kCompleted, OrderRecord::kShipped, OrderRecord::kClosed, OrderRecord::kAwaitingShipment });
    goToPayBtn->setTitle(completes ? "去完成" : "去支付", ControlState::Normal);
    cancelBtn->setHidden(completes);
}

void VLOrderDetailViewController::goToPay()
{
    // Must split by the same buy type as setUpButtons: a lottery order goes to the order check,
    // the others straight to payment.
    if (OrderRecord::buyType(record()) == OrderRecord::kLottery)
        AppSeams::shared().screens.push(*this, "CheckOrderViewController", Json { { "orderId", json::member(record(), "orderId") }, { "orderType", 1 } });
    else
        AppSeams::shared().screens.push(*this, "ChargeViewController", payArgs(record(), "price", 1));
}

void VLOrderDetailViewController::tellCancelled()
{
    // The delegate is held weakly; if the opener has gone, nothing is handed back.
    if (auto delegate = m_delegate.lock())
        delegate->passValue(orderID());
}

// ---- time album

VLRecordDetailViewController::VLRecordDetailViewController(Json recordInfo)
    : OrderDetailScreen(std::move(recordInfo), "时光相册订单详情")
{
}

void VLRecordDetailViewController::initViews()
{
    const Json& order = record();
    productView->setHidden(false);
    // The badge would cover the start of the big name, which lies in the same place.
    recordKind->setHidden(true);
    recordBigName->setText("时光相册");
    recordName->setText(json::text(order, "productName"));
    recordPrice->setText(format("%.2f元", json::doubleValue(order, "price")));
    orderCount->setText("X" + json::text(order, "num"));
    showOrderPicture(*recordLogo, order);
    const std::string status = OrderRecord::status(order);
    showStatus(*statusButton, status, status == OrderRecord::kAwaitingPayment);
}

bool VLRecordDetailViewController::isPendingOrder() const { return OrderRecord::isPending(record(), Kind::TimeAlbum); }

// The detail's amount counts as paid only once the order has left the awaiting-payment status and
// was not closed; until then the text is "0元".
std::string VLRecordDetailViewController::paidAmountText(const Json& detail) const
{
    if (isOneOf(OrderRecord::status(record()), { OrderRecord::kAwaitingPayment, OrderRecord::kClosed }))
        return "0元";
    return format("%.2f元", amountOf(detail));
}

// The company and number are filled in by the base in any case; this decides whether their block
// is seen.
bool VLRecordDetailViewController::showsExpress() const
{
    return isOneOf(OrderRecord::status(record()), { OrderRecord::kCompleted, OrderRecord::kShipped });
}

void VLRecordDetailViewController::goToPay() { AppSeams::shared().screens.push(*this, "ChargeViewController", payArgs(record(), "amount", 3)); }

void VLRecordDetailViewController::tellCancelled()
{
    if (auto delegate = m_delegate.lock())
        delegate->passValue(orderID());
}

// ---- services

VLProductRecordDetailController::VLProductRecordDetailController(Json recordInfo)
    : OrderDetailScreen(std::move(recordInfo), "在线视频和定制相册订单详情")
{
}

bool VLProductRecordDetailController::isVideo() const { return OrderRecord::kind(record()) == static_cast<int>(Kind::OnlineVideo); }

void VLProductRecordDetailController::initViews()
{
    const Json& order = record();
    productView->setHidden(false);
    recordKind->setHidden(true);
    recordBigName->setText(isVideo() ? "在线视频" : "定制相册");
    const std::string name = json::text(order, "productName");
    // A video order shows its months text as it is, an album its number of photos: a photoNum of
    // 20 gives "（20张）".
    const std::string bracket = isVideo() ? "（" + json::text(order, "months") + "）" : "（" + json::text(order, "photoNum") + "张）";
    recordName->setTextColor(Color::rgb(136, 136, 136));
    // The length is counted in UTF-16 units, not in bytes of the string: a name of two Chinese
    // characters counts 2, where its UTF-8 bytes would be 6. The name turns black and the bracket
    // keeps the grey set above.
    OrdersText::showWithColouredPrefix(*recordName, name + bracket, utf16Length(name), Color::black());
    recordPrice->setText(format("%.2f元", json::doubleValue(order, "price")));
    statusButton->setText(OrderRecord::status(order));
    recordLogo->setImage(Image::imageNamed(isVideo() ? "video-order-logo.png" : "album-order-logo.png"));
    // Goes by the same test as showsPeriod, so the period block is visible exactly when the base
    // fills in its dates.
    buyTimeView->setHidden(!isVideo());
}

std::string VLProductRecordDetailController::paidAmountText(const Json& detail) const { return format("%.2f元", amountOf(detail)); }

bool VLProductRecordDetailController::showsExpress() const
{
    // An online video has nothing to ship, so its express block stays hidden even when the order
    // is completed.
    return !isVideo() && isOneOf(OrderRecord::status(record()), { OrderRecord::kCompleted, OrderRecord::kShipped });
}

bool VLProductRecordDetailController::showsPeriod() const { return isVideo(); }

}
