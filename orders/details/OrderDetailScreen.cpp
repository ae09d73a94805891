/*
 * Builds the blocks of the details screen hidden, then reveals and restacks them as the record and
 * the server's detail become known. The load fixes the order: views first, then changes already
 * told, the subclass's product block, a first layout and the detail request. The answer fills the
 * labels and, for a pending order, starts a one-second timer that ends in an automatic cancel. A
 * cancel done here, one told from elsewhere and a time already run out close the order through the
 * same path. Button and network callbacks hold the screen weakly, so a late answer does not keep
 * it alive.
 */
#include "orders/details/OrderDetailScreen.h"

#include "orders/records/OrderRecord.h"
#include "orders/records/OrderRequests.h"

#include "core/network/ResponseEnvelope.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <initializer_list>

namespace vorlo {

namespace {

constexpr Color kTextColor = Color::rgb(51, 51, 51);
constexpr Color kCaptionColor = Color::rgb(136, 136, 136);
// The height of one captioned row. The coupon, record and express blocks take their own height
// from it as rows * 30 + 16, so a change here moves rows and blocks together.
constexpr double kRow = 30;

std::shared_ptr<Label> label(View& parent, const Rect& frame, double size = 15, const Color& colour = kTextColor,
    TextAlignment alignment = TextAlignment::Left)
{
    auto made = std::make_shared<Label>(frame);
    made->setFont(Font::systemFont(size));
    made->setTextColor(colour);
    made->setTextAlignment(alignment);
    parent.addSubview(made);
    return made;
}

// The grey separator is the lowest 8 points inside the block, not an addition below it: of a 140
// point block, 132 are left for content. Blocks can therefore be stacked edge to edge by their
// frame heights.
std::shared_ptr<View> block(double height)
{
    auto made = std::make_shared<View>(Rect { 0, 0, Screen::main().size().width, height });
    made->setBackgroundColor(Color::whiteColor());
    auto line = std::make_shared<View>(Rect { 0, height - 8, Screen::main().size().width, 8 });
    line->setBackgroundColor(UITool::mainGrayColor());
    made->addSubview(line);
    return made;
}

// A caption at the left and the value label at its right, on row `row` of a block.
std::shared_ptr<Label> captioned(View& parent, int row, const std::string& caption)
{
    const double w = Screen::main().size().width;
    // Rows start 8 points down, so row 1 spans 38 to 68. In a two-row block of 2 * 30 + 16 = 76
    // points that ends exactly where the separator begins, at 76 - 8 = 68.
    const double y = 8 + row * kRow;
    label(parent, { 15, y, 90, kRow }, 14, kCaptionColor)->setText(caption);
    // The value starts where the caption's 90 points end (15 + 90 = 105) and leaves 15 points free
    // at the right edge.
    return label(parent, { 105, y, w - 120, kRow }, 14);
}

std::shared_ptr<Button> button(View& parent, const Rect& frame, const std::string& title, const Color& colour)
{
    auto made = std::make_shared<Button>(ButtonType::Custom, frame);
    made->setTitle(title, ControlState::Normal);
    made->setTitleColor(colour, ControlState::Normal);
    made->titleLabel()->setFont(Font::systemFont(15));
    made->layer()->setCornerRadius(4);
    made->layer()->setBorderWidth(1);
    made->layer()->setBorderColor(colour);
    parent.addSubview(made);
    return made;
}

}

// Anything but a JSON object becomes a null record, which the later steps test for. The id is read
// from m_record, not from the moved-from parameter; that works because m_record is declared before
// m_orderID and so is initialised first.
OrderDetailScreen::OrderDetailScreen(Json record, std::string pageName)
    : m_record(record.is_object() ? std::move(record) : Json())
    , m_pageName(std::move(pageName))
    , m_orderID(json::intValue(m_record, "orderId"))
{
}

OrderDetailScreen::~OrderDetailScreen() = default;

void OrderDetailScreen::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText("订单详情");
    // Has to precede the replay below: a replayed cancel runs showClosed, which uses the status
    // label, the to-pay block and its button without null checks.
    buildBlocks();
    // Without a record the screen stays an empty scroll view: no listening, no loading animation
    // and no request.
    if (m_record.is_null())
        return;
    // The record handed over may predate a cancel told since; the blocks are drawn from it as it is now.
    RecordChanges::shared().replay(RecordChanges::kOrder, *this, &OrderDetailScreen::orderChanged);
    m_orderChanges = RecordChanges::shared().hear(RecordChanges::kOrder,
        std::weak_ptr<OrderDetailScreen>(std::static_pointer_cast<OrderDetailScreen>(shared_from_this())), &OrderDetailScreen::orderChanged);
    // The loading animation starts here or, for subclasses with loadsOnFirstAppearance, in
    // viewWillAppear. m_loadingAsked keeps a later appearance from starting it again after the
    // answer has ended it.
    if (usesLoading() && !loadsOnFirstAppearance()) {
        m_loadingAsked = true;
        showLoadingAnimation(true);
    }
    // Must come before layoutBlocks and the request: the subclass decides here whether the product
    // or the exchange block is visible, and shownStatus and the stacking go by that.
    initViews();
    layoutBlocks();
    loadRecordDetalInfo();
}

// Creates the blocks and their labels once and leaves them hidden; later steps only fill, reveal
// and move them. It calls showsReceiver, which a subclass may override, so it belongs in
// viewDidLoad and not in the constructor, where the base version would run.
void OrderDetailScreen::buildBlocks()
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - 64 });
    m_scrollView->setBackgroundColor(UITool::mainGrayColor());
    m_scrollView->setBounces(true);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(m_scrollView);

    productView = block(kProductHeight);
    recordLogo = std::make_shared<ImageView>(Rect { 15, 15, 80, 80 });
    recordLogo->setClipsToBounds(true);
    productView->addSubview(recordLogo);
    // The kind badge and the big name share the same place, from x 105, so a subclass shows one
    // and hides the other.
    recordKind = label(*productView, { 105, 17, 36, 18 }, 11, Color::whiteColor(), TextAlignment::Center);
    recordKind->setBackgroundColor(UITool::mainRedColor());
    recordBigName = label(*productView, { 105, 13, w - 120, 22 }, 16);
    recordName = label(*productView, { 105, 42, w - 120, 22 }, 16);
    recordPrice = label(*productView, { 105, 70, w - 180, 22 }, 15, UITool::mainRedColor());
    orderCount = label(*productView, { w - 75, 70, 60, 22 }, 15, kCaptionColor, TextAlignment::Right);
    statusButton = label(*productView, { 105, 100, w - 120, 24 }, 15, kCaptionColor, TextAlignment::Right);

    exchangeProView = block(kProductHeight);
    exRecordLogo = std::make_shared<ImageView>(Rect { 15, 15, 80, 80 });
    exRecordLogo->setClipsToBounds(true);
    exchangeProView->addSubview(exRecordLogo);
    exRecordName = label(*exchangeProView, { 105, 15, w - 120, 22 }, 16);
    exRecordPrice = label(*exchangeProView, { 105, 50, w - 120, 22 }, 15, UITool::mainRedColor());
    exStatusButton = label(*exchangeProView, { 105, 100, w - 120, 24 }, 15, kCaptionColor, TextAlignment::Right);

    buyTimeView = block(kPeriodHeight);
    startTime = captioned(*buyTimeView, 0, "开始日期");
    endTime = captioned(*buyTimeView, 1, "结束日期");

    discountView = block(2 * kRow + 16);
    discountPrice = captioned(*discountView, 0, "优惠金额");
    discountKind = captioned(*discountView, 1, "优惠券");

    // Six rows give 6 * 30 + 16 = 196 points, three give 106. The receiver labels stay null
    // without showsReceiver, so its answer must be the same here and when the detail is filled in.
    recordInfoView = block((showsReceiver() ? 6 : 3) * kRow + 16);
    orderNo = captioned(*recordInfoView, 0, "订单编号");
    buyTime = captioned(*recordInfoView, 1, "下单时间");
    orderPayAmount = captioned(*recordInfoView, 2, "实付金额");
    if (showsReceiver()) {
        recieverName = captioned(*recordInfoView, 3, "收货人");
        recieverPhone = captioned(*recordInfoView, 4, "联系电话");
        recieverAddr = captioned(*recordInfoView, 5, "收货地址");
    }

    expressView = block(2 * kRow + 16);
    expressCompany = captioned(*expressView, 0, "快递公司");
    expressNo = captioned(*expressView, 1, "快递单号");

    needtoPayView = block(96);
    needToPayMoney = captioned(*needtoPayView, 0, "待付金额");
    needToPayMoney->setTextColor(OrderRecord::kPink);
    cancelBtn = button(*needtoPayView, { w - 200, 46, 85, 34 }, "取消订单", kCaptionColor);
    goToPayBtn = button(*needtoPayView, { w - 100, 46, 85, 34 }, "去支付", OrderRecord::kPink);
    // The buttons belong to this screen and keep their handlers; a strong pointer in a handler
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<ViewController> weak = weak_from_this();
    cancelBtn->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<OrderDetailScreen>(weak.lock()))
                self->cancelBtnClick();
        },
        ControlEvent::TouchUpInside);
    goToPayBtn->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<OrderDetailScreen>(weak.lock()))
                self->goToPay();
        },
        ControlEvent::TouchUpInside);

    // The y positions given so far do not matter, as layoutBlocks sets them for whatever has been
    // revealed.
    for (const auto& shown : { productView, exchangeProView, buyTimeView, discountView, recordInfoView, expressView, needtoPayView }) {
        shown->setHidden(true);
        m_scrollView->addSubview(shown);
    }
}

void OrderDetailScreen::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_pageName);
    if (usesLoading() && loadsOnFirstAppearance() && !m_loadingAsked && !m_record.is_null()) {
        m_loadingAsked = true;
        showLoadingAnimation(true);
    }
}

void OrderDetailScreen::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_pageName);
    if (stopsOnLeavingView())
        stopCountdown(true);
}

void OrderDetailScreen::didMoveToParentViewController(ViewController* parent)
{
    BaseViewController::didMoveToParentViewController(parent);
    // A null parent means the screen is being taken out of its container. The countdown ends here,
    // but its label may stay, as it goes with the view.
    if (!parent)
        stopCountdown(false);
}

// Goes by which product block is visible. While both are still hidden, as during the replay in
// viewDidLoad, this gives statusButton.
Label& OrderDetailScreen::shownStatus() const { return exchangeProView->isHidden() ? *statusButton : *exStatusButton; }

// The detail's amount is in hundredths of a yuan: 1250 becomes 12.50. The record's price, by
// contrast, is shown by the subclasses without dividing.
double OrderDetailScreen::amountOf(const Json& detail) const { return json::doubleValue(detail, "amount") / 100; }

void OrderDetailScreen::loadRecordDetalInfo()
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    OrderRequests::detail(m_record, [weak](const Json* reply) {
        auto self = std::static_pointer_cast<OrderDetailScreen>(weak.lock());
        // An answer that comes after the screen was left changes nothing, so it cannot start a
        // countdown nobody sees.
        if (!self || self->hasBeenLeft())
            return;
        self->showLoadingAnimation(false);
        // No reply and a refused one end alike: a toast, and the screen keeps just what the record
        // gave it. No countdown starts then and the to-pay block stays hidden.
        if (!reply || !ResponseEnvelope::hasSuccessResult(*reply)) {
            OrderRequests::toastFailure(reply);
            return;
        }
        const Json& detail = json::member(*reply, "resultInfo");
        if (detail.is_object())
            self->initRecordInfoView(detail);
    });
}

void OrderDetailScreen::initRecordInfoView(const Json& detail)
{
    const bool pending = isPendingOrder();
    if (pending) {
        shownStatus().setTextColor(OrderRecord::kPink);
        // Counted down by one on each one-second tick, so the value is taken as seconds.
        m_secondsCountDown = json::integerValue(detail, "leftTime");
        if (showsCountdownLabel()) {
            const Rect status = statusButton->frame();
            // Sits at the right end of the status label's row. It fits beside the status because a
            // status awaiting payment is aligned left.
            waitToPay = std::make_shared<Label>(Rect { Screen::main().size().width - 95, status.y(), 95, status.height() });
            waitToPay->setFont(Font::systemFont(16));
            waitToPay->setTextColor(OrderRecord::kPink);
            waitToPay->setAdjustsFontSizeToFitWidth(true);
            waitToPay->setMinimumScaleFactor(0.6);
            productView->addSubview(waitToPay);
        }
        // Stopping first makes sure that a second detail would restart the countdown instead of
        // adding to a running one.
        m_countDownTimer.stop();
        m_countDownTimer.start(seconds(1), std::weak_ptr<OrderDetailScreen>(std::static_pointer_cast<OrderDetailScreen>(shared_from_this())),
            &OrderDetailScreen::timeFireMethod);
        showRemaining();
    }
    // Both the price and the name must be present; a coupon with one of them missing is not shown
    // at all.
    const bool coupon = !json::isNull(json::member(detail, "couponPrice")) && !json::isNull(json::member(detail, "couponName"));
    discountView->setHidden(!coupon);
    if (coupon) {
        discountPrice->setText(format("￥%d", json::integerValue(detail, "couponPrice")));
        discountKind->setText(json::text(detail, "couponName"));
    }
    recordInfoView->setHidden(false);
    orderNo->setText(json::text(detail, "orderCode"));
    // Of a time written as yyyy-MM-dd HH:mm:ss, 16 characters keep it up to the minute; the 10
    // used for the service period keep the date alone.
    buyTime->setText(OrderRecord::prefix(json::text(detail, "createTime"), 16));
    orderPayAmount->setText(paidAmountText(detail));
    if (showsReceiver()) {
        recieverName->setText(json::text(detail, "receiverName"));
        recieverPhone->setText(json::text(detail, "receiverPhone"));
        recieverAddr->setText(json::text(detail, "receiverAddress"));
    }
    if (showsPeriod()) {
        startTime->setText(OrderRecord::prefix(json::text(detail, "startTime"), 10));
        endTime->setText(OrderRecord::prefix(json::text(detail, "endTime"), 10));
    }
    expressView->setHidden(!showsExpress());
    expressCompany->setText(json::text(detail, "expressCompany"));
    expressNo->setText(json::text(detail, "expressNumber"));
    needtoPayView->setHidden(!pending);
    needToPayMoney->setText(format("%.2f元", amountOf(detail)));
    setUpButtons();
    // Comes after the blocks were revealed, because showClosed hides the to-pay and coupon blocks
    // again; called earlier, its work would be undone by the lines above. The layout below then
    // closes the gaps.
    if (pending && m_secondsCountDown < 1)
        showClosed();
    layoutBlocks();
}

void OrderDetailScreen::showRemaining()
{
    if (!waitToPay)
        return;
    const long long left = m_secondsCountDown < 0 ? 0 : m_secondsCountDown;
    waitToPay->setText(OrderRecord::remainingText(left));
}

// Runs on each tick. From 2 seconds left, the first tick shows 1 and the second reaches 0, stops
// the timer and sends the automatic cancel.
void OrderDetailScreen::timeFireMethod()
{
    if (hasBeenLeft()) {
        stopCountdown(false);
        return;
    }
    // A time already run out (the answer's can be the least a number holds) counts no lower.
    if (m_secondsCountDown > 0)
        --m_secondsCountDown;
    if (m_secondsCountDown <= 0) {
        m_countDownTimer.stop();
        // A cancel of the person's own that is still out stands for this one.
        if (!m_cancelSent && !OrderRequests::isCancelling(m_record)) {
            // Set before sending, so the automatic cancel goes out once at most; showClosed also
            // reads it to tell whether the timer may be stopped.
            m_cancelSent = true;
            loadOrderCancel(false);
        }
    }
    showRemaining();
}

void OrderDetailScreen::stopCountdown(bool removeLabel)
{
    m_countDownTimer.stop();
    if (removeLabel && waitToPay) {
        waitToPay->removeFromSuperview();
        waitToPay = nullptr;
    }
}

void OrderDetailScreen::cancelBtnClick()
{
    // While a cancel of this order is out, another tap does not even open the question.
    if (OrderRequests::isCancelling(m_record))
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    OrderRequests::confirmCancel([weak] {
        if (auto self = std::static_pointer_cast<OrderDetailScreen>(weak.lock()))
            self->loadOrderCancel(true);
    });
}

void OrderDetailScreen::loadOrderCancel(bool byUser)
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The result says whether a request really went out. The button is disabled only then, since
    // only an answer enables it again.
    const bool sent = OrderRequests::cancel(m_record, [weak, byUser](const Json* reply) {
        auto self = std::static_pointer_cast<OrderDetailScreen>(weak.lock());
        if (!self)
            return;
        const bool done = reply && ResponseEnvelope::hasSuccessResult(*reply);
        // Every list of the order has heard it closed through the road of record changes, also when
        // this screen has gone; the opener's own hand-back follows while this screen is here.
        if (done && byUser)
            self->tellCancelled();
        // tellCancelled above still runs for a screen that was left but is alive; the views below
        // are no longer touched.
        if (self->hasBeenLeft())
            return;
        if (!done) {
            if (self->cancelBtn)
                self->cancelBtn->setEnabled(true);
            OrderRequests::toastFailure(reply);
            return;
        }
        self->showClosed();
        self->layoutBlocks();
    });
    // The cancel waits for its answer.
    if (sent && cancelBtn)
        cancelBtn->setEnabled(false);
}

void OrderDetailScreen::orderChanged(const RecordChanges::Change& change)
{
    // Ids are compared as text. m_closed makes this harmless when the screen has already closed
    // the order itself.
    if (change.what != RecordChanges::What::Cancelled || json::text(m_record, "orderId") != change.id || m_closed)
        return;
    // Written into the record as well as the label, so that later reads of the status, such as
    // initViews after a replay, see the order closed.
    m_record["orderStatus"] = OrderRecord::kClosed;
    showClosed();
    layoutBlocks();
}

void OrderDetailScreen::showClosed()
{
    m_closed = true;
    Label& status = shownStatus();
    status.setText(OrderRecord::kClosed);
    status.setTextColor(closedStatusColor());
    // Undoes the left alignment a status awaiting payment had to make room for the countdown.
    status.setTextAlignment(TextAlignment::Right);
    // A leftTime of 0 in the detail arrives here with no cancel sent: just the label goes, and the
    // timer runs on so that its next tick sends the automatic cancel. Stopping it here would close
    // the order on screen without asking the server to cancel it.
    if (m_secondsCountDown >= 1 || m_cancelSent)
        stopCountdown(true);
    else if (waitToPay) {
        waitToPay->removeFromSuperview();
        waitToPay = nullptr;
    }
    needtoPayView->setHidden(true);
    goToPayBtn->setHidden(true);
    discountView->setHidden(true);
}

// Must run after any change of which blocks are hidden, since hidden ones take no space. A product
// block of 140, a record block of 196 and a to-pay block of 96 land at 0, 140 and 336, and the
// content becomes 432 high.
void OrderDetailScreen::layoutBlocks()
{
    double y = 0;
    for (const auto& shown : { productView, exchangeProView, buyTimeView, discountView, recordInfoView, expressView, needtoPayView }) {
        if (shown->isHidden())
            continue;
        Rect frame = shown->frame();
        frame.origin.y = y;
        shown->setFrame(frame);
        y += frame.height();
    }
    m_scrollView->setContentSize({ Screen::main().size().width, y });
}

}
