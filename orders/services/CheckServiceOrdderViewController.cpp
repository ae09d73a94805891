/*
 * Confirms the purchase of a video or album package: it shows the package, lets the user pick a
 * coupon and then starts the payment. Loading asks for the coupons and lays out the block that
 * fits m_orderType; a chosen coupon changes the sum shown. Confirming writes coupon and prices
 * into m_serviceInfoDic, then opens the charge screen, or places the order directly when nothing
 * is left to pay. The shared SendLedger, asked with the charge screen's key, decides whether an
 * order is still out and the confirm has to wait.
 */
#include "orders/services/CheckServiceOrdderViewController.h"

#include "orders/OrdersText.h"
#include "orders/payment/ChargeService.h"
#include "orders/payment/ChargeViewController.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

constexpr const char* videoNote = "注：\n已购买的套餐到期前无法变更，不支持取消或暂停套餐，不支持退费。";
constexpr const char* albumNote = "注：\n已购买的套餐暂不支持变更，不支持因个人原因退款。感谢您的配合！";

std::shared_ptr<Label> blockLabel(const Rect& frame, double size, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<Label> rowTitle(double y, const char* text)
{
    auto label = blockLabel({ 15, y, 80, 44 }, 15, Color::rgb(102, 102, 102));
    label->setText(text);
    return label;
}

std::shared_ptr<View> rowLine(double y, double width)
{
    auto line = std::make_shared<View>(Rect { 15, y, width - 15, 1 });
    line->setBackgroundColor(UITool::mainGrayColor());
    return line;
}

// Creates the views and stores them in the owner's members, but returns only the bare root.
// Neither product block nor the confirm bar is attached here: initUiView adds the bar and the one
// block that fits the order type.
Nib::Objects buildServiceConfirm(CheckServiceOrdderViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(UITool::mainGrayColor());

    // The video block: logo and name, price, start and end, then room for the coupon row.
    owner.videoProductView = std::make_shared<View>(Rect { 0, 0, w, CheckServiceOrdderViewController::kVideoCouponTop + CouponLine::kHeight });
    owner.videoProductView->setBackgroundColor(UITool::mainGrayColor());
    // The card starts 10 below the block's top and is 20 shorter than the coupon row's offset, so
    // it ends 10 above that row and leaves a grey gap on both sides.
    auto videoCard = std::make_shared<View>(Rect { 0, 10, w, CheckServiceOrdderViewController::kVideoCouponTop - 20 });
    videoCard->setBackgroundColor(Color::whiteColor());
    owner.productLogo = std::make_shared<ImageView>(Rect { 15, 12, 50, 50 });
    owner.productLogo->setImage(Image::imageNamed("main-service-icon-1"));
    owner.comboName = blockLabel({ 75, 12, w - 90, 50 }, 16, Color::rgb(51, 51, 51));
    owner.comboName->setNumberOfLines(2);
    owner.price = blockLabel({ 95, 74, w - 110, 44 }, 15, UITool::mainRedColor());
    owner.startTime = blockLabel({ 95, 118, w - 110, 44 }, 15, Color::rgb(51, 51, 51));
    owner.endTime = blockLabel({ 95, 162, w - 110, 33 }, 15, Color::rgb(51, 51, 51));
    // rowTitle has a fixed height of 44, so the last title starts at 156 to share a centre with
    // its lower value label: 156 + 22 = 178 against 162 + 16.5 = 178.5.
    for (const auto& view : { std::static_pointer_cast<View>(owner.productLogo), std::static_pointer_cast<View>(owner.comboName), rowLine(73, w),
             std::static_pointer_cast<View>(rowTitle(74, "价格")), std::static_pointer_cast<View>(owner.price), rowLine(117, w),
             std::static_pointer_cast<View>(rowTitle(118, "开始时间")), std::static_pointer_cast<View>(owner.startTime), rowLine(161, w),
             std::static_pointer_cast<View>(rowTitle(156, "结束时间")), std::static_pointer_cast<View>(owner.endTime) })
        videoCard->addSubview(view);
    owner.videoProductView->addSubview(videoCard);

    // The album block: logo and name, price, then room for the coupon row.
    owner.albumProductView = std::make_shared<View>(Rect { 0, 0, w, CheckServiceOrdderViewController::kAlbumCouponTop + CouponLine::kHeight });
    owner.albumProductView->setBackgroundColor(UITool::mainGrayColor());
    auto albumCard = std::make_shared<View>(Rect { 0, 10, w, CheckServiceOrdderViewController::kAlbumCouponTop - 20 });
    albumCard->setBackgroundColor(Color::whiteColor());
    owner.albumLogo = std::make_shared<ImageView>(Rect { 15, 12, 50, 50 });
    owner.albumLogo->setImage(Image::imageNamed("main-service-icon-2"));
    owner.albumName = blockLabel({ 75, 12, w - 90, 50 }, 16, Color::rgb(51, 51, 51));
    owner.albumName->setNumberOfLines(2);
    owner.albumPrice = blockLabel({ 95, 74, w - 110, 36 }, 15, UITool::mainRedColor());
    // The title starts at 70 for the same reason: its centre, 70 + 22 = 92, matches that of the
    // price label, 74 + 18 = 92.
    for (const auto& view : { std::static_pointer_cast<View>(owner.albumLogo), std::static_pointer_cast<View>(owner.albumName), rowLine(73, w),
             std::static_pointer_cast<View>(rowTitle(70, "价格")), std::static_pointer_cast<View>(owner.albumPrice) })
        albumCard->addSubview(view);
    owner.albumProductView->addSubview(albumCard);

    owner.checkView = std::make_shared<View>(Rect { 0, 0, w, 60 });
    owner.checkView->setBackgroundColor(Color::whiteColor());
    auto due = blockLabel({ 15, 0, 60, 60 }, 15, Color::rgb(51, 51, 51));
    due->setText("实付款：");
    owner.orderPrice = blockLabel({ 75, 0, w - 200, 60 }, 17, UITool::mainRedColor());
    owner.checkButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 120, 12, 105, 36 });
    owner.checkButton->setBackgroundColor(UITool::mainRedColor());
    owner.checkButton->setTitle("确认支付", ControlState::Normal);
    owner.checkButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    owner.checkButton->addTarget(&owner, &CheckServiceOrdderViewController::checkButtonClickAction, ControlEvent::TouchUpInside);
    for (const auto& view : { std::static_pointer_cast<View>(due), std::static_pointer_cast<View>(owner.orderPrice),
             std::static_pointer_cast<View>(owner.checkButton) })
        owner.checkView->addSubview(view);
    return { root };
}

// Runs while the base class is being constructed, so the builder is registered before the base
// receives the name. The exists check keeps later screens from registering it again.
std::string serviceConfirmNibName()
{
    if (!Nib::exists(CheckServiceOrdderViewController::kNibName))
        Nib::registerBuilder<CheckServiceOrdderViewController>(CheckServiceOrdderViewController::kNibName, &buildServiceConfirm);
    return CheckServiceOrdderViewController::kNibName;
}

// A field as the tolerant readers give it: the value, or 0 when it is missing.
Json numberOrZero(const Json& dictionary, std::string_view key)
{
    // An explicit null counts as missing too; a value of another type, such as text, is passed on
    // unchanged.
    const Json& value = json::member(dictionary, key);
    return json::isNull(value) ? Json(0) : value;
}

}

// An order info that is not an object is replaced by a null Json, so the later is_object checks
// are enough to detect a missing package.
CheckServiceOrdderViewController::CheckServiceOrdderViewController(Json orderInfo, int orderType)
    : BaseViewController(serviceConfirmNibName())
    , m_serviceInfoDic(orderInfo.is_object() ? std::move(orderInfo) : Json())
    , m_orderType(orderType)
    , m_coupons(couponTypeOf(orderType))
{
    // The price is kept exactly as given because a confirm with a coupon overwrites packagePrice
    // in the record; a later confirm without one puts this value back.
    m_givenPackagePrice = json::member(m_serviceInfoDic, "packagePrice");
}

CheckServiceOrdderViewController::~CheckServiceOrdderViewController()
{
    // The progress view is created in initUiView, so a screen whose view never loaded has none to
    // stop.
    if (m_checkProgress)
        m_checkProgress->stop();
}

void CheckServiceOrdderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The request gets a weak pointer, so waiting for the coupon list doesn't keep a closed screen
    // alive.
    m_coupons.getAllCoupon(std::weak_ptr<CheckServiceOrdderViewController>(std::static_pointer_cast<CheckServiceOrdderViewController>(shared_from_this())),
        &CheckServiceOrdderViewController::couponsAnswered);
    initUiView();
}

// Lays out the bar, progress view and coupon line first, because these don't depend on the package
// record. Without a record it stops there: no block, price or note appears, and a confirm only
// shows a toast.
void CheckServiceOrdderViewController::initUiView()
{
    const Size screen = Screen::main().size();
    titleLabel()->setText(OrdersText::local("kVorloTitleStringCheckOrder"));
    checkView->setFrame({ 0, screen.height - 124, screen.width, 60 });
    checkButton->layer()->setCornerRadius(15);
    checkButton->setClipsToBounds(true);
    view()->addSubview(checkView);
    m_checkProgress = ActivityView::initWithShow(false);
    m_checkProgress->setFrame({ 0, 64, screen.width, screen.height - 64 });

    std::weak_ptr<CheckServiceOrdderViewController> weak = std::static_pointer_cast<CheckServiceOrdderViewController>(shared_from_this());
    // Any order type other than VideoPackage gets the album layout; createOrder splits the types
    // in the same way.
    const bool video = m_orderType == VideoPackage;
    const double couponTop = video ? kVideoCouponTop : kAlbumCouponTop;
    // m_coupons is a member of this screen, so its tap callback holds the screen weakly to avoid
    // an ownership cycle.
    m_coupons.build({ 0, couponTop, screen.width, CouponLine::kHeight }, [weak] {
        if (auto self = weak.lock())
            self->useDiscount();
    });
    m_coupons.couponStateLabel()->layer()->setCornerRadius(4);
    // An order of this kind may be out from an earlier confirmation: the confirm waits for it.
    const std::string key = ChargeViewController::sendKey(m_orderType, Json(), m_serviceInfoDic);
    // The key is copied into the observer, which ignores the end of orders under other keys.
    // Watching begins before the busy check below, so an order found running there still has its
    // end reported.
    m_orderWatch = SendLedger::shared().observe([weak, key](const std::string& ended, const Json&) {
        if (auto self = weak.lock(); self && ended == key)
            self->showBusy(false);
    });
    if (isThreadRunning())
        showBusy(true);
    if (!m_serviceInfoDic.is_object())
        return;

    const Json& info = m_serviceInfoDic;
    // This is the full price before any coupon. Each discount is worked out from it and the result
    // is never written back, so changing coupons doesn't stack discounts.
    m_payMoneyAmount = json::doubleValue(info, "packagePrice");
    const std::string priceText = format("%.2f元", m_payMoneyAmount);
    std::shared_ptr<View> block;
    if (video) {
        block = videoProductView;
        startTime->setText(json::text(info, "startTime"));
        endTime->setText(json::text(info, "endTime"));
        // The type field is shown as a number of months: a type of 12 adds "（12个月）" after the
        // name.
        comboName->setText(format("%@（%@个月）", json::text(info, "name"), json::text(info, "type")));
        price->setText(priceText);
    } else {
        block = albumProductView;
        albumName->setText(format("%@（%@张）", json::text(info, "name"), json::text(info, "photoNum")));
        albumPrice->setText(priceText);
    }
    orderPrice->setText(priceText);
    // The block's frame must be set before the note is created, since the note is placed 20 below
    // its bottom edge.
    block->setFrame({ 0, 0, screen.width, couponTop + CouponLine::kHeight });
    block->addSubview(m_coupons.couponView());
    view()->addSubview(block);

    m_noteLabel = std::make_shared<Label>(Rect { 12, block->frame().maxY() + 20, screen.width - 24, 60 });
    m_noteLabel->setFont(Font::systemFont(13));
    m_noteLabel->setTextColor(Color::rgb(128, 128, 128));
    // Zero lines means no limit, which the notes need because they contain a line break and may
    // wrap.
    m_noteLabel->setNumberOfLines(0);
    m_noteLabel->setText(video ? videoNote : albumNote);
    OrdersText::spaceLines(*m_noteLabel, 2, 1.2);
    view()->addSubview(m_noteLabel);
}

// A missing answer, a screen already left or a list that takeList rejects leaves the coupon line
// as it was, and the user can still confirm.
void CheckServiceOrdderViewController::couponsAnswered(const Json* answer)
{
    if (!answer || hasBeenLeft())
        return;
    if (!m_coupons.takeList(*answer))
        return;
    // The list's arrival sets the line's texts only: the sum due changes with a choice.
    m_coupons.refresh(saturating::integer(m_payMoneyAmount), false);
}

void CheckServiceOrdderViewController::useDiscount()
{
    // The chooser gets this screen as a weak delegate and hands back the choice through
    // UseDiscountPassValue.
    std::weak_ptr<UseDiscountDelegate> opener = std::static_pointer_cast<CheckServiceOrdderViewController>(shared_from_this());
    AppSeams::shared().screens.push(*this, "UseDiscountCouponController", m_coupons.chooserArgs(m_payMoneyAmount, opener), true);
}

void CheckServiceOrdderViewController::UseDiscountPassValue(int couponId)
{
    // The choice is stored first because showDue asks m_coupons for the reduced sum.
    m_coupons.choose(couponId);
    showDue();
}

void CheckServiceOrdderViewController::showDue()
{
    // Only the label changes here; the record gets the new sum at the next confirm. If a coupon
    // leaves 79.5 to pay, the label reads "79.50元".
    if (orderPrice)
        orderPrice->setText(format("%.2f元", m_coupons.afterCoupon(m_payMoneyAmount)));
}

// Completes the record and picks the way to pay. With a price of 100 and a coupon that leaves 80,
// packagePrice becomes "80.00", productPrice "100.00", and the charge screen opens. If the coupon
// leaves 0, packagePrice is "0.00" and createOrder places the order without that screen.
void CheckServiceOrdderViewController::checkButtonClickAction()
{
    // While the order is being placed the record it was placed with stays as it was.
    if (isThreadRunning())
        return;
    if (!m_serviceInfoDic.is_object()) {
        ToastChannel::show(OrdersText::local("kVorloToastStringNoComboInfo"));
        return;
    }
    // The record is completed again on every confirm, so a changed coupon pays with the new choice.
    if (m_coupons.hasCoupon()) {
        m_serviceInfoDic["couponId"] = m_coupons.couponId();
        m_serviceInfoDic["packagePrice"] = format("%.2f", m_coupons.afterCoupon(m_payMoneyAmount));
    } else {
        // An earlier confirm may have left a couponId in the record; unless it is erased, the old
        // coupon would go out with an order at the full price.
        m_serviceInfoDic.erase("couponId");
        m_serviceInfoDic["packagePrice"] = m_givenPackagePrice;
    }
    // productPrice always carries the price before the coupon, next to the packagePrice that is
    // really due.
    m_serviceInfoDic["productPrice"] = format("%.2f", m_payMoneyAmount);
    // The test uses the sum after rounding to two places, so a remainder of 0.004 has become
    // "0.00" and counts as nothing to pay.
    if (json::doubleValue(m_serviceInfoDic, "packagePrice") > 0) {
        AppSeams::shared().screens.push(*this, "ChargeViewController", Json { { "orderInfo", m_serviceInfoDic }, { "orderType", m_orderType } }, true);
        return;
    }
    createOrder();
}

// Asks the shared ledger instead of a flag in this screen, so an order sent elsewhere under the
// same key also blocks the confirm.
bool CheckServiceOrdderViewController::isThreadRunning() const
{
    return SendLedger::shared().isBusy(ChargeViewController::sendKey(m_orderType, Json(), m_serviceInfoDic));
}

// Places the order from here when no payment is needed. It works on a copy of the record and sends
// through the ledger, so the end of the order reaches the observer set up in initUiView and the
// answer reaches dataComplete or dataFailed.
void CheckServiceOrdderViewController::createOrder()
{
    const Json info = m_serviceInfoDic;
    const bool video = m_orderType == VideoPackage;
    // The placed order is recorded whether or not this confirmation still shows.
    auto recorded = [video](const Json* answer) {
        // Only a successful video order marks the video list for a refresh. The lambda captures
        // just the video flag and not the screen, so it can run after the screen has gone.
        if (video && answer && answer->is_object() && ResponseEnvelope::hasSuccessResult(*answer))
            if (auto delegate = AppDelegate::shared())
                delegate->flags().VideoListNeedRefresh = true;
    };
    const Json amount = ChargeViewController::amountInFen(json::doubleValue(info, "packagePrice"));
    const std::string name = json::text(info, "name");
    // The callback that fills in the request captures local variables by reference, so it has to
    // run before send returns.
    const bool sent = LedgerSendDelegate::send<ChargeService>(ChargeViewController::sendKey(m_orderType, Json(), m_serviceInfoDic),
        std::static_pointer_cast<CheckServiceOrdderViewController>(shared_from_this()),
        [&](ChargeService& service) {
            if (!video) {
                // Missing numbers, including the couponId of an order without a coupon, are sent
                // as 0.
                service.getAlbumProductCharge(amount, "", "cny", "定制相册",
                    ChargeViewController::createAlbumProductBodyWithName(name, numberOrZero(info, "photoNum")),
                    { name, numberOrZero(info, "photoNum"), numberOrZero(info, "teacherBrokerage"), numberOrZero(info, "principalBrokerage"),
                        numberOrZero(info, "isSubstance") },
                    numberOrZero(info, "couponId"), numberOrZero(info, "productPrice"));
                return;
            }
            // The body text gets the type as it stands in the record, while the order details get
            // 0 when it is missing.
            service.getVideoProductCharge(amount, "", "cny", "在线视频", ChargeViewController::createVideoProductBodyWithName(name, json::member(info, "type")),
                { name, json::text(info, "startTime"), json::text(info, "endTime"), numberOrZero(info, "type") }, numberOrZero(info, "couponId"),
                numberOrZero(info, "productPrice"));
        },
        recorded);
    // The wait is shown only for an order that really went out; otherwise no ending would come to
    // enable the button again.
    if (sent)
        showBusy(true);
}

// Keeps the button and the progress view in step. Either may be absent, so each is checked on its
// own.
void CheckServiceOrdderViewController::showBusy(bool busy)
{
    if (checkButton)
        checkButton->setEnabled(!busy);
    if (!m_checkProgress)
        return;
    if (busy)
        m_checkProgress->start(OrdersText::local("kVorloToastStringSendPayData"));
    else
        m_checkProgress->stop();
}

// The answers come through the ledger's delegate, once the order has ended, to a confirmation that
// is still there.
void CheckServiceOrdderViewController::dataComplete(const Json& result, int tag)
{
    // Answers to requests with another tag are ignored.
    if (tag != ChargeService::chargeTag)
        return;
    if (!result.is_object())
        return;
    // A refused order shows the reason from the answer and stays on this screen, with the record
    // intact for another confirm.
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // No charge screen was involved on this path, so the result screen is opened from here with
    // the paid code and text.
    AppSeams::shared().screens.push(*this, "ExchangeResultViewController",
        Json { { "resultCode", ChargeViewController::PackagePaid }, { "resultInfo", OrdersText::local("kVorloViewTextPaySuccess") } }, true);
}

void CheckServiceOrdderViewController::dataFailed(const Json&, int tag)
{
    // A failed request only shows a toast; the button is enabled again by the ledger observer, not
    // here.
    if (tag == ChargeService::chargeTag)
        ToastChannel::show(OrdersText::networkFailure);
}

void CheckServiceOrdderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Back from a payment of this kind of package that is still open: the confirm waits for it.
    if (checkButton)
        checkButton->setEnabled(!isThreadRunning());
}

void CheckServiceOrdderViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Closes the page view opened in viewWillAppear; both calls must use the same page name to
    // form a pair.
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
