/*
 * Shows and confirms an order for a time album or a mall product that was won, rush-bought or
 * exchanged. viewDidLoad asks for the order's detail or the default address; the answer builds the
 * layout with initUiView and then fills m_addrDic, without which a confirm is refused. Albums,
 * rush buys and won prizes take a SendLedger ticket here, while an exchange is handed to the
 * pay-password screens. orderSendEnded hears sends end by key and keeps the product order made
 * together with what it was made from. A later confirm compares that with shownOrder to choose
 * between paying and ordering again.
 */
#include "orders/confirm/CheckOrderViewController.h"

#include "core/requests/AddressManageService.h"
#include "orders/OrderRequest.h"
#include "orders/OrdersText.h"
#include "orders/payment/ChargeViewController.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/screens/ScreenRoles.h"

#include "core/upload/VLOssTool.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/cells/GiftCell.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* tooMany = "超过最大数量限制";
constexpr double addressHeight = 80;
constexpr double tipHeight = 80;

// Tells apart the two requests that share postConfirm and confirmAnswered: saving a won prize's
// address and creating a rush-buy order.
enum ConfirmKind { SaveAddress, CreateRush };

std::shared_ptr<Label> plainLabel(const Rect& frame, double size, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    return label;
}

// Creates the views into the owner's members but returns a root with none of them attached. They
// stay alive through those members until initUiView places them, which can then be done more than
// once.
Nib::Objects buildCheckOrder(CheckOrderViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(UITool::mainGrayColor());

    owner.checkView = std::make_shared<View>(Rect { 0, 0, w, 60 });
    owner.checkView->setBackgroundColor(Color::whiteColor());
    auto due = plainLabel({ 15, 0, 50, 60 }, 15, Color::rgb(51, 51, 51));
    due->setText("合计：");
    owner.orderScore = plainLabel({ 62, 0, w - 190, 60 }, 16, UITool::mainRedColor());
    owner.checkButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 120, 12, 105, 36 });
    owner.checkButton->setBackgroundColor(UITool::mainRedColor());
    owner.checkButton->setTitle("确认订单", ControlState::Normal);
    owner.checkButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    owner.checkButton->addTarget(&owner, &CheckOrderViewController::checkButtonClickAction, ControlEvent::TouchUpInside);
    for (const auto& view : { std::static_pointer_cast<View>(due), std::static_pointer_cast<View>(owner.orderScore),
             std::static_pointer_cast<View>(owner.checkButton) })
        owner.checkView->addSubview(view);

    owner.userAddressView = std::make_shared<View>(Rect { 0, 0, w, addressHeight });
    owner.userAddressView->setBackgroundColor(Color::whiteColor());
    owner.userInfo = plainLabel({ 15, 12, w - 45, 24 }, 15, Color::rgb(51, 51, 51));
    owner.userAddress = plainLabel({ 15, 38, w - 45, 36 }, 13, Color::rgb(102, 102, 102));
    owner.userAddress->setNumberOfLines(2);
    // The button covers the whole block and is added last, so a tap anywhere on the address opens
    // the choice.
    owner.userAddressButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, w, addressHeight });
    owner.userAddressButton->setTag(0);
    // The owner holds the button, and the button holds this lambda; capturing the owner by
    // reference avoids a cycle that would keep the screen alive.
    owner.userAddressButton->addTarget([&owner](Control& sender) { owner.userAddressClickAction(sender.tag()); }, ControlEvent::TouchUpInside);
    for (const auto& view : { std::static_pointer_cast<View>(owner.userInfo), std::static_pointer_cast<View>(owner.userAddress),
             std::static_pointer_cast<View>(owner.userAddressButton) })
        owner.userAddressView->addSubview(view);

    owner.noAddressTipView = std::make_shared<View>(Rect { 0, 0, w, tipHeight });
    owner.noAddressTipView->setBackgroundColor(Color::whiteColor());
    auto tip = plainLabel({ 15, 0, w - 30, tipHeight }, 15, Color::rgb(102, 102, 102));
    tip->setTextAlignment(TextAlignment::Center);
    tip->setText("您还没有收货地址，点击添加");
    owner.noAddressTipButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, w, tipHeight });
    // userAddressClickAction reads the tag: 1 opens the form for a new address, 0 the list of
    // existing ones.
    owner.noAddressTipButton->setTag(1);
    owner.noAddressTipButton->addTarget([&owner](Control& sender) { owner.userAddressClickAction(sender.tag()); }, ControlEvent::TouchUpInside);
    owner.noAddressTipView->addSubview(tip);
    owner.noAddressTipView->addSubview(owner.noAddressTipButton);

    owner.timeAlbumOrderBottomView = std::make_shared<View>(Rect { 0, 0, w, CheckOrderViewController::kTimeAlbumBlockHeight });
    owner.timeAlbumOrderBottomView->setBackgroundColor(UITool::mainGrayColor());
    auto countRow = std::make_shared<View>(Rect { 0, 10, w, 55 });
    countRow->setBackgroundColor(Color::whiteColor());
    auto countTitle = plainLabel({ 15, 0, 100, 55 }, 15, Color::rgb(51, 51, 51));
    countTitle->setText("购买数量");
    owner.minusButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 135, 12, 32, 31 });
    owner.minusButton->setTitle("－", ControlState::Normal);
    owner.minusButton->setTitleColor(Color::rgb(51, 51, 51), ControlState::Normal);
    // Both buttons share one handler, amountButtonClickAction, where tag 0 counts down and any
    // other tag counts up.
    owner.minusButton->setTag(0);
    owner.amountTextField = std::make_shared<TextField>(Rect { w - 103, 12, 56, 31 });
    owner.amountTextField->setTextAlignment(TextAlignment::Center);
    owner.amountTextField->setKeyboardType(KeyboardType::NumberPad);
    owner.amountTextField->setText("1");
    owner.plusButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 47, 12, 32, 31 });
    owner.plusButton->setTitle("＋", ControlState::Normal);
    owner.plusButton->setTitleColor(Color::rgb(51, 51, 51), ControlState::Normal);
    owner.plusButton->setTag(1);
    for (const auto& button : { owner.minusButton, owner.plusButton })
        button->addTarget([&owner](Control& sender) { owner.amountButtonClickAction(sender.tag()); }, ControlEvent::TouchUpInside);
    for (const auto& view : { std::static_pointer_cast<View>(countTitle), std::static_pointer_cast<View>(owner.minusButton),
             std::static_pointer_cast<View>(owner.amountTextField), std::static_pointer_cast<View>(owner.plusButton) })
        countRow->addSubview(view);
    // The count row ends at 65 and the tip starts at 135; initUiView puts the coupon line at 75,
    // in the space between.
    owner.tipLabel = plainLabel({ 15, 135, w - 30, 120 }, 13, Color::rgb(128, 128, 128));
    owner.tipLabel->setNumberOfLines(0);
    owner.tipLabel->setText("温馨提示：\n1. 时光相册为定制印刷商品，下单后不支持退换；\n2. 订单支付成功后将在7个工作日内发货；\n3. 每个订单最多可购买999本。");
    owner.timeAlbumOrderBottomView->addSubview(countRow);
    owner.timeAlbumOrderBottomView->addSubview(owner.tipLabel);
    return { root };
}

// Called in the constructors' initialiser lists, so that the builder is registered before the base
// class receives the name.
std::string checkOrderNibName()
{
    if (!Nib::exists(CheckOrderViewController::kNibName))
        Nib::registerBuilder<CheckOrderViewController>(CheckOrderViewController::kNibName, &buildCheckOrder);
    return CheckOrderViewController::kNibName;
}

int couponTypeOfOrder(int orderType) { return orderType == CheckOrderViewController::TimeAlbumOrder ? 3 : 4; }

// The integer of a quantity text (its leading digits), 0 for none.
long long quantityOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}

// A giftInfo that is not an object is replaced by an empty one, so later lookups and the copy made
// in exchangeOrder have an object to work on. With no order id given, viewDidLoad starts from the
// default address.
CheckOrderViewController::CheckOrderViewController(Json giftInfo, int productType, bool needMoney)
    : BaseViewController(checkOrderNibName())
    , m_orderType(ScoreMallOrder)
    , m_productType(productType)
    , m_needMoney(needMoney)
    , m_giftInfoDic(giftInfo.is_object() ? std::move(giftInfo) : Json::object())
    , m_coupons(couponTypeOfOrder(ScoreMallOrder))
{
}

CheckOrderViewController::CheckOrderViewController(std::shared_ptr<VLTimeAlbumOrder> order)
    : BaseViewController(checkOrderNibName())
    , m_orderType(TimeAlbumOrder)
    , m_needMoney(true)
    , m_timeAlbumOrder(std::move(order))
    , m_coupons(couponTypeOfOrder(TimeAlbumOrder))
{
    // Pages uploaded for an order neither made nor on its way are sent afresh (the designer may
    // have drawn them again).
    if (m_timeAlbumOrder && !m_timeAlbumOrder->isOrderedOrSending())
        m_timeAlbumOrder->uploadComplete = false;
}

// The product's data and type are not known yet; orderInfoAnswered fills them from the order's
// detail before the layout is built.
CheckOrderViewController::CheckOrderViewController(Json orderId, int orderType)
    : BaseViewController(checkOrderNibName())
    , m_orderType(orderType)
    , m_needMoney(orderType == TimeAlbumOrder)
    , m_orderId(std::move(orderId))
    , m_coupons(couponTypeOfOrder(orderType))
{
}

CheckOrderViewController::~CheckOrderViewController()
{
    if (m_loading)
        m_loading->stop();
    // Left while the pages go up: the upload stops and the album may be confirmed again.
    if (m_albumTicket && m_ossTool) {
        // The delegate goes first, so that cancelling cannot call back into an object being
        // destroyed. The condition holds only before the creation has taken the ticket; a creation
        // already sent is left to finish.
        m_ossTool->setDelegate(nullptr);
        m_ossTool->cancelUpload();
    }
    endAlbumSend();
    // The overlay lies in the window and would otherwise stay on the display after its screen.
    for (const auto& view : overlayViews())
        if (view)
            view->removeFromSuperview();
}

// Needs an object already owned by a shared_ptr, so it cannot be used from the constructors or the
// destructor.
std::shared_ptr<CheckOrderViewController> CheckOrderViewController::self()
{
    return std::static_pointer_cast<CheckOrderViewController>(shared_from_this());
}

void CheckOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    std::weak_ptr<CheckOrderViewController> weak = self();
    // Coupons matter only where money is paid. Their list may arrive before or after the layout:
    // refreshCoupons does nothing until there is one, and couponsAnswered calls it again then.
    if (m_needMoney)
        m_coupons.getAllCoupon(weak, &CheckOrderViewController::couponsAnswered);
    titleLabel()->setText(OrdersText::local("kVorloTitleStringCheckOrder"));
    m_addressService = std::make_shared<AddressManageService>(std::static_pointer_cast<BaseServiceDelegate>(self()));
    // This observer has to be the first in m_observers: addTimeAlbumOrderBottomView takes a size
    // below 2 to mean that its own has not been added yet.
    m_observers.push_back(NotificationCenter::defaultCenter().addObserver(Keyboard::WillHideNotification, [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->handleTextFieldChange();
    }));
    // Registered for the ledger's sends in general; orderSendEnded picks out its own by key.
    m_sendsWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        if (auto screen = weak.lock())
            screen->orderSendEnded(key, answer);
    });
    if (!json::isNull(m_orderId))
        getOrderInfo();
    else
        getDefaultAddressData();
}

// Two screens confirming the same thing arrive at the same key, which is how one sees the other's
// send. A won prize is keyed by its order id, taken from the screen's own id first and from the
// product data otherwise. Rush buys and exchanges are keyed by product, so the two share a key for
// one product.
std::string CheckOrderViewController::orderSendKey() const
{
    if (isTimeAlbum())
        return m_timeAlbumOrder->sendKey();
    if (m_productType == Lottery)
        return SendLedger::key("saveOrderAddress", json::isNull(m_orderId) ? json::member(m_giftInfoDic, "orderId") : m_orderId);
    return SendLedger::key("orderCreate", json::member(m_giftInfoDic, "productId"));
}

// Asks the ledger and not a flag of this screen, so a send started elsewhere under the same key
// counts as well.
bool CheckOrderViewController::isThreadRunning() const
{
    return SendLedger::shared().isBusy(orderSendKey());
}

void CheckOrderViewController::orderSendEnded(const std::string& key, const Json& answer)
{
    if (key != orderSendKey())
        return;
    // Comes before the tests below, so the button is usable again after a failed or refused send
    // too.
    if (checkButton)
        checkButton->setEnabled(true);
    // The album's answer is recorded into its order by the send itself.
    if (isTimeAlbum())
        return;
    // The order this confirmation sent exists, whether or not the screen that sent it is still
    // there: a later confirm goes on to its payment, or to its result, instead of making another.
    const bool sentHere = m_productType == RushBuy || m_sentOrder.is_object();
    // A rush buy is recorded whoever sent it, an exchange only if this screen prepared one in
    // dealExchangeOrder. A won prize merely has its address saved, so there is no new order to
    // remember, and an unsuccessful answer leaves the state as it was.
    if (!sentHere || m_productType == Lottery || !answer.is_object() || !ResponseEnvelope::hasSuccessResult(answer))
        return;
    // An exchange can need money and still have none due: when a coupon has brought partOfpay down
    // to 0, it counts as done and no payment is kept for it.
    const bool moneyDue = m_productType == RushBuy
        || (json::boolValue(m_sentOrder, "needMoney") && json::doubleValue(m_sentOrder, "partOfpay") > 0);
    // A rush buy of this product confirmed on another confirmation that has gone was made from
    // what that one showed: this one holds it made from what it shows itself.
    m_madeFrom = m_sentOrder.is_object() ? m_sentOrder : shownOrder();
    if (!moneyDue) {
        m_exchangeDone = true;
        return;
    }
    m_createdOrderId = json::member(answer, "resultInfo");
    // For an exchange the sum comes from the order as sent, not from what the screen shows by now,
    // so a coupon changed in the meantime does not alter the payment.
    m_createdPayMoney = m_productType == RushBuy ? json::member(m_giftInfoDic, "rushPrice") : json::member(m_sentOrder, "partOfpay");
}

// The answer arrives in dataComplete or dataFailed under defaultTag.
void CheckOrderViewController::getDefaultAddressData()
{
    auto user = UserInfo::sharedUserInfo();
    m_addressService->queryDefaultAddress(OrdersText::deviceDigest(), user->account, user->userId, user->userType, 0);
}

void CheckOrderViewController::getOrderInfo()
{
    HttpRequestData request;
    request.data["orderId"] = m_orderId;
    request.data["type"] = m_orderType;
    OrderRequest::post(self(), "app/creditMall/myOrderDetail", request.data,
        [](CheckOrderViewController& screen, const Json* answer) { screen.orderInfoAnswered(answer); });
}

void CheckOrderViewController::orderInfoAnswered(const Json* answer)
{
    if (hasBeenLeft())
        return;
    if (!answer) {
        ToastChannel::show(OrdersText::networkFailure);
        return;
    }
    const Json& detail = json::member(*answer, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(*answer) || !detail.is_object()) {
        ToastChannel::show(ResponseEnvelope::refusalText(*answer, OrdersText::networkFailure));
        return;
    }
    if (m_orderType != ScoreMallOrder)
        return;
    // Data and type are set before initUiView, which chooses the price text and the coupon line by
    // them.
    m_giftInfoDic = detail;
    m_productType = json::intValue(detail, "buyType");
    // An order without an address takes the default one. dataComplete builds the layout in that
    // case, so it is not built here.
    if (json::isNull(json::member(detail, "addressId"))) {
        getDefaultAddressData();
        return;
    }
    // The layout has to come first, because initUiView clears m_addrDic and shows the no-address
    // tip again.
    initUiView();
    // The order stores its address as one text; isFullAddress makes initDefaultAddressInfo show it
    // as it is and not look for province, city, county and street.
    initDefaultAddressInfo({ { "id", json::member(detail, "addressId") }, { "name", json::text(detail, "receiverName") },
        { "phone", json::text(detail, "receiverPhone") }, { "address", json::text(detail, "receiverAddress") }, { "isFullAddress", true } });
}

void CheckOrderViewController::dataComplete(const Json& result, int tag)
{
    if (tag != AddressManageService::defaultTag || hasBeenLeft())
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, OrdersText::networkFailure));
        return;
    }
    // The layout is built even if no address follows, so that the user can add one from the tip.
    initUiView();
    const Json& list = json::member(result, "resultInfo");
    // An empty or missing list gives a null value, which the reference keeps alive until the
    // method ends. The tip then stays visible and a confirm is refused for want of an address.
    const Json& first = list.is_array() && !list.empty() ? list[0] : Json();
    if (first.is_object())
        initDefaultAddressInfo(first);
}

void CheckOrderViewController::dataFailed(const Json&, int tag)
{
    if (tag != AddressManageService::defaultTag)
        return;
    endBusy();
    if (!hasBeenLeft())
        ToastChannel::show(OrdersText::networkFailure);
}

// ---- Layout ----

void CheckOrderViewController::initUiView()
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    // The layout can be built again after a chosen address was lost. The old scroll view is
    // dropped, while the blocks made by buildCheckOrder are moved into the new one.
    if (m_scrollView)
        m_scrollView->removeFromSuperview();
    checkView->removeFromSuperview();
    // Each layout starts without an address; callers fill it in afterwards, never before.
    m_addrDic = nullptr;

    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - 64 });
    m_scrollView->setBackgroundColor(UITool::mainGrayColor());
    view()->addSubview(m_scrollView);
    // On a screen 667 high the bar runs from 543 to 603, which is where the scroll view ends, so
    // it lies over that view's last 60 points.
    checkView->setFrame({ 0, screen.height - 60 - 44 - 20, w, 60 });
    checkButton->layer()->setCornerRadius(15);
    checkButton->setClipsToBounds(true);
    view()->addSubview(checkView);
    userAddressView->setFrame({ 0, 0, w, addressHeight });
    noAddressTipView->setFrame({ 0, 0, w, tipHeight });
    // The tip has the same place and height as the address block and is added after it, so it
    // covers the block until an address is known.
    noAddressTipView->setHidden(false);
    m_scrollView->addSubview(userAddressView);
    m_scrollView->addSubview(noAddressTipView);

    // The product row sits under the address block, kProductRowHeight high.
    const double rowBottom = addressHeight + 10 + kProductRowHeight;
    std::weak_ptr<CheckOrderViewController> weak = self();
    auto openChooser = [weak] {
        if (auto screen = weak.lock())
            screen->useDiscount();
    };
    const Json& info = m_giftInfoDic;
    if (isTimeAlbum()) {
        // Starts from the price of one copy; showCount multiplies it when the quantity changes.
        m_payMoneyAmount = m_timeAlbumOrder->productPrice;
        m_priceText = format("%.2f元", m_timeAlbumOrder->productPrice);
        addTimeAlbumOrderBottomView(rowBottom);
        m_coupons.build({ 0, 75, w, CouponLine::kHeight }, openChooser);
        timeAlbumOrderBottomView->addSubview(m_coupons.couponView());
        refreshCoupons();
    } else if (m_productType == Lottery) {
        // A won prize costs nothing and has no coupon line.
        m_priceText = "0积分";
    } else if (m_productType == RushBuy) {
        const Json& rush = json::member(info, "rushPrice");
        // A missing rush price is shown as 0.
        m_priceText = format("%@元", json::isNull(rush) ? std::string("0") : json::text(rush));
    } else if (m_needMoney) {
        // Only the money part goes into m_payMoneyAmount, since coupons reduce that part alone.
        // With partOfScore 500 and partOfpay "12.5" the text reads "500积分+12.5元".
        m_payMoneyAmount = json::doubleValue(info, "partOfpay");
        m_priceText = format("%d积分+%@元", json::integerValue(info, "partOfScore"), json::text(info, "partOfpay"));
        m_coupons.build({ 0, rowBottom + 10, w, CouponLine::kHeight }, openChooser);
        m_scrollView->addSubview(m_coupons.couponView());
        m_scrollView->setContentSize({ w, rowBottom + 10 + CouponLine::kHeight + 20 });
        refreshCoupons();
    } else {
        m_priceText = format("%d积分", json::integerValue(info, "pureScore"));
    }
    // Comes after the branches because the row shows the m_priceText they have set.
    addProductRow(addressHeight + 10);
    // The branches with a coupon line have already set a taller content size, which this one must
    // not overwrite.
    if (!isTimeAlbum() && !m_coupons.couponView())
        m_scrollView->setContentSize({ w, rowBottom + 20 });
    orderScore->setText(m_priceText);
    // Created with the first layout only: a second pass would add another tap recogniser, and each
    // tap would then be handled twice.
    if (!m_loading) {
        m_loading = ActivityView::initWithShow(false);
        m_loading->setFrame({ 0, 64, w, screen.height - 64 });
        view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->tapGesture();
        }));
    }
}

void CheckOrderViewController::addProductRow(double top)
{
    const double w = Screen::main().size().width;
    m_productRow = GiftCell::fromNib();
    m_productRow->setFrame({ 0, top, w, kProductRowHeight });
    m_productRow->contentView()->setFrame(m_productRow->bounds());
    GiftCell& row = *m_productRow;
    const Json& info = m_giftInfoDic;
    std::string name;
    Json picture;
    if (isTimeAlbum()) {
        name = m_timeAlbumOrder->productName;
        picture = m_timeAlbumOrder->productThumbnail;
        row.score->setTextColor(Color::black());
    } else {
        // Product data from different sources name the product differently. "name" wins whenever
        // the key is present, even with an empty text.
        name = info.contains("name") ? json::text(info, "name") : json::text(info, "productName");
        picture = json::member(info, "thumbnail");
    }
    row.title->setText(name);
    row.pic->setImageWithURL(UserInfo::getImgUrl(picture), Image::imageNamed("default-image-small"));
    row.score->setText(m_priceText);
    const bool tagged = !isTimeAlbum() && (m_productType == Lottery || m_productType == RushBuy);
    row.tagLabel->setHidden(!tagged);
    if (tagged)
        row.tagLabel->setText(m_productType == Lottery ? "抽奖" : "秒杀");
    // A tagged row's title follows the tag and runs to 8 pt from the right edge; an untagged one
    // starts where the tag would be and is the width less 100 pt.
    const Rect title = row.title->frame();
    const double left = tagged ? title.x() : row.tagLabel->frame().x();
    // At a width of 375, an untagged title is 275 wide; a tagged one starting at 120 gets 375 -
    // 120 - 8 = 247.
    row.title->setFrame({ left, title.y(), tagged ? w - left - 8 : w - 100, title.height() });
    m_scrollView->addSubview(m_productRow);
}

void CheckOrderViewController::addTimeAlbumOrderBottomView(double top)
{
    const double w = Screen::main().size().width;
    timeAlbumOrderBottomView->setFrame({ 0, top, w, kTimeAlbumBlockHeight });
    amountTextField->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self()));
    amountTextField->layer()->setBorderWidth(1);
    amountTextField->layer()->setBorderColor(UITool::mainGrayColor());
    OrdersText::spaceLines(*tipLabel, 1, 1.2);
    m_scrollView->addSubview(timeAlbumOrderBottomView);
    // The confirm bar covers the last 60 points of the scroll view, so the extra 100 lets the end
    // of the block be scrolled clear of it.
    m_scrollView->setContentSize({ w, top + kTimeAlbumBlockHeight + 100 });
    std::weak_ptr<CheckOrderViewController> weak = self();
    // The keyboard observer is already in the list, so a second layout finds two entries and adds
    // nothing.
    if (m_observers.size() < 2)
        m_observers.push_back(NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification, [weak](const Notification& note) {
            auto screen = weak.lock();
            // The notification comes from other text fields as well; only this screen's quantity
            // field counts.
            if (!screen || note.sender != screen->amountTextField.get())
                return;
            // A number pasted or typed past the limit is cut back at once. The amount is not
            // updated here but in handleTextFieldChange, when editing ends.
            if (quantityOf(screen->amountTextField->text()) > kMaxCount) {
                ToastChannel::show(tooMany);
                screen->amountTextField->setText(std::to_string(kMaxCount));
            }
        }));
}

void CheckOrderViewController::initDefaultAddressInfo(const Json& address)
{
    m_addrDic = address;
    noAddressTipView->setHidden(true);
    userInfo->setText(format("收货人：%@   %@", json::text(address, "name"), json::text(address, "phone")));
    // Only the address assembled from parts gets the "收货地址：" prefix, which submitTimeAlbumOrder
    // takes off again for the album's order.
    if (json::boolValue(address, "isFullAddress"))
        userAddress->setText(json::text(address, "address"));
    else
        userAddress->setText(format("收货地址：%@%@%@%@", json::text(address, "province"), json::text(address, "city"),
            json::text(address, "county"), json::text(address, "street")));
}

// Receives the address from the screens opened by userAddressClickAction. An object replaces the
// current address directly, without a new layout; anything else means there is no usable choice.
void CheckOrderViewController::putTransferData(const Json& data, int)
{
    if (!data.is_object()) {
        // The chosen address was lost: the whole layout comes again from the default address.
        if (m_scrollView)
            m_scrollView->removeFromSuperview();
        m_scrollView = nullptr;
        checkView->removeFromSuperview();
        // Until the default address has been answered, the empty value keeps a confirm from going
        // out with the lost one.
        m_addrDic = nullptr;
        getDefaultAddressData();
        return;
    }
    m_addrDic = data;
    noAddressTipView->setHidden(true);
    userInfo->setText(format("%@   %@", json::text(data, "name"), json::text(data, "phone")));
    userAddress->setText(format("%@%@%@%@", json::text(data, "province"), json::text(data, "city"), json::text(data, "county"),
        json::text(data, "street")));
}

void CheckOrderViewController::userAddressClickAction(int tag)
{
    // The pushed screen gets a weak reference to return its choice through, so it does not keep
    // this one alive.
    std::weak_ptr<CommonTransferDataBackDelegate> opener = self();
    if (tag != 0) {
        ScreenArgs args(Json { { "actionType", 1 } });
        args.setOpener<CommonTransferDataBackDelegate>(opener);
        AppSeams::shared().screens.push(*this, "AddAndEditAddressViewController", args, true);
        return;
    }
    // Tells the list which address is in use at present; the id is null if there is none.
    ScreenArgs args(Json { { "selectAddressId", json::member(m_addrDic, "id") } });
    args.setOpener<CommonTransferDataBackDelegate>(opener);
    AppSeams::shared().screens.push(*this, "AddressListViewController", args, true);
}

// ---- Quantity and coupons ----

void CheckOrderViewController::showCount(long long count)
{
    // Sets amount, total, field and m_shownCount together, which is what lets commitTypedCount
    // detect text not yet counted. It needs an album order and a count already within limits. At a
    // price of 39.9, a count of 3 shows "119.70元".
    m_payMoneyAmount = static_cast<double>(count) * m_timeAlbumOrder->productPrice;
    orderScore->setText(format("%.2f元", m_payMoneyAmount));
    amountTextField->setText(format("%ld", static_cast<long>(count)));
    m_shownCount = count;
    // Comes last, because with a coupon list at hand it replaces the plain total just shown with
    // the discounted one.
    refreshCoupons();
}

void CheckOrderViewController::amountButtonClickAction(int tag)
{
    if (!isTimeAlbum())
        return;
    const long long n = quantityOf(amountTextField->text());
    // Minus stops at 1 and plus at kMaxCount. An empty field reads as 0, so either button brings
    // it to 1.
    const long long next = tag == 0 ? (n > 1 ? n - 1 : 1) : (n < kMaxCount ? std::max(n + 1, 1LL) : kMaxCount);
    showCount(next);
}

bool CheckOrderViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    // Looks at the text before the change, and lets deletions through, which arrive as an empty
    // replacement. A change that itself crosses the limit passes here and is cut back by the text
    // observer.
    if (!replacement.empty() && quantityOf(field.text()) >= kMaxCount + 1) {
        ToastChannel::show(tooMany);
        field.setText(std::to_string(kMaxCount));
        return false;
    }
    return true;
}

// Ends the typing, whether by the keyboard hiding, a tap beside the field or a confirm. Empty
// text, "0" and negative numbers become 1, and anything above the limit becomes kMaxCount.
void CheckOrderViewController::handleTextFieldChange()
{
    if (!isTimeAlbum() || !amountTextField)
        return;
    long long n = quantityOf(amountTextField->text());
    if (amountTextField->text().empty() || n < 1)
        n = 1;
    if (n > kMaxCount)
        n = kMaxCount;
    showCount(n);
    // The field already holds the corrected count, so if hiding the keyboard leads back here, the
    // result is the same.
    amountTextField->resignFirstResponder();
}

void CheckOrderViewController::tapGesture() { handleTextFieldChange(); }

void CheckOrderViewController::couponsAnswered(const Json* answer)
{
    // A failed coupon request is passed over without a message: the order can be confirmed without
    // a coupon.
    if (!answer || hasBeenLeft())
        return;
    if (m_coupons.takeList(*answer))
        refreshCoupons();
}

void CheckOrderViewController::refreshCoupons()
{
    if (!m_coupons.hasList())
        return;
    // The coupon line works with an integer amount, kept within range by the conversion, while
    // showTotal applies the discount to the exact sum.
    m_coupons.refresh(saturating::integer(m_payMoneyAmount));
    showTotal();
}

void CheckOrderViewController::showTotal()
{
    const double due = m_coupons.afterCoupon(m_payMoneyAmount);
    if (isTimeAlbum())
        orderScore->setText(format("%.2f元", due));
    else
        orderScore->setText(format("%d积分+%.2f元", json::integerValue(m_giftInfoDic, "partOfScore"), due));
}

void CheckOrderViewController::useDiscount()
{
    std::weak_ptr<UseDiscountDelegate> opener = self();
    AppSeams::shared().screens.push(*this, "UseDiscountCouponController", m_coupons.chooserArgs(m_payMoneyAmount, opener), true);
}

// Choosing another coupon needs no new amount, as the discount is worked out whenever the total is
// shown or sent.
void CheckOrderViewController::UseDiscountPassValue(int couponId)
{
    m_coupons.choose(couponId);
    if (orderScore)
        showTotal();
}

// ---- Confirm ----

void CheckOrderViewController::checkButtonClickAction()
{
    if (!m_addrDic.is_object()) {
        ToastChannel::show(OrdersText::local("kVorloToastStringNoAddress"));
        return;
    }
    // Has to precede the comparison in madeAsShown: a quantity still being typed is part of what
    // the screen shows.
    if (isTimeAlbum())
        commitTypedCount();
    if (hasCreatedOrder() || m_exchangeDone) {
        // Back on a confirmation that made its order: while it shows what the order was made
        // from, that order is paid (or its result shown), not made again; once anything in it
        // changed, the confirmation makes an order of its own.
        if (madeAsShown()) {
            if (hasCreatedOrder())
                openCreatedOrderPayment();
            else
                AppSeams::shared().screens.push(*this, "ExchangeResultViewController",
                    ScreenArgs(Json { { "resultCode", 0 }, { "resultInfo", "" } }), true);
            return;
        }
        forgetMadeOrder();
    }
    // Also covers an exchange, which takes no ticket here but may already be on its way from the
    // pay-password screen under the same key.
    if (isThreadRunning())
        return;
    if (isTimeAlbum()) {
        // Taking the ticket is what reserves the album; an empty result means that another confirm
        // holds it. It is kept in a member because the upload has to finish before the request
        // uses it.
        m_albumTicket = SendLedger::shared().start(orderSendKey());
        if (!m_albumTicket)
            return;
        if (checkButton)
            checkButton->setEnabled(false);
        submitTimeAlbumOrder();
        return;
    }
    // Goes on without a ticket and without disabling the button, as the user may still turn back
    // from the pay-password screen.
    if (m_productType != RushBuy && m_productType != Lottery) {
        dealExchangeOrder();
        return;
    }
    auto ticket = SendLedger::shared().start(orderSendKey());
    if (!ticket)
        return;
    if (checkButton)
        checkButton->setEnabled(false);
    // m_loading exists by now: a confirm needs an address, and one is filled in only once
    // initUiView has run.
    m_loading->start(OrdersText::local("kVorloToastStringCheckOrder"));
    if (m_productType == RushBuy)
        dealRushBuyOrder(*ticket);
    else
        dealLotteryOrder(*ticket);
}

// Stops the indicator only. The confirm button is enabled again by orderSendEnded or when the
// screen next appears.
void CheckOrderViewController::endBusy()
{
    if (m_loading)
        m_loading->stop();
}

void CheckOrderViewController::postConfirm(const SendLedger::Ticket& ticket, const std::string& path, const Json& data, int kind)
{
    std::weak_ptr<CheckOrderViewController> weak = self();
    SendLedger::post(ticket, path, data, [weak, kind](const Json* answer) {
        // Stands outside the test for the screen, so the record list is marked for refresh even if
        // the user has left before the rush buy was answered.
        if (kind == CreateRush && answer && ResponseEnvelope::hasSuccessResult(*answer))
            if (auto delegate = AppDelegate::shared())
                delegate->flags().isRecordListNeedRefresh = true;
        if (auto screen = weak.lock())
            screen->confirmAnswered(answer, kind);
    });
}

// True only for an order with an id to pay. A finished exchange without payment is marked by
// m_exchangeDone, so callers that mean either have to test both.
bool CheckOrderViewController::hasCreatedOrder() const
{
    return !json::isNull(isTimeAlbum() ? m_timeAlbumOrder->orderId : m_createdOrderId);
}

// Describes the order by what the user can change on this screen: address, count and coupon for an
// album, the address for a rush buy, the whole request for an exchange. The same method serves
// when sending and when comparing, so a field added here takes part in both.
Json CheckOrderViewController::shownOrder() const
{
    if (isTimeAlbum())
        return Json { { "addressId", json::member(m_addrDic, "id") }, { "count", m_shownCount },
            { "couponId", m_coupons.hasCoupon() ? Json(m_coupons.couponId()) : Json() } };
    if (m_productType == RushBuy)
        return Json { { "addressId", json::member(m_addrDic, "id") } };
    return exchangeOrder();
}

bool CheckOrderViewController::madeAsShown() const
{
    const Json& madeFrom = isTimeAlbum() ? m_timeAlbumOrder->orderMadeFrom : m_madeFrom;
    // An order without a record of what it was made from never counts as unchanged.
    return !madeFrom.is_null() && madeFrom == shownOrder();
}

void CheckOrderViewController::forgetMadeOrder()
{
    if (isTimeAlbum()) {
        // The pages stay up: the new order is made without uploading them again.
        m_timeAlbumOrder->forgetOrder(false);
        return;
    }
    // The four describe one made order and are cleared together; a leftover would mix the old
    // order with the next.
    m_createdOrderId = Json();
    m_createdPayMoney = Json();
    m_exchangeDone = false;
    m_madeFrom = Json();
}

void CheckOrderViewController::openCreatedOrderPayment()
{
    if (isTimeAlbum()) {
        // The album's record is passed on itself, so the payment screen works on the same order
        // object; a mall order goes as plain values.
        ScreenArgs args(Json { { "orderType", ChargeViewController::TimeAlbum } });
        args.setRecord(m_timeAlbumOrder);
        AppSeams::shared().screens.push(*this, "ChargeViewController", args, true);
        return;
    }
    // The sum is the one stored when the order was made, not the total shown at present.
    AppSeams::shared().screens.push(*this, "ChargeViewController",
        Json { { "orderId", m_createdOrderId }, { "productName", json::text(m_giftInfoDic, "name") },
            { "payMoney", m_createdPayMoney }, { "orderType", ChargeViewController::ScoreMall } },
        true);
}

void CheckOrderViewController::dealLotteryOrder(const SendLedger::Ticket& ticket)
{
    HttpRequestData request;
    // The id is chosen as in orderSendKey, so the request concerns the same order as its ticket.
    request.data["orderId"] = json::isNull(m_orderId) ? json::member(m_giftInfoDic, "orderId") : m_orderId;
    request.data["addressId"] = json::member(m_addrDic, "id");
    postConfirm(ticket, "app/creditMall/saveOrderAddress", request.data, SaveAddress);
}

void CheckOrderViewController::dealRushBuyOrder(const SendLedger::Ticket& ticket)
{
    HttpRequestData request;
    request.data["productId"] = json::member(m_giftInfoDic, "productId");
    request.data["addressId"] = json::member(m_addrDic, "id");
    request.data["payMoney"] = json::member(m_giftInfoDic, "rushPrice");
    request.data["type"] = 2;
    // Set before posting, because orderSendEnded copies it to m_madeFrom when the answer comes.
    m_sentOrder = shownOrder();
    postConfirm(ticket, "app/creditMall/orderCreate", request.data, CreateRush);
}

void CheckOrderViewController::confirmAnswered(const Json* answer, int kind)
{
    endBusy();
    // The send has been settled by now whatever the outcome; these tests only decide whether this
    // screen moves on.
    if (hasBeenLeft() || !OrderRequest::accepted(answer))
        return;
    auto navigation = navigationController();
    if (kind == CreateRush) {
        // Reads the id that orderSendEnded stores, so the ledger's observers have to hear of the
        // answer before this handler runs.
        openCreatedOrderPayment();
        return;
    }
    ToastChannel::show("领取成功，请耐心等待！");
    // The prize is claimed, so the user goes back to the mall if it is among the screens below.
    // The rest handles a stack without it.
    if (!navigation || ScreenRoles::popToFirst<ScoreMallScreen>(*navigation, true))
        return;
    auto delegate = AppDelegate::shared();
    auto current = delegate ? delegate->getCurrentNavController() : nullptr;
    // Only the navigation that Nav1 returns is rebuilt; if another is in front, the user stays
    // where they are.
    if (!current || current != delegate->Nav1())
        return;
    // Back to the home page first and without animation, so that the mall pushed next lies
    // directly above it.
    ScreenRoles::popToFirst<HomePageScreen>(*current, false);
    if (auto mall = AppSeams::shared().screens.make("ScoreMallViewController"))
        current->pushViewController(mall, false);
}

// Starts from a copy of the product data and adds what was chosen here. productPrice stays the sum
// before the coupon, and partOfpay is replaced only when a coupon is used: 12.5 with 10 off gives
// "12.50" and "2.50". Where money is needed, couponId is included even if no coupon was chosen.
Json CheckOrderViewController::exchangeOrder() const
{
    Json order = m_giftInfoDic;
    order["addressId"] = json::member(m_addrDic, "id");
    order["needMoney"] = m_needMoney;
    order["productPrice"] = format("%.2f", m_payMoneyAmount);
    if (m_needMoney)
        order["couponId"] = m_coupons.couponId();
    if (m_coupons.hasCoupon())
        order["partOfpay"] = format("%.2f", m_coupons.afterCoupon(m_payMoneyAmount));
    return order;
}

void CheckOrderViewController::dealExchangeOrder()
{
    // The copy kept in m_sentOrder marks the exchange as this screen's own; without it
    // orderSendEnded would ignore the successful answer.
    const Json order = exchangeOrder();
    // The pay-password screen sends the order through the ledger; its answer comes back here.
    m_sentOrder = order;
    // A user without a pay password is sent to set one first. The two screens expect the order
    // under different names, "extraData" and "orderInfo".
    if (UserInfo::sharedUserInfo()->hasPayPasswd)
        AppSeams::shared().screens.push(*this, "PaymentViewController", Json { { "scoreIsEnoughForPay", true }, { "extraData", order } }, true);
    else
        AppSeams::shared().screens.push(*this, "SetPayPasswordViewController", Json { { "orderInfo", order } }, true);
}

// ---- Back ----

void CheckOrderViewController::backClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Everything but a won prize whose data has arrived simply goes back one screen.
    if (!(m_orderType == ScoreMallOrder && !m_giftInfoDic.empty() && m_productType == Lottery)) {
        navigation->popViewController(true);
        return;
    }
    // A won prize goes back as its order's payment would.
    const auto below = ScreenRoles::below(*navigation);
    // If the screen below already shows orders, backToOrderList is told so; the mall screen in the
    // stack, if there is one, is passed along as well.
    const bool belowShowsOrder = ScreenRoles::is<MallOrderListScreen>(below) || ScreenRoles::is<OrderCentreScreen>(below)
        || ScreenRoles::is<MallOrderDetailScreen>(below);
    ChargeViewController::backToOrderList(navigation, "MyOrderViewController", belowShowsOrder, ScreenRoles::first<ScoreMallScreen>(*navigation));
}

void CheckOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Back from the pay-password screen while its order is out: the confirm waits for its answer.
    if (checkButton)
        checkButton->setEnabled(!isThreadRunning());
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

// Ends the page view begun in viewWillAppear, under the same name. The indicator stops with the
// screen, but a send under way goes on and is still heard through the ledger.
void CheckOrderViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    if (m_loading)
        m_loading->stop();
}

}
