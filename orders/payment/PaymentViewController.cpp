/*
 * Confirms a purchase in score points with a typed payment password. A tap on the pay button takes
 * a ticket from the send ledger, then sends the password's MD5 digest with either a score-mall
 * order or an activity slot purchase. The order's answer comes through a callback and leads to the
 * charge screen when money is still due, otherwise to the result page; the slot's answer comes
 * through dataComplete or dataFailed, and success leads back to the activity page. App-wide
 * refresh flags are set before any check that the screen still shows.
 */
#include "orders/payment/PaymentViewController.h"

#include "orders/payment/ChargeViewController.h"

#include "activities/ActivityService.h"
#include "core/network/HttpRequestData.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/MD5.h"
#include "orders/OrderRequest.h"
#include "orders/OrdersText.h"

#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/screens/DismissKeyboard.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

#include <utility>

namespace vorlo {

namespace {

// Fills the owner's outlets, which viewDidLoad then wires up. Rows sit at fixed offsets: the
// password row starts at 51, one point below the score row, and ends at 101, so the button at 131
// is 30 below it.
Nib::Objects buildPaymentScreen(PaymentViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(Color::whiteColor());
    owner.scoreView = std::make_shared<View>(Rect { 0, 0, w, 50 });
    owner.scoreView->setBackgroundColor(Color::rgb(239, 239, 244));
    auto caption = std::make_shared<Label>(Rect { 15, 0, 80, 50 });
    caption->setText("支付积分");
    caption->setFont(Font::systemFont(15));
    caption->setTextColor(Color::rgb(102, 102, 102));
    owner.scoreView->addSubview(caption);
    owner.payScore = std::make_shared<Label>(Rect { 95, 0, w - 110, 50 });
    owner.payScore->setFont(Font::boldSystemFont(17));
    owner.payScore->setTextColor(Color::rgb(250, 80, 116));
    owner.payScore->setTextAlignment(TextAlignment::Right);
    owner.scoreView->addSubview(owner.payScore);
    root->addSubview(owner.scoreView);

    owner.inputPwdView = std::make_shared<View>(Rect { 0, 51, w, 50 });
    owner.inputPwdView->setBackgroundColor(Color::whiteColor());
    owner.pwdTextField = std::make_shared<TextField>(Rect { 15, 5, w - 30, 40 });
    owner.pwdTextField->setPlaceholder("请输入6位支付密码");
    owner.pwdTextField->setSecureTextEntry(true);
    owner.pwdTextField->setFont(Font::systemFont(15));
    owner.inputPwdView->addSubview(owner.pwdTextField);
    auto line = std::make_shared<View>(Rect { 0, 49, w, 1 });
    line->setBackgroundColor(Color::rgb(221, 221, 221));
    owner.inputPwdView->addSubview(line);
    root->addSubview(owner.inputPwdView);

    owner.payButton = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 131, w - 40, 40 });
    owner.payButton->setBackgroundColor(Color::rgb(250, 80, 116));
    owner.payButton->setTitle("确认支付", ControlState::Normal);
    owner.payButton->layer()->setCornerRadius(20);
    root->addSubview(owner.payButton);
    owner.forgetButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 120, 181, 100, 30 });
    owner.forgetButton->setTitle("忘记支付密码？", ControlState::Normal);
    owner.forgetButton->setTitleColor(Color::rgb(70, 210, 219), ControlState::Normal);
    owner.forgetButton->titleLabel()->setFont(Font::systemFont(13));
    root->addSubview(owner.forgetButton);
    return { root };
}

// Runs while the base constructor's argument is evaluated, so the builder is registered before the
// base class receives the nib name.
std::string paymentNibName()
{
    if (!Nib::exists(PaymentViewController::kNibName))
        Nib::registerBuilder<PaymentViewController>(PaymentViewController::kNibName, &buildPaymentScreen);
    return PaymentViewController::kNibName;
}

}

// Anything but an object becomes an empty one: a string key used with [] on a JSON array or number
// would throw, and orderAnswered writes orderId that way.
PaymentViewController::PaymentViewController(bool, Json extraData)
    : BaseViewController(paymentNibName())
    , m_orderDic(extraData.is_object() ? std::move(extraData) : Json::object())
{
}

PaymentViewController::~PaymentViewController()
{
    if (m_checkProgress)
        m_checkProgress->stop();
}

// With needMoney set, a partOfScore of 500 and a pureScore of 900 show 500, the same field
// payScoreMallOrder sends as needScore. An activity order shows activityScore whatever needMoney
// says.
long long PaymentViewController::shownScore(const Json& orderDic)
{
    if (json::boolValue(orderDic, "isFromActivity"))
        return json::integerValue(orderDic, "activityScore");
    return json::integerValue(orderDic, json::boolValue(orderDic, "needMoney") ? "partOfScore" : "pureScore");
}

void PaymentViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(OrdersText::local("kVorloTitleStringPayPassword"));
    view()->setBackgroundColor(Color::whiteColor());
    if (payScore)
        payScore->setText(format("%d积分", shownScore(m_orderDic)));
    if (inputPwdView)
        inputPwdView->setFrame({ 0, 51, Screen::main().size().width, inputPwdView->frame().height() });
    auto self = std::static_pointer_cast<PaymentViewController>(shared_from_this());
    if (pwdTextField)
        pwdTextField->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    if (payButton)
        payButton->addTarget(this, &PaymentViewController::payButtonClickAction, ControlEvent::TouchUpInside);
    if (forgetButton)
        forgetButton->addTarget(this, &PaymentViewController::forgetPayPwdClickAction, ControlEvent::TouchUpInside);
    m_checkProgress = ActivityView::initWithShow(false);
    m_checkProgress->setFrame({ 0, 64, Screen::main().size().width, Screen::main().size().height - 64 });
    m_dismissKeyboard = DismissKeyboard::setupForDismissKeyboard(self);
}

void PaymentViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void PaymentViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void PaymentViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Pushing the charge screen or the result page also makes this one disappear, so the field and
    // overlay are reset only once the screen has really been left.
    if (hasBeenLeft())
        forget();
}

void PaymentViewController::didMoveToParentViewController(ViewController* parent)
{
    BaseViewController::didMoveToParentViewController(parent);
    if (!parent)
        forget();
}

void PaymentViewController::forget()
{
    // What is out stays the app's: the ledger records its answer whether or not this screen shows.
    if (pwdTextField)
        pwdTextField->setText("");
    if (m_checkProgress)
        m_checkProgress->stop();
}

bool PaymentViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    // An empty replacement is a deletion, which must pass even at the limit, or a full field could
    // not be corrected.
    if (utf16Length(field.text()) >= kPasswordLimit && !replacement.empty()) {
        ToastChannel::show("最多输入6位");
        return false;
    }
    return true;
}

void PaymentViewController::forgetPayPwdClickAction() { AppSeams::shared().screens.push(*this, "ForgetPayPasswordViewController"); }

void PaymentViewController::payButtonClickAction()
{
    const std::string typed = pwdTextField ? pwdTextField->text() : std::string();
    if (typed.empty()) {
        ToastChannel::show(OrdersText::local("kVorloToastStringIncorrectPassword"));
        return;
    }
    // The typed text is not empty here, so the field exists and needs no null check below. Busy
    // goes by key, so the same purchase under way from another screen also stops this tap.
    if (isThreadRunning())
        return;
    pwdTextField->resignFirstResponder();
    if (m_orderCreated) {
        // The order of the first confirmation exists: it is paid, not made again.
        pwdTextField->setText("");
        openCharge();
        return;
    }
    // The ticket comes before the overlay, so a refused start returns with no overlay left
    // running.
    auto ticket = SendLedger::shared().start(sendKey());
    if (!ticket)
        return;
    m_checkProgress->start(OrdersText::local("kVorloToastStringSendPayData"));
    payOrder(MD5::md5(typed), *ticket);
}

std::string PaymentViewController::sendKey() const { return sendKey(m_orderDic); }

// The key names what is bought, not the screen: activity 12 and product 7 give "saveRecommend"
// with "12#7", a mall order gives "orderCreate" with its product id. Two screens on the same
// purchase therefore share one busy state.
std::string PaymentViewController::sendKey(const Json& orderDic)
{
    if (json::boolValue(orderDic, "isFromActivity"))
        return SendLedger::key("saveRecommend", json::text(orderDic, "activityId") + "#" + json::text(orderDic, "productId"));
    return SendLedger::key("orderCreate", json::member(orderDic, "productId"));
}

bool PaymentViewController::isThreadRunning() const { return SendLedger::shared().isBusy(sendKey()); }

// Must branch on the same flag as sendKey, or the ticket would be held under the key of the other
// kind of purchase.
void PaymentViewController::payOrder(const std::string& digest, const SendLedger::Ticket& ticket)
{
    if (json::boolValue(m_orderDic, "isFromActivity"))
        buyRecommendSlot(digest, ticket);
    else
        payScoreMallOrder(digest, ticket);
}

void PaymentViewController::endBusy()
{
    if (m_checkProgress)
        m_checkProgress->stop();
}

void PaymentViewController::payScoreMallOrder(const std::string& digest, const SendLedger::Ticket& ticket)
{
    const bool needMoney = json::boolValue(m_orderDic, "needMoney");
    Json parameters = HttpRequestData().data;
    parameters["productId"] = json::member(m_orderDic, "productId");
    parameters["addressId"] = json::member(m_orderDic, "addressId");
    parameters["needScore"] = json::member(m_orderDic, needMoney ? "partOfScore" : "pureScore");
    parameters["payMoney"] = needMoney ? json::member(m_orderDic, "partOfpay") : Json(0);
    parameters["payPasswd"] = digest;
    parameters["type"] = 0;
    if (m_orderDic.contains("couponId"))
        parameters["couponId"] = m_orderDic["couponId"];
    parameters["productPrice"] = json::member(m_orderDic, "productPrice");
    // The callback holds the screen weakly, so a pending request does not keep it alive; if the
    // screen is gone, a successful answer still sets the refresh flag.
    std::weak_ptr<ViewController> weak = weak_from_this();
    SendLedger::post(ticket, "app/creditMall/orderCreate", parameters, [weak](const Json* answer) {
        // The order exists whether or not this screen is still there: the order lists show it.
        if (answer && ResponseEnvelope::hasSuccessResult(*answer))
            if (auto delegate = AppDelegate::shared())
                delegate->flags().isRecordListNeedRefresh = true;
        if (auto self = std::static_pointer_cast<PaymentViewController>(weak.lock()))
            self->orderAnswered(answer);
    });
}

// The overlay stops on every answer, a null one included. After a refusal the typed password stays
// in the field and m_orderCreated stays false, so the next tap sends the order again.
void PaymentViewController::orderAnswered(const Json* answer)
{
    endBusy();
    if (hasBeenLeft() || !OrderRequest::accepted(answer))
        return;
    // The typed password has been spent on this order.
    if (pwdTextField)
        pwdTextField->setText("");
    const bool needMoney = json::boolValue(m_orderDic, "needMoney");
    // A partOfpay of 9.9 opens the charge screen. With needMoney set but a partOfpay of 0 there is
    // nothing to charge, and the result page opens with code 5, equal to ChargeViewController's
    // MallPaid; an order of points alone gives code 0.
    if (needMoney && json::doubleValue(m_orderDic, "partOfpay") > 0) {
        // The answer's resultInfo serves as the new order's id. It must be stored before
        // openCharge, which builds the charge screen from this dictionary.
        m_orderDic["orderId"] = json::member(*answer, "resultInfo");
        m_orderCreated = true;
        openCharge();
        return;
    }
    const Json values = needMoney ? Json { { "resultCode", 5 }, { "resultInfo", OrdersText::local("kVorloViewTextPaySuccess") } }
                                  : Json { { "resultCode", 0 }, { "resultInfo", "" } };
    AppSeams::shared().screens.push(*this, "ExchangeResultViewController", ScreenArgs(values), true);
}

void PaymentViewController::openCharge()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ChargeViewController>(m_orderDic, ChargeViewController::ScoreMall), true);
}

void PaymentViewController::buyRecommendSlot(const std::string& digest, const SendLedger::Ticket& ticket)
{
    // The service answers with a tag and no ticket, so the ticket waits here for dataComplete or
    // dataFailed. Storing it before the request goes out lets even an immediate answer find it.
    m_slotTicket = ticket;
    // Made on first use rather than in the constructor, where shared_from_this is not usable yet;
    // later attempts reuse it.
    if (!m_activityService)
        m_activityService = std::make_shared<ActivityService>(std::static_pointer_cast<BaseServiceDelegate>(
            std::static_pointer_cast<PaymentViewController>(shared_from_this())));
    m_activityService->activitysaveRecommend(json::member(m_orderDic, "activityId"), json::member(m_orderDic, "productId"), digest);
}

void PaymentViewController::dataComplete(const Json& result, int tag)
{
    if (tag != ActivityService::saveRecommendTag)
        return;
    const bool bought = ResponseEnvelope::hasSuccessResult(result);
    // The server has bought the slot: the works list reloads whether or not this screen still shows.
    if (bought) {
        if (auto delegate = AppDelegate::shared())
            delegate->flags().workListNeedRefresh = true;
    }
    // The exchange empties the member before finish runs, so a repeated answer finds no ticket and
    // stops here. An answer the ledger turns down changes nothing on this screen, though the flag
    // above is already set.
    if (!m_slotTicket || !SendLedger::shared().finish(*std::exchange(m_slotTicket, std::nullopt), result))
        return;
    endBusy();
    if (hasBeenLeft())
        return;
    if (!bought) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    ToastChannel::show("您已成功抢到推荐位");
    if (auto navigation = navigationController())
        ScreenRoles::popToFirst<ActivityPageScreen>(*navigation, true);
}

void PaymentViewController::dataFailed(const Json&, int tag)
{
    // The tag is tested first, so the failure of another request leaves the slot's ticket waiting
    // for its own answer.
    if (tag != ActivityService::saveRecommendTag || !m_slotTicket || !SendLedger::shared().finish(*std::exchange(m_slotTicket, std::nullopt)))
        return;
    endBusy();
    ToastChannel::show(OrdersText::networkFailure);
}

}
