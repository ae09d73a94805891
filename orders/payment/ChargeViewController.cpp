/*
 * Lets the user choose a payment channel for an order, fetches a charge for it and opens the
 * payment client with that charge. One SendLedger ticket spans the whole attempt: getCertificate
 * starts it, ChargeAnswer brings the server's answer back under it, pay marks it as the open
 * payment, and endBusy or abandonPayment finishes it. While it runs, other screens of the same
 * order find the key taken. The outcome then leads to a result screen or a message, and backClick
 * picks the way back from the order type and the screens below.
 */
#include "orders/payment/ChargeViewController.h"

#include "orders/payment/ChargeService.h"
#include "orders/payment/PayChannelCell.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "orders/OrdersText.h"

#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/ToastChannel.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/sdk/pay/PaymentClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <cmath>
#include <utility>

namespace vorlo {

namespace {

constexpr const char* chargeLogTag = "ChargeViewController";
// These are names given to the screen registry by pushOnCurrent, so they have to match the names
// registered there.
constexpr const char* mallOrderList = "MyOrderViewController";
constexpr const char* albumOrderList = "VLRecordController";

// A package field as the tolerant reader gives it: the value, or 0 when it is missing.
Json chargeNumberOrZero(const Json& dictionary, std::string_view key)
{
    const Json& value = json::member(dictionary, key);
    // A missing couponId, for example, is posted as 0 instead of null.
    return json::isNull(value) ? Json(0) : value;
}

// Fills the owner's payPrice while building the view; viewDidLoad writes the price into that label
// afterwards.
Nib::Objects buildChargeScreen(ChargeViewController& owner)
{
    const Size screen = Screen::main().size();
    auto root = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    root->setBackgroundColor(Color::rgb(239, 239, 244));
    auto band = std::make_shared<View>(Rect { 0, 15, screen.width, 60 });
    band->setBackgroundColor(Color::whiteColor());
    owner.payPrice = std::make_shared<Label>(Rect { 15, 0, screen.width - 30, 60 });
    owner.payPrice->setFont(Font::systemFont(17));
    owner.payPrice->setTextColor(Color::rgb(250, 80, 116));
    band->addSubview(owner.payPrice);
    root->addSubview(band);
    return { root };
}

// The answer of one charge asked for: the request holds it, not the screen. A charge whose screen
// has gone or been left opens nothing and ends its send; one for a screen still there goes on to
// it, which opens the payment with it or ends the send. Its next responder is the screen, so what
// the service shows itself for the charge (the failure's message) runs in the screen's scope.
class ChargeAnswer : public BaseServiceDelegate, public Responder {
public:
    ChargeAnswer(SendLedger::Ticket ticket, std::weak_ptr<ChargeViewController> screen)
        : m_ticket(std::move(ticket))
        , m_screen(std::move(screen))
    {
    }

    // The plain pointer does not keep the screen alive, and it is null once the screen has gone.
    Responder* nextResponder() const override { return m_screen.lock().get(); }

    void dataComplete(const Json& result, int tag) override
    {
        if (auto screen = reached()) {
            // The local shared_ptr keeps the screen alive during the call, and the scope makes
            // messages shown inside it belong to that screen.
            ScreenScope scope(screen.get());
            screen->dataComplete(result, tag);
        }
    }
    void dataFailed(const Json& error, int tag) override
    {
        if (auto screen = reached()) {
            ScreenScope scope(screen.get());
            screen->dataFailed(error, tag);
        }
    }

private:
    // The ticket is checked first: if it is no longer current, the send has already ended and
    // there is nothing to finish. For a screen that has gone or been left, the ticket is finished
    // here, since otherwise the order's key would stay taken and it could not be paid from another
    // screen.
    std::shared_ptr<ChargeViewController> reached()
    {
        if (!SendLedger::shared().isCurrent(m_ticket))
            return nullptr;
        auto screen = m_screen.lock();
        if (!screen || screen->hasBeenLeft()) {
            SendLedger::shared().finish(m_ticket);
            return nullptr;
        }
        return screen;
    }

    // Held by value, so the send can be ended even after the screen is destroyed.
    SendLedger::Ticket m_ticket;
    std::weak_ptr<ChargeViewController> m_screen;
};

// Called while the constructors initialise their base class, so the builder is registered before
// BaseViewController receives the name. Later screens find it registered and skip that step.
std::string chargeNibName()
{
    if (!Nib::exists(ChargeViewController::kNibName))
        Nib::registerBuilder<ChargeViewController>(ChargeViewController::kNibName, &buildChargeScreen);
    return ChargeViewController::kNibName;
}

}

// The order here is the order of the table's rows, and a tapped row's index picks its channel. The
// last string of a row is the channel value posted with the charge request.
const std::array<ChargeViewController::Channel, 3>& ChargeViewController::channels()
{
    static const std::array<Channel, 3> rows { {
        { "支付宝客户端支付", "适用于安装了支付宝客户端的用户", "pay-icon-zfb.png", "alipay" },
        { "微信支付", "适用于安装了微信客户端的用户", "pay-icon-wx.png", "wx" },
        { "银联支付", "适用于安装了银联客户端的用户", "pay-icon-yl.png", "upacp" },
    } };
    return rows;
}

// For an order that exists already and is known by its id. payMoney is in fen for TimeAlbum and in
// yuan for the other types; getRealPrice evens this out.
ChargeViewController::ChargeViewController(Json orderId, std::string productName, Json payMoney, int orderType)
    : BaseViewController(chargeNibName())
    , m_orderType(orderType)
    , m_orderId(std::move(orderId))
    , m_productName(std::move(productName))
    , m_payMoney(std::move(payMoney))
    , m_isRushBuy(orderType == ScoreMall)
{
}

// For an order described by a dictionary; price, name and the other fields are read from it when
// needed.
ChargeViewController::ChargeViewController(Json orderInfo, int orderType)
    : BaseViewController(chargeNibName())
    , m_orderType(orderType)
    , m_serviceInfoDic(std::move(orderInfo))
{
}

// For a time-album order at hand as a record. Its orderAmount is taken as yuan, without the
// division that payMoney gets.
ChargeViewController::ChargeViewController(std::shared_ptr<VLTimeAlbumOrder> order)
    : BaseViewController(chargeNibName())
    , m_orderType(TimeAlbum)
    , m_timeAlbumOrder(std::move(order))
{
}

ChargeViewController::~ChargeViewController()
{
    // Ends a payment still open, so the order's key does not stay taken after the screen is gone.
    abandonPayment();
    if (m_checkProgress)
        m_checkProgress->stop();
}

// Package purchases are keyed by their type alone, as their charge requests carry no order id; two
// video-package purchases therefore cannot run at once. Other orders are keyed by their id, so two
// screens showing the same order share one send.
std::string ChargeViewController::sendKey(int orderType, const Json& orderId)
{
    if (orderType == VideoPackage || orderType == AlbumPackage)
        return SendLedger::key("packageOrder", std::to_string(orderType));
    return SendLedger::key("orderPay", orderId);
}

// Looks for the order's id where the constructors may have put it: the id itself, then the record,
// then the dictionary. The key must stay the same while the screen lives, because the ledger watch
// compares against it.
std::string ChargeViewController::chargeKey() const
{
    if (m_orderId)
        return sendKey(m_orderType, *m_orderId);
    if (m_timeAlbumOrder)
        return sendKey(m_orderType, m_timeAlbumOrder->orderId);
    return sendKey(m_orderType, json::member(m_serviceInfoDic, "orderId"));
}

// Gives the price in yuan for all three ways of opening. A TimeAlbum payMoney of 1250 gives 12.5,
// while an orderAmount of 12.5 is returned as it is. A missing record gives 0, which
// didSelectRowAtIndexPath refuses.
double ChargeViewController::getRealPrice() const
{
    if (openedWithOrderId())
        return m_orderType == TimeAlbum ? json::doubleValue(m_payMoney) / 100.0 : json::doubleValue(m_payMoney);
    switch (m_orderType) {
    case ScoreMall:
        return json::doubleValue(m_serviceInfoDic, "partOfpay");
    case TimeAlbum:
        return m_timeAlbumOrder ? m_timeAlbumOrder->orderAmount : 0.0;
    default:
        return json::doubleValue(m_serviceInfoDic, "packagePrice");
    }
}

std::int32_t ChargeViewController::amountInFen(double yuan)
{
    // Rounding is needed because the product may fall just short: 19.99 times 100 comes out
    // slightly under 1999, and a plain cast would charge 1998.
    const double fen = std::round(yuan * 100.0);
    // Written as a negation so that NaN gives 0 too, as do zero and negative prices.
    if (!(fen > 0))
        return 0;
    // Amounts past the 32-bit range stop at its maximum, since casting such a double would be
    // undefined.
    return fen >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(fen);
}

std::string ChargeViewController::createVideoProductBodyWithName(const std::string& name, const Json& months)
{
    // A month counts as 30 days, so 3 months read as 90 days. The saturating product keeps a huge
    // count from overflowing.
    return format("%@天套餐（%@）", saturating::multiply(json::integerValue(months), 30), name);
}

std::string ChargeViewController::createAlbumProductBodyWithName(const std::string& name, const Json& photoNum)
{
    return format("%@张套餐（%@）", json::text(photoNum), name);
}

void ChargeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ChargeViewController>(shared_from_this());
    const Size screen = Screen::main().size();
    titleLabel()->setText(OrdersText::local("kVorloTitleStringPayOnline"));

    // Exactly as high as its rows, so with bouncing off the table has nothing to scroll.
    m_payTable = std::make_shared<TableView>(Rect { 0, kTableTop, screen.width, kRowHeight * double(channels().size()) });
    m_payTable->setSeparatorInset({ 0, 15, 0, 15 });
    m_payTable->setBounces(false);
    m_payTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_payTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_payTable);

    if (payPrice) {
        // The 4 is the length of the prefix "需支付：", which is drawn black; the amount keeps the
        // label's own colour.
        OrdersText::showWithColouredPrefix(*payPrice, format("需支付：%.2f元", getRealPrice()), 4, Color::black());
    }
    m_checkProgress = ActivityView::initWithShow(false);
    m_checkProgress->setFrame({ 0, 64, screen.width, screen.height - 64 });
    std::weak_ptr<ChargeViewController> weak = self;
    // Takes the spinner down when the ledger reports this order's key. A spinner raised by
    // showOthersBusy depends on this, because the screen has no ticket of its own for that send.
    m_paymentWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        if (auto charge = weak.lock(); charge && key == charge->chargeKey() && charge->m_checkProgress)
            charge->m_checkProgress->stop();
    });
    // A second way for the outcome to arrive, next to the callback given to the payment client.
    // Whichever comes first ends the ticket and closes the open payment, so the other one finds
    // nothing to do.
    observe(AppDelegate::userPaySuccessNotification, &ChargeViewController::dealUserPaySuccess);
    observe(AppDelegate::userPayFailNotification, &ChargeViewController::dealUserPayFail);
    observe(AppDelegate::userPayCancelNotification, &ChargeViewController::dealUserPayCancel);
}

void ChargeViewController::observe(const std::string& name, void (ChargeViewController::*handler)())
{
    // The notification centre keeps the handler, so the screen is held weakly and can still be
    // destroyed.
    std::weak_ptr<ChargeViewController> weak = std::static_pointer_cast<ChargeViewController>(shared_from_this());
    m_observers.push_back(NotificationCenter::defaultCenter().addObserver(name, [weak, handler](const Notification&) {
        // Only the screen whose payment is open takes the outcome: another charge screen, or this
        // one while it is still asking for its charge, has nothing out with the payment client.
        if (auto self = weak.lock(); self && self->isPaymentOpen())
            ((*self).*handler)();
    }));
}

void ChargeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    showOthersBusy();
}

void ChargeViewController::showOthersBusy()
{
    // A running send without a ticket here was started by another screen of the same order. The
    // spinner shows that taps will do nothing until it ends.
    if (m_checkProgress && isThreadRunning() && !m_chargeTicket)
        m_checkProgress->start(OrdersText::local("kVorloToastStringSendPayData"));
}

void ChargeViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // This also runs when another screen merely covers this one, and then the payment has to stay
    // open; it is given up on leaving for good.
    if (hasBeenLeft())
        abandonPayment();
}

void ChargeViewController::abandonPayment()
{
    // A charge still asked for ends with its answer, which then opens nothing.
    if (m_openPayment)
        SendLedger::shared().finish(*m_openPayment);
    m_openPayment.reset();
}

void ChargeViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    if (m_checkProgress)
        m_checkProgress->stop();
}

int ChargeViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(channels().size()); }

std::shared_ptr<TableViewCell> ChargeViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PayChannelCell>(table.dequeueReusableCellWithIdentifier(PayChannelCell::kNibName));
    if (!cell)
        cell = PayChannelCell::fromNib();
    // The remainder keeps the index in range; didSelectRowAtIndexPath refuses such a row instead.
    const Channel& row = channels().at(static_cast<std::size_t>(indexPath.row) % channels().size());
    cell->pic->setImage(Image::imageNamed(row.icon));
    cell->name->setText(row.name);
    cell->subName->setText(row.detail);
    return cell;
}

std::optional<double> ChargeViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

void ChargeViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Comes before the busy check, so an order without a valid price gets its message even while a
    // send is running. The negation refuses NaN as well.
    if (!(getRealPrice() > 0)) {
        ToastChannel::show(OrdersText::local("kVorloToastStringInvalidePrice"));
        return;
    }
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= channels().size())
        return;
    // A tap while a charge of this order is asked for or its payment is open changes nothing.
    if (isThreadRunning())
        return;
    m_payChannel = channels()[static_cast<std::size_t>(indexPath.row)].channel;
    getCertificate();
}

void ChargeViewController::getCertificate()
{
    // Gives no ticket while the key is taken. Returning here leaves the state of a running attempt
    // untouched.
    auto ticket = SendLedger::shared().start(chargeKey());
    if (!ticket)
        return;
    // Set before the request goes out, because the handlers of its answer depend on it. No payment
    // is open yet, so m_openPayment is cleared and payment notifications are ignored until pay
    // sets it.
    m_chargeTicket = *ticket;
    m_openPayment.reset();
    m_checkProgress->start(OrdersText::local("kVorloToastStringSendPayData"));
    // A service of its own for this charge, whose request holds the answer's delegate.
    auto answer = std::make_shared<ChargeAnswer>(*ticket, std::static_pointer_cast<ChargeViewController>(shared_from_this()));
    const auto service = std::make_shared<ChargeService>(std::static_pointer_cast<BaseServiceDelegate>(answer));
    const double price = getRealPrice();
    // Used by the mall and package forms; the time-album form sends the order's id without an
    // amount.
    const Json amount = amountInFen(price);
    const std::string currency = "cny";
    switch (m_orderType) {
    case ScoreMall:
        // An order opened by its id posts creditType 2, zeros for coupon, score, product and
        // address, and its id. One opened from a dictionary posts creditType 0 with those fields
        // read from it. The quantity is 1 in both cases.
        if (openedWithOrderId()) {
            service->getScoreMallProductCharge(amount, price, 1, m_payChannel, currency, "积分商城", m_productName,
                { 2, 0, 0, 0, 0, *m_orderId });
        } else {
            const Json& info = m_serviceInfoDic;
            service->getScoreMallProductCharge(amount, price, 1, m_payChannel, currency, "积分商城", json::text(info, "name"),
                { 0, json::member(info, "couponId"), json::member(info, "partOfScore"), json::member(info, "productId"),
                    json::member(info, "addressId"), json::member(info, "orderId") });
        }
        return;
    case VideoPackage: {
        const Json& info = m_serviceInfoDic;
        const std::string name = json::text(info, "name");
        // The order's "type" serves as the number of months, both in the description and in the
        // package's months field.
        service->getVideoProductCharge(amount, m_payChannel, currency, "在线视频",
            createVideoProductBodyWithName(name, json::member(info, "type")),
            { name, json::text(info, "startTime"), json::text(info, "endTime"), chargeNumberOrZero(info, "type") },
            chargeNumberOrZero(info, "couponId"), chargeNumberOrZero(info, "productPrice"));
        return;
    }
    case TimeAlbum: {
        // The record comes first when there is one; otherwise the id and product name given to the
        // constructor are used.
        const Json orderId = m_timeAlbumOrder ? m_timeAlbumOrder->orderId : m_orderId.value_or(Json());
        const std::string body = m_timeAlbumOrder ? m_timeAlbumOrder->productName : m_productName;
        service->getTimeAlbumProductChargeNew(orderId, m_payChannel, currency, "新时光相册", body);
        return;
    }
    // Takes the custom-album package, and also an order type not named above.
    default: {
        const Json& info = m_serviceInfoDic;
        const std::string name = json::text(info, "name");
        service->getAlbumProductCharge(amount, m_payChannel, currency, "定制相册",
            createAlbumProductBodyWithName(name, chargeNumberOrZero(info, "photoNum")),
            { name, chargeNumberOrZero(info, "photoNum"), chargeNumberOrZero(info, "teacherBrokerage"), chargeNumberOrZero(info, "principalBrokerage"),
                chargeNumberOrZero(info, "isSubstance") },
            chargeNumberOrZero(info, "couponId"), chargeNumberOrZero(info, "productPrice"));
        return;
    }
    }
}

// Ends the attempt whatever stage it has reached. One finish is enough, since the open payment
// holds a copy of the same ticket. A second call finds no ticket and finishes nothing, which
// matters because finishPayment and the outcome handlers both call it.
void ChargeViewController::endBusy()
{
    if (m_chargeTicket)
        SendLedger::shared().finish(*m_chargeTicket);
    m_chargeTicket.reset();
    m_openPayment.reset();
    if (m_checkProgress)
        m_checkProgress->stop();
}

void ChargeViewController::dataComplete(const Json& result, int tag)
{
    // Drops an answer that no longer belongs to a charge being asked for, so a late one cannot
    // open a payment.
    if (tag != ChargeService::chargeTag || !isAskingCharge())
        return;
    auto invalid = [this] {
        endBusy();
        ToastChannel::show(OrdersText::local("kVorloToastStringInvalideChargeInfo"));
    };
    if (!result.is_object()) {
        invalid();
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        endBusy();
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& charge = json::member(result, "resultInfo");
    // The payment client takes the charge as text. A resultInfo that is not an object gives an
    // empty text and is reported as invalid, while an empty object becomes "{}" and is passed on.
    const std::string text = charge.is_object() ? charge.dump() : std::string();
    if (text.empty()) {
        invalid();
        return;
    }
    if (hasBeenLeft()) {
        endBusy();
        return;
    }
    // The busy flag stays up until the payment client has answered.
    if (m_checkProgress)
        m_checkProgress->stop();
    pay(text);
}

void ChargeViewController::dataFailed(const Json&, int tag)
{
    if (tag != ChargeService::chargeTag || !isAskingCharge())
        return;
    // Frees the order's key, so the user can tap a channel again after the failure.
    endBusy();
    ToastChannel::show(OrdersText::networkFailure);
}

void ChargeViewController::pay(const std::string& charge)
{
    if (!m_chargeTicket)
        return;
    // From here the payment client holds this screen's payment: its return is this screen's.
    const SendLedger::Ticket ticket = *m_chargeTicket;
    // Set before the client is called, since notifications are accepted only while a payment is
    // open.
    m_openPayment = ticket;
    std::weak_ptr<ChargeViewController> weak = std::static_pointer_cast<ChargeViewController>(shared_from_this());
    PaymentClient::shared().createPayment(charge, std::weak_ptr<void>(weak), Settings::value(SettingKey::paymentUrlScheme),
        [weak, ticket](const std::string& result, const std::optional<PaymentError>& error) {
            if (auto self = weak.lock())
                self->finishPayment(ticket, result, error);
        });
}

void ChargeViewController::finishPayment(const SendLedger::Ticket& ticket, const std::string& result, const std::optional<PaymentError>& error)
{
    // The ticket is no longer current when a notification has already settled this payment or the
    // screen was left; the result is then ignored.
    if (!SendLedger::shared().isCurrent(ticket))
        return;
    endBusy();
    if (result == "success") {
        dealUserPaySuccess();
        return;
    }
    // A result other than "success" that comes without an error counts as code 0.
    const int code = error ? error->code : 0;
    if (code == PaymentError::Cancelled) {
        dealUserPayCancel();
        return;
    }
    // Shows a message without opening a result screen, so the user stays here and can choose
    // another channel.
    if (code == PaymentError::WeChatNotInstalled) {
        ToastChannel::show(OrdersText::local("kVorloToastStringWXNotInstalled"));
        return;
    }
    Log::info(chargeLogTag, format("payment error %d: %@", code, error ? error->message : std::string()));
    dealUserPayFail();
}

void ChargeViewController::openResult(int code, const std::string& infoKey, bool withOrder)
{
    // After the user has left, the outcome opens no screen on top of what they see now.
    if (hasBeenLeft())
        return;
    ScreenArgs args(Json { { "resultCode", code }, { "resultInfo", OrdersText::local(infoKey) } });
    // A time-album order opened by its id has no record, so its result screen gets the code and
    // text alone.
    if (withOrder && m_timeAlbumOrder)
        args.setRecord(m_timeAlbumOrder);
    AppSeams::shared().screens.push(*this, "ExchangeResultViewController", args, true);
}

void ChargeViewController::dealUserPaySuccess()
{
    // finishPayment has done this already, but a notification comes straight here with the ticket
    // still running.
    endBusy();
    // The payment is done whether or not the screen still shows: the lists reload when next shown.
    if (auto delegate = AppDelegate::shared()) {
        delegate->flags().VideoListNeedRefresh = true;
        delegate->flags().isRecordListNeedRefresh = true;
    }
    // The hook may be unset, so it is tested first. It runs for all order types.
    if (const auto& clear = AppSeams::shared().clearComposePhotoFile)
        clear();
    switch (m_orderType) {
    case ScoreMall:
        openResult(MallPaid, "kVorloViewTextPaySuccess", false);
        return;
    case TimeAlbum:
        openResult(TimeAlbumPaid, "kVorloViewTextPaySuccess", true);
        return;
    // Covers both kinds of package.
    default:
        openResult(PackagePaid, "kVorloViewTextPaySuccess", false);
        return;
    }
}

void ChargeViewController::dealUserPayFail()
{
    endBusy();
    openResult(PayFailed, "kVorloViewTextPayFail", false);
}

// Stays on this screen with its ticket ended, so the order can be paid again at once.
void ChargeViewController::dealUserPayCancel()
{
    endBusy();
    ToastChannel::show(OrdersText::local("kVorloToastStringCancelPay"));
}

// Prefers the app's current navigation controller, which may differ from the one just popped, and
// uses the given one when there is none. If the registry makes no screen for the name, nothing is
// pushed.
void ChargeViewController::pushOnCurrent(const std::string& className, const std::shared_ptr<NavigationController>& fallback)
{
    auto delegate = AppDelegate::shared();
    auto navigation = delegate ? delegate->getCurrentNavController() : nullptr;
    if (!navigation)
        navigation = fallback;
    if (!navigation)
        return;
    if (auto screen = AppSeams::shared().screens.make(className))
        navigation->pushViewController(screen, false);
}

// Leads back to a place where the order can be seen. With fewer than three screens in the stack it
// pops this one and pushes the list; if the screen below shows the order, one pop is enough;
// otherwise it returns to home, or pops once without a home, and pushes the list there. The caller
// must pass a navigation controller that is not null.
void ChargeViewController::backToOrderList(const std::shared_ptr<NavigationController>& navigation, const std::string& listClass, bool belowShowsOrder,
    const std::shared_ptr<ViewController>& home)
{
    if (navigation->viewControllers().size() < 3) {
        navigation->popViewController(true);
        pushOnCurrent(listClass, navigation);
    } else if (belowShowsOrder) {
        navigation->popViewController(true);
    } else {
        if (home)
            navigation->popToViewController(home, false);
        else
            navigation->popViewController(false);
        pushOnCurrent(listClass, navigation);
    }
}

void ChargeViewController::backClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Read before popping, because the stack changes with the pop.
    const auto below = ScreenRoles::below(*navigation);
    if (m_orderType == ScoreMall && openedWithOrderId()) {
        const bool belowShowsOrder = ScreenRoles::is<MallOrderListScreen>(below) || ScreenRoles::is<OrderCentreScreen>(below)
            || ScreenRoles::is<MallOrderDetailScreen>(below);
        backToOrderList(navigation, mallOrderList, belowShowsOrder, ScreenRoles::first<ScoreMallScreen>(*navigation));
        return;
    }
    if (m_orderType == ScoreMall) {
        // A mall order opened from its dictionary returns to the mall screen already in the stack.
        // If there is none, the code below goes to the root and pushes a new one.
        if (ScreenRoles::popToFirst<ScoreMallScreen>(*navigation, false))
            return;
        auto delegate = AppDelegate::shared();
        auto current = delegate ? delegate->getCurrentNavController() : nullptr;
        if (!current)
            current = navigation;
        current->popToRootViewController(false);
        if (auto mall = AppSeams::shared().screens.make("ScoreMallViewController"))
            current->pushViewController(mall, false);
        return;
    }
    if (m_orderType == TimeAlbum) {
        const bool belowShowsOrder = ScreenRoles::is<AlbumOrderListScreen>(below) || ScreenRoles::is<OrderCentreScreen>(below)
            || ScreenRoles::is<AlbumOrderDetailScreen>(below);
        // The first time-album home or my-album screen in stack order becomes the target; with
        // neither, it stays null and backToOrderList pops one screen.
        std::shared_ptr<ViewController> home;
        for (const auto& screen : navigation->viewControllers())
            if (ScreenRoles::is<TimeAlbumHomeScreen>(screen) || ScreenRoles::is<MyAlbumScreen>(screen)) {
                home = screen;
                break;
            }
        backToOrderList(navigation, albumOrderList, belowShowsOrder, home);
        return;
    }
    // Packages simply return to the screen they were opened from.
    navigation->popViewController(true);
}

}
