/*
 * Shows one gift of the points mall and lets the user exchange points for it, enter a draw for it
 * or buy it in a rush sale; m_giftType picks the road, 0, 1 and 2 in that order. The views are
 * built first, then the detail answer replaces m_giftInfoDic, the record that layout, countdown,
 * send key and buy requests all read. Plain exchanges are held to one at a time by
 * m_isThreadRunning, draws and rush buys by a SendLedger ticket. Answers return through postBuy to
 * a member function, with null for a failed request, and end in the order page, a draw tip, a
 * toast or a refusal dialog.
 */
#include "mall/product/GiftDetailViewController.h"

#include "mall/home/ScoreMallViewController.h"
#include "mall/product/GiftInfo.h"
#include "mall/product/VLLotteryTipView.h"

#include "core/FixWebViewString.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/BrowserPhoto.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

namespace vorlo {

namespace {

constexpr Color kDetailGrey = Color::rgb(170, 170, 170);
constexpr Color kDetailDarkGrey = Color::rgb(85, 85, 85);

std::shared_ptr<Label> giftPageLabel(const Rect& frame, const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// "<first><unit>  <second><unit>", the part from the second value on small, grey and struck through.
AttributedString struckPriceLine(const std::string& first, const std::string& second, const std::string& unit)
{
    TextAttributes plain = TextAttributes::withFont(Font::systemFont(17));
    plain.foregroundColor = UITool::mainRedColor();
    AttributedString line(first + unit + "  " + second + unit, plain);
    // The range is counted in UTF-16 units, not bytes. For "50", "100" and "积分" the plain part is
    // 2 + 2 + 2 = 6 units long, so the struck part starts at 6 and covers the last 5; the byte
    // size would give 10, as each of these characters takes three bytes in UTF-8.
    const std::size_t from = utf16Length(first + unit + "  ");
    const TextRange rest { from, line.length() - from };
    line.addFont(rest, Font::systemFont(12));
    line.addForegroundColor(rest, kDetailGrey);
    line.addStrikethrough(rest, kDetailGrey);
    return line;
}

}

// Anything but a JSON object is replaced by an empty object, so later reads and writes by field
// name have an object to work on.
GiftDetailViewController::GiftDetailViewController(Json giftInfo, std::int64_t giftType)
    : m_giftInfoDic(giftInfo.is_object() ? std::move(giftInfo) : Json::object())
    , m_giftType(giftType)
{
}

// The page has to be owned by a shared_ptr before it loads, because viewDidLoad and the methods it
// calls use weak_from_this and shared_from_this.
std::shared_ptr<GiftDetailViewController> GiftDetailViewController::initWithGiftInfo(Json giftInfo, std::int64_t giftType)
{
    return std::make_shared<GiftDetailViewController>(std::move(giftInfo), giftType);
}

// Returns the height of the whole header first and that of the gallery inside it second. A width
// of 320 gives 320 and 180, 375 gives 350 and 210, 414 gives 370 and 230. The difference is 140 in
// each case, and loadLayout places the tag, name, price and introduction in that strip, so a new
// size should keep it.
std::pair<double, double> GiftDetailViewController::headerHeights(double w)
{
    if (w < 375)
        return { 320, 180 };
    if (w < 414)
        return { 350, 210 };
    return { 370, 230 };
}

// Prepares the description for the web view: the two FixWebViewString passes run first, then the
// opening list tags are dropped and a left margin of 15pt is put in wherever the text sets one.
std::string GiftDetailViewController::cleanedDescription(const std::string& html)
{
    std::string fixed = FixWebViewString::fixPTag(FixWebViewString::fixImgWidth(html));
    fixed = replaceAll(fixed, "<ul>", "");
    fixed = replaceAll(fixed, "<li>", "");
    return replaceAll(fixed, "margin-left:", "margin-left:15pt;");
}

// Splits the comma-separated photo field and keeps the order, since gallery indexes point into
// this list. Empty pieces are dropped, so "a.jpg,,b.jpg," gives two pictures rather than four, and
// an empty field gives none.
std::vector<std::string> GiftDetailViewController::dealBannerArr(const std::string& photo)
{
    std::vector<std::string> paths;
    for (std::string& path : split(photo, ","))
        if (!path.empty())
            paths.push_back(std::move(path));
    return paths;
}

void GiftDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Has to come before showSendBusy, which does nothing until the button exists.
    initUiView();
    showSendBusy();
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The watch holds the page weakly, so it does not keep a closed page alive. It is what turns
    // the button on again after btnExchangeClickAction or showSendBusy has greyed it.
    m_sendsWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        auto self = std::static_pointer_cast<GiftDetailViewController>(weak.lock());
        // While the rush countdown runs the button stays off even if a send of this record has
        // ended; timerTask switches it on when the time is up.
        if (self && key == self->sendKey() && !self->m_rushTimer.isRunning())
            self->setActionButtonActive(true);
    });
}

// Names the draw or rush buy of this record in the ledger. It is worked out from m_giftInfoDic at
// each call, so it follows the record once the detail answer has replaced it. For a plain exchange
// it is empty, which callers read as not tracked by the ledger.
std::string GiftDetailViewController::sendKey() const
{
    if (m_giftType == 1)
        return GiftInfo::sendKey("lotteryDraw", m_giftInfoDic);
    return m_giftType == 2 ? GiftInfo::sendKey("rushBuy", m_giftInfoDic) : std::string();
}

// Only ever switches the button off. A caller that also wants it on must do that first, as
// timerTask does.
void GiftDetailViewController::showSendBusy()
{
    // A draw or rush buy of this record is out, from the mall list or an earlier page.
    if (m_exchangeButton && !sendKey().empty() && SendLedger::shared().isBusy(sendKey()))
        setActionButtonActive(false);
}

void GiftDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void GiftDetailViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void GiftDetailViewController::initUiView()
{
    const Size screen = Screen::main().size();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringGiftDetail", ""));
    view()->setBackgroundColor(Color::whiteColor());
    // Cleared before getProductData, which returns without asking while the flag is set.
    m_isThreadRunning = false;
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, screen.width, screen.height - 60 });
    view()->addSubview(m_scrollView);
    // loadLayout places everything by these two heights, so they must be set before it runs.
    std::tie(m_headHeight, m_swipeHeight) = headerHeights(screen.width);
    // The views must exist before the request goes out, because its answer fills them in.
    loadLayout();
    showLoadingAnimation(true);
    getProductData();
}

// The page's layout: the header (gallery, page dots, tag, name, price line, introduction), the two
// exchange options and the foot bar with its button.
void GiftDetailViewController::loadLayout()
{
    const double w = Screen::main().size().width;
    // shared_from_this gives a pointer to the base controller. It is cast to this class first,
    // since the data source and delegate types are reached only through it.
    auto self = std::static_pointer_cast<GiftDetailViewController>(shared_from_this());
    std::weak_ptr<ViewController> weak = self;

    m_giftHeadInfoView = std::make_shared<View>(Rect { 0, 0, w, m_headHeight });
    m_giftHeadInfoView->setBackgroundColor(Color::whiteColor());
    m_giftHeadInfoSwipeView = std::make_shared<SwipeView>(Rect { 0, 0, w, m_swipeHeight });
    m_giftHeadInfoSwipeView->setPagingEnabled(true);
    m_giftHeadInfoSwipeView->setWrapEnabled(true);
    m_giftHeadInfoSwipeView->setDataSource(std::static_pointer_cast<SwipeViewDataSource>(self));
    m_giftHeadInfoSwipeView->setDelegate(std::static_pointer_cast<SwipeViewDelegate>(self));
    m_pageControl = std::make_shared<PageControl>(Rect { 0, m_swipeHeight - 20, w, 20 });
    m_pageControl->setHidesForSinglePage(true);
    const double y = m_swipeHeight;
    m_giftTag = giftPageLabel({ 10, y + 12, 40, 20 }, Font::systemFont(12), Color::whiteColor());
    m_giftTag->setBackgroundColor(UITool::mainRedColor());
    m_giftTag->setTextAlignment(TextAlignment::Center);
    m_giftTag->layer()->setCornerRadius(4);
    m_giftTag->setClipsToBounds(true);
    m_giftName = giftPageLabel({ 58, y + 10, w - 68, 24 }, Font::boldSystemFont(16), Color::rgb(51, 51, 51));
    m_giftScore = giftPageLabel({ 10, y + 44, w - 20, 26 }, Font::systemFont(17), UITool::mainRedColor());
    m_giftDetail = giftPageLabel({ 10, y + 76, w - 20, m_headHeight - y - 84 }, Font::systemFont(13), Color::rgb(136, 136, 136));
    m_giftDetail->setNumberOfLines(2);
    // The order of the list is the stacking order: the page dots come after the gallery because
    // they lie over its lowest 20 points.
    for (std::shared_ptr<View> part : std::initializer_list<std::shared_ptr<View>> { m_giftHeadInfoSwipeView, m_pageControl, m_giftTag,
             m_giftName, m_giftScore, m_giftDetail })
        m_giftHeadInfoView->addSubview(part);

    // Built here but put on the page only by initExchangeTypeArea, when the gift offers both ways
    // to pay.
    m_selectExchangeTypeView = std::make_shared<View>(Rect { 0, 0, w, 100 });
    m_selectExchangeTypeView->setBackgroundColor(Color::whiteColor());
    auto caption = giftPageLabel({ 15, 8, w - 30, 20 }, Font::systemFont(13), kDetailDarkGrey);
    caption->setText("兑换方式");
    m_selectExchangeTypeView->addSubview(caption);
    // The 45 points are three gaps of 15: left, middle and right. At a width of 375 each option is
    // 165 wide, and they start at 15 and 195, so the second ends at 360.
    const double optionWidth = (w - 45) / 2;
    auto option = [&](double x) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { x, 40, optionWidth, 40 });
        button->titleLabel()->setFont(Font::systemFont(14));
        button->layer()->setCornerRadius(6);
        button->layer()->setBorderWidth(0.5);
        button->layer()->setBorderColor(kDetailGrey);
        // The page owns the button, so the handler keeps only a weak pointer; a strong one would
        // make a cycle and neither would be freed.
        button->addTarget(
            [weak](Control& sender) {
                if (auto page = std::static_pointer_cast<GiftDetailViewController>(weak.lock()))
                    page->btnExchangeTypeCLickAction(static_cast<Button&>(sender));
            },
            ControlEvent::TouchUpInside);
        m_selectExchangeTypeView->addSubview(button);
        return button;
    };
    m_exchangeType1 = option(15);
    m_exchangeType2 = option(30 + optionWidth);

    m_exchangeView = std::make_shared<Control>();
    m_exchangeView->setFrame({ 0, 0, w, 60 });
    m_exchangeView->setBackgroundColor(Color::whiteColor());
    m_exchangeButton = std::make_shared<Button>(ButtonType::Custom, Rect { 15, 10, w - 30, 40 });
    m_exchangeButton->setTitle("立即兑换", ControlState::Normal);
    m_exchangeButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_exchangeButton->setBackgroundColor(UITool::mainRedColor());
    m_exchangeButton->addTarget(
        [weak](Control&) {
            if (auto page = std::static_pointer_cast<GiftDetailViewController>(weak.lock()))
                page->btnExchangeClickAction();
        },
        ControlEvent::TouchUpInside);
    m_exchangeView->addSubview(m_exchangeButton);
}

// Both repeating timers are stopped on the way out, so the gallery and the countdown stop working
// on a page that is being left.
void GiftDetailViewController::backClick()
{
    stopTimer();
    m_rushTimer.stop();
    BaseViewController::backClick();
}

// --- Detail ---

void GiftDetailViewController::getProductData()
{
    // One flag serves the detail request and the plain order request, so neither method starts
    // while the other's answer is outstanding.
    if (m_isThreadRunning)
        return;
    m_isThreadRunning = true;
    HttpRequestData request;
    request.data["productId"] = json::member(m_giftInfoDic, "productId");
    request.data["id"] = json::member(m_giftInfoDic, "id");
    request.data["type"] = m_giftType;
    postBuy("app/creditMall/productDetail", request.data, &GiftDetailViewController::detailAnswered);
}

// Sends a request and hands the answer to a member function, or null if the request failed. With a
// ticket it goes through SendLedger, otherwise straight through VLBaseRequest, where recorded is
// not used. The page is held weakly on both roads, so an answer that arrives after the page is
// gone is dropped.
void GiftDetailViewController::postBuy(const std::string& path, Json parameters, void (GiftDetailViewController::*answered)(const Json*),
    const std::optional<SendLedger::Ticket>& ticket, SendLedger::Answered recorded)
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    if (ticket) {
        SendLedger::post(*ticket, path, parameters, [weak, answered, recorded = std::move(recorded)](const Json* answer) {
            // Runs before the page is looked up and does not depend on it, so the result of a draw
            // is still passed on when the page no longer exists.
            if (recorded)
                recorded(answer);
            if (auto self = std::static_pointer_cast<GiftDetailViewController>(weak.lock()))
                ((*self).*answered)(answer);
        });
        return;
    }
    VLBaseRequest::requestDictionaryWithPostURL(path, parameters,
        [weak, answered](const Json& answer) {
            if (auto self = std::static_pointer_cast<GiftDetailViewController>(weak.lock()))
                ((*self).*answered)(&answer);
        },
        [weak, answered] {
            if (auto self = std::static_pointer_cast<GiftDetailViewController>(weak.lock()))
                ((*self).*answered)(nullptr);
        });
}

// Fills the page from the detail answer. A failed request gives the network toast, a refusal shows
// its failInfo if there is one, and a success without an object in resultInfo changes nothing but
// the loading animation.
void GiftDetailViewController::detailAnswered(const Json* answer)
{
    // Cleared before any return, otherwise one failed load would block later requests from this
    // page.
    m_isThreadRunning = false;
    if (hasBeenLeft())
        return;
    showLoadingAnimation(false);
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty())
            ToastChannel::show(failInfo);
        return;
    }
    const Json& info = json::member(*answer, "resultInfo");
    if (!info.is_object())
        return;
    // Replaces the whole record passed in at creation. From here on the product ids, prices, stock
    // and send key come from the server's answer.
    m_giftInfoDic = info;
    // Must run before the description is loaded, because it creates m_infoWeb by way of
    // addGiftDetailInfoTable.
    initProductInfo();
    m_giftBannerArr = dealBannerArr(json::text(m_giftInfoDic, "photo"));
    // startTimer refuses to run without pictures, so the list is filled before this point.
    if (!m_giftBannerArr.empty()) {
        m_pageControl->setNumberOfPages(static_cast<int>(m_giftBannerArr.size()));
        startTimer();
        m_giftHeadInfoSwipeView->reloadData();
    }
    const Json& detail = json::member(m_giftInfoDic, "detail");
    if (!json::isNull(detail)) {
        m_infoWeb->loadHTMLString(cleanedDescription(json::text(detail)), "");
    }
}

// Takes the bar off the page, and with it the only button that starts a purchase. A plain gift can
// get here twice, once for being out of stock and once from initExchangeTypeArea.
void GiftDetailViewController::removeFootBar() { m_exchangeView->removeFromSuperview(); }

// Puts the prepared views on the page and adapts them to the kind of gift. The web view goes in
// last on each path, since its position depends on m_headHeight, which initExchangeTypeArea may
// enlarge. It should run once per page, as each run would add that height again and create another
// web view.
void GiftDetailViewController::initProductInfo()
{
    const Size screen = Screen::main().size();
    m_scrollView->addSubview(m_giftHeadInfoView);
    // The bar goes on the page's view and not in the scroll view, so it stays put while the
    // content scrolls. On a screen 667 high its top is at 667 - 60 - 44 - 20 = 543.
    m_exchangeView->setFrame({ 0, screen.height - 60 - 44 - 20, screen.width, 60 });
    view()->addSubview(m_exchangeView);
    m_exchangeButton->layer()->setCornerRadius(18);
    m_exchangeButton->setClipsToBounds(true);
    m_giftName->setText(json::text(m_giftInfoDic, "name"));
    m_giftDetail->setText(json::text(m_giftInfoDic, "introduct"));
    const bool canBuy = json::boolValue(m_giftInfoDic, "canBuy");
    if (m_giftType == 0) {
        m_giftScore->setText(format("%@积分", Json(json::integerValue(m_giftInfoDic, "pureScore"))));
        m_giftTag->setHidden(true);
        // A plain gift has no tag, so the name moves left into the tag's place, from x 58 to x 10,
        // and gets the width that frees.
        Rect name = m_giftName->frame();
        m_giftName->setFrame({ m_giftTag->frame().origin.x, name.origin.y, screen.width - 20, name.size.height });
        if (!GiftInfo::isInStock(m_giftInfoDic))
            removeFootBar();
        initExchangeTypeArea();
        addGiftDetailInfoTable();
        return;
    }
    if (m_giftType == 1) {
        if (canBuy)
            m_exchangeButton->setTitle("抽奖", ControlState::Normal);
        else
            removeFootBar();
        m_giftTag->setText("抽奖");
        // pscore is the price in force and the one btnExchangeClickAction checks against the
        // user's points; oscore is only shown, struck through.
        m_giftScore->setAttributedText(struckPriceLine(format("%d", json::intValue(m_giftInfoDic, "pscore")),
            format("%d", json::intValue(m_giftInfoDic, "oscore")), "积分"));
    } else {
        if (canBuy) {
            m_exchangeButton->setTitle("马上抢", ControlState::Normal);
            // The sale has not opened yet: the button is greyed and timerTask counts leftTime down
            // once a second. With leftTime at 0 the button stays as it is and can be used at once.
            if (json::integerValue(m_giftInfoDic, "leftTime") > 0) {
                setActionButtonActive(false);
                std::weak_ptr<GiftDetailViewController> weak = std::static_pointer_cast<GiftDetailViewController>(shared_from_this());
                m_rushTimer.start(seconds(1), weak, &GiftDetailViewController::timerTask);
            }
        } else {
            removeFootBar();
        }
        m_giftTag->setText("秒杀");
        m_giftScore->setAttributedText(struckPriceLine(json::text(m_giftInfoDic, "rushPrice"),
            json::text(m_giftInfoDic, "originalPrice"), "元"));
    }
    addGiftDetailInfoTable();
}

// Sets colours only. Whether an option can be tapped is decided by setEnabled in
// initExchangeTypeArea.
void GiftDetailViewController::setOptionLook(Button& option, OptionLook look)
{
    switch (look) {
    case OptionLook::Chosen:
        option.setBackgroundColor(Color::rgb(141, 205, 112));
        option.setTitleColor(Color::whiteColor(), ControlState::Normal);
        break;
    case OptionLook::NotChosen:
        option.setBackgroundColor(Color::whiteColor());
        option.setTitleColor(Color::black(), ControlState::Normal);
        break;
    case OptionLook::SoldOut:
        option.setBackgroundColor(Color::rgb(210, 210, 210));
        option.setTitleColor(kDetailDarkGrey, ControlState::Normal);
        break;
    }
}

// Works out which way of paying is preselected and whether anything can be bought. converWay 1
// means points only, 3 offers both ways, and any other value means points plus money.
// m_exchangeType is 0 for points only and 1 for points plus money, and btnExchangeClickAction
// builds the order from it.
void GiftDetailViewController::initExchangeTypeArea()
{
    m_exchangeType = 1;
    const long long way = json::integerValue(m_giftInfoDic, "converWay");
    const long long scoreStock = json::integerValue(m_giftInfoDic, "scoreStock");
    const long long moneyStock = json::integerValue(m_giftInfoDic, "moneyStock");
    const std::string mixed = format("%d积分+%@元", json::intValue(m_giftInfoDic, "partOfScore"), json::text(m_giftInfoDic, "partOfpay"));
    // The price line already shows the points price set by initProductInfo, so only the type or
    // the foot bar changes here.
    if (way == 1) {
        if (scoreStock >= 1)
            m_exchangeType = 0;
        else
            removeFootBar();
        return;
    }
    if (way != 3) {
        m_giftScore->setText(mixed);
        if (moneyStock <= 0)
            removeFootBar();
        return;
    }
    const std::string pure = format("%d积分", json::intValue(m_giftInfoDic, "pureScore"));
    m_exchangeType1->setTitle(pure, ControlState::Normal);
    m_exchangeType2->setTitle(mixed, ControlState::Normal);
    m_giftScore->setText(mixed);
    // The options can be tapped only if both are in stock; otherwise the choice is made here for
    // the user. With scoreStock 5 and moneyStock 0 the first option is chosen, the second is drawn
    // as sold out, m_exchangeType becomes 0 and the price line switches to the points price.
    const bool bothActive = scoreStock >= 1 && moneyStock >= 1;
    m_exchangeType1->setEnabled(bothActive);
    m_exchangeType2->setEnabled(bothActive);
    if (bothActive) {
        setOptionLook(*m_exchangeType1, OptionLook::NotChosen);
        setOptionLook(*m_exchangeType2, OptionLook::Chosen);
    } else if (scoreStock >= 1) {
        setOptionLook(*m_exchangeType1, OptionLook::Chosen);
        setOptionLook(*m_exchangeType2, OptionLook::SoldOut);
        m_exchangeType = 0;
        m_giftScore->setText(pure);
    } else if (moneyStock >= 1) {
        setOptionLook(*m_exchangeType1, OptionLook::SoldOut);
        setOptionLook(*m_exchangeType2, OptionLook::Chosen);
    } else {
        setOptionLook(*m_exchangeType1, OptionLook::SoldOut);
        setOptionLook(*m_exchangeType2, OptionLook::SoldOut);
        removeFootBar();
    }
    m_selectExchangeTypeView->setFrame({ 0, m_headHeight - 10, Screen::main().size().width, 100 });
    m_scrollView->addSubview(m_selectExchangeTypeView);
    // Moves the start of the description below the options. At a width of 375 the header is 350
    // high, the options take 340 to 440, and m_headHeight becomes 450.
    m_headHeight += 100;
}

// Finds the tapped option by its address and takes the price line from its title, so titles and
// prices must stay the same text. Neither option is drawn as sold out here, because both are
// enabled only when both are in stock.
void GiftDetailViewController::btnExchangeTypeCLickAction(Button& sender)
{
    const bool first = &sender == m_exchangeType1.get();
    setOptionLook(*m_exchangeType1, first ? OptionLook::Chosen : OptionLook::NotChosen);
    setOptionLook(*m_exchangeType2, first ? OptionLook::NotChosen : OptionLook::Chosen);
    m_exchangeType = first ? 0 : 1;
    m_giftScore->setText(sender.titleForState(ControlState::Normal));
}

// Adds the web view for the description below the header, with a spinner over it. At a width of
// 375 it starts at y 355, or at 455 when the exchange options are shown.
void GiftDetailViewController::addGiftDetailInfoTable()
{
    const double w = Screen::main().size().width;
    const double bottom = m_giftHeadInfoView->frame().origin.y + m_headHeight;
    // The height of 1 is a placeholder; webViewDidFinishLoad sets the real one once the content
    // can be measured.
    m_infoWeb = std::make_shared<WebView>(Rect { 0, bottom + 5, w, 1 });
    m_infoWeb->setBackgroundColor(Color::clear());
    m_infoWeb->setDelegate(std::static_pointer_cast<WebViewDelegate>(std::static_pointer_cast<GiftDetailViewController>(shared_from_this())));
    m_scrollView->addSubview(m_infoWeb);
    m_activityView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({ (w - 20) / 2, bottom + 10, 20, 20 });
    m_activityView->startAnimating();
    m_scrollView->addSubview(m_activityView);
}

// Fits the web view to its content, so that the outer scroll view scrolls header and description
// as one page, and then places the disclaimer below it.
void GiftDetailViewController::webViewDidFinishLoad(WebView& webView)
{
    if (m_activityView)
        m_activityView->removeFromSuperview();
    // Touches pass the web view by, so dragging over the description moves the page and links in
    // it do not react.
    webView.setUserInteractionEnabled(false);
    const double w = Screen::main().size().width;
    // The script's result arrives as text; if it is not a number, atof gives 0 and the web view
    // collapses to no height.
    const double height = std::atof(webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").c_str());
    Rect frame = webView.frame();
    webView.setFrame({ frame.origin.x, frame.origin.y, frame.size.width, height });
    const double bottom = frame.origin.y + height;
    // The extra 100 points hold the disclaimer. At a width of 375 it starts 20 below the text and
    // is 355 * 0.13 = 46.15 high, so it ends about 34 points before the end of the content.
    m_scrollView->setContentSize({ w, bottom + 100 });
    // Created on the first load only; a later load just moves it.
    if (!m_disclaimer) {
        m_disclaimer = std::make_shared<ImageView>(Image::imageNamed("disclaimer"));
        m_scrollView->addSubview(m_disclaimer);
    }
    m_disclaimer->setFrame({ 10, bottom + 20, w - 20, (w - 20) * 0.13 });
}

// --- Gallery ---

int GiftDetailViewController::numberOfItemsInSwipeView(SwipeView&) { return static_cast<int>(m_giftBannerArr.size()); }

// Makes a new picture view at each call and ignores the one offered for reuse. An index outside
// the list gives an empty view instead of reading past the end.
std::shared_ptr<View> GiftDetailViewController::viewForItemAtIndex(SwipeView&, int index, std::shared_ptr<View>)
{
    auto picture = std::make_shared<ImageView>(Rect { 0, 0, Screen::main().size().width, m_swipeHeight });
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    if (index >= 0 && static_cast<std::size_t>(index) < m_giftBannerArr.size())
        picture->setImageWithURL(UserInfo::getImgUrl(Json(m_giftBannerArr[static_cast<std::size_t>(index)])),
            Image::imageNamed("default-dym-image640x360"));
    return picture;
}

void GiftDetailViewController::swipeViewCurrentItemIndexDidChange(SwipeView& swipeView)
{
    m_currentIndex = swipeView.currentItemIndex();
    m_pageControl->setCurrentPage(swipeView.currentItemIndex());
}

// Hands the whole gallery to the photo browser, opened at the tapped picture. Each photo carries
// its gallery view as source, and nothing happens if no browser has been set.
void GiftDetailViewController::swipeViewDidSelectItemAtIndex(SwipeView& swipeView, int index)
{
    std::vector<BrowserPhoto> photos;
    for (std::size_t i = 0; i < m_giftBannerArr.size(); ++i) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(m_giftBannerArr[i]));
        photo.setSrcImageView(swipeView.itemViewAtIndex(static_cast<int>(i)));
        photos.push_back(std::move(photo));
    }
    if (auto& show = AppSeams::shared().showPhotoBrowser)
        show(std::move(photos), index, false);
}

// The automatic change of pictures pauses during a drag, so it does not work against the user's
// finger.
void GiftDetailViewController::swipeViewWillBeginDragging(SwipeView&) { stopTimer(); }

void GiftDetailViewController::swipeViewDidEndDragging(SwipeView&, bool) { startTimer(); }

// Does nothing while the timer is running, so the detail answer and the end of a drag may both
// call it without restarting the wait of four seconds.
void GiftDetailViewController::startTimer()
{
    if (m_myTimer.isRunning() || m_giftBannerArr.empty())
        return;
    std::weak_ptr<GiftDetailViewController> weak = std::static_pointer_cast<GiftDetailViewController>(shared_from_this());
    m_myTimer.start(seconds(4), weak, &GiftDetailViewController::scrollGallery);
}

void GiftDetailViewController::stopTimer() { m_myTimer.stop(); }

void GiftDetailViewController::scrollGallery()
{
    const auto count = static_cast<std::int64_t>(m_giftBannerArr.size());
    // Without this the remainder below would divide by zero.
    if (count == 0)
        return;
    // Goes back to the first picture after the last: with three pictures, index 2 leads to (2 + 1)
    // % 3 = 0.
    m_giftHeadInfoSwipeView->scrollToItemAtIndex(static_cast<int>((m_giftHeadInfoSwipeView->currentItemIndex() + 1) % count), 0.4);
}

// --- Rush countdown ---

void GiftDetailViewController::timerTask()
{
    const long long left = json::integerValue(m_giftInfoDic, "leftTime");
    if (left >= 1) {
        m_giftInfoDic["leftTime"] = left - 1;
        return;
    }
    m_rushTimer.stop();
    setActionButtonActive(true);
    // Greys the button again if a rush buy of this record is still out, which the line before does
    // not look at.
    showSendBusy();
}

// Blocks touches through user interaction and changes the colours to match. The guards in
// btnExchangeClickAction do not rely on this.
void GiftDetailViewController::setActionButtonActive(bool active)
{
    m_exchangeButton->setBackgroundColor(active ? UITool::mainRedColor() : UITool::mainGrayColor());
    m_exchangeButton->setTitleColor(active ? Color::whiteColor() : kDetailDarkGrey, ControlState::Normal);
    m_exchangeButton->setUserInteractionEnabled(active);
}

// --- Buying ---

void GiftDetailViewController::btnExchangeClickAction()
{
    if (isThreadRunning() || (!sendKey().empty() && SendLedger::shared().isBusy(sendKey())))
        return;
    if (!UITool::checkIfUserBindAccount("请先绑定手机号码！", shared_from_this()))
        return;
    HttpRequestData request;
    request.data["productId"] = json::member(m_giftInfoDic, "productId");
    request.data["id"] = json::member(m_giftInfoDic, "id");
    const int score = UserInfo::sharedUserInfo()->userScoreAmount;
    if (m_giftType == 0) {
        // The same field is checked against the user's points and sent as needScore, so the amount
        // tested is the amount asked for.
        const char* scoreKey = m_exchangeType == 1 ? "partOfScore" : "pureScore";
        if (json::integerValue(m_giftInfoDic, scoreKey) > score) {
            showRefusal(kNotEnoughScore);
            return;
        }
        request.data["needScore"] = json::member(m_giftInfoDic, scoreKey);
        request.data["payMoney"] = m_exchangeType == 1 ? json::member(m_giftInfoDic, "partOfpay") : Json(0);
        m_isThreadRunning = true;
        postBuy("app/creditMall/orderConfirm", request.data, &GiftDetailViewController::orderConfirmAnswered);
        return;
    }
    const bool draw = m_giftType == 1;
    // Checked before the ticket is taken, so a refused draw does not leave a ticket started with
    // no request behind it.
    if (draw && json::integerValue(m_giftInfoDic, "pscore") > score) {
        showRefusal(kNotEnoughScore);
        return;
    }
    // The draw or rush buy of this record, once from this page and the mall list together.
    auto ticket = SendLedger::shared().start(sendKey());
    // No ticket means that this record may not be sent now, so nothing goes out and the button is
    // left alone.
    if (!ticket)
        return;
    // It is not switched on in the answer methods but by the ledger watch set up in viewDidLoad.
    setActionButtonActive(false);
    if (draw)
        postBuy("app/creditMall/lotteryDraw", request.data, &GiftDetailViewController::lotteryAnswered, ticket,
            [gift = m_giftInfoDic](const Json* answer) { GiftInfo::tellDrawn(gift, answer); });
    else
        postBuy("app/creditMall/productRushBuy", request.data, &GiftDetailViewController::rushBuyAnswered, ticket);
}

// Opens the order page by name through AppSeams. A purchase passes giftInfo, productType and
// needMoney, a won draw passes orderId and orderType.
void GiftDetailViewController::pushCheckOrder(const Json& values)
{
    AppSeams::shared().screens.push(*this, "CheckOrderViewController", ScreenArgs(values), true);
}

void GiftDetailViewController::endCoolDown() { m_coolDown.stop(); }

// Answer to a plain exchange. needMoney follows m_exchangeType, so it is true only for points plus
// money.
void GiftDetailViewController::orderConfirmAnswered(const Json* answer)
{
    m_isThreadRunning = false;
    if (hasBeenLeft())
        return;
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    if (ResponseEnvelope::hasSuccessResult(*answer))
        pushCheckOrder({ { "giftInfo", m_giftInfoDic }, { "productType", m_giftType }, { "needMoney", m_exchangeType != 0 } });
    else if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty())
        ToastChannel::show(failInfo);
}

// Starts m_coolDown, which endCoolDown stops at its first tick, so it runs for about one second
// after an answer. A failed request does not start it.
void GiftDetailViewController::clearBusyLater()
{
    m_coolDown.start(seconds(1.0), std::weak_ptr<GiftDetailViewController>(std::static_pointer_cast<GiftDetailViewController>(shared_from_this())),
        &GiftDetailViewController::endCoolDown);
}

// A win stores the new orderId in the record before the tip is shown, because lotterySuccess reads
// it from there when the tip calls back. The page is set as the tip's delegate only for a win.
void GiftDetailViewController::lotteryAnswered(const Json* answer)
{
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    clearBusyLater();
    // Any answer that is not a successful object counts as a draw that was not won.
    const bool won = answer->is_object() && ResponseEnvelope::hasSuccessResult(*answer);
    // The count and a won order have reached the mall through the road of record changes, also
    // when this page has been left.
    if (won)
        m_giftInfoDic["orderId"] = json::member(json::member(*answer, "resultInfo"), "orderId");
    if (hasBeenLeft())
        return;
    auto tip = VLLotteryTipView::initWithLotteryResult(won);
    if (won)
        tip->setDelegate(std::static_pointer_cast<GiftDetailViewController>(shared_from_this()));
    tip->show();
}

// A success opens the order page with needMoney false; any other answer that arrived shows a
// dialog with the server's reason, or with empty text if the answer is not an object.
void GiftDetailViewController::rushBuyAnswered(const Json* answer)
{
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    clearBusyLater();
    if (hasBeenLeft())
        return;
    if (answer->is_object() && ResponseEnvelope::hasSuccessResult(*answer))
        pushCheckOrder({ { "giftInfo", m_giftInfoDic }, { "productType", 2 }, { "needMoney", false } });
    else
        showRefusal(answer->is_object() ? json::text(*answer, "failInfo") : std::string());
}

void GiftDetailViewController::lotterySuccess(std::int64_t)
{
    pushCheckOrder({ { "orderId", json::member(m_giftInfoDic, "orderId") }, { "orderType", 1 } });
}

// Shows the text with a button back to the mall. The handler turns its weak pointer into a strong
// one for the call, which keeps the page alive while backToMall pops it.
void GiftDetailViewController::showRefusal(const std::string& text)
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    PopDialogView::showConfirmDialog({ "提示", text, "", kBackToMall, [weak] {
        if (auto self = std::static_pointer_cast<GiftDetailViewController>(weak.lock()))
            self->backToMall();
    } });
}

void GiftDetailViewController::backToMall()
{
    // Fetched and held before the pop, since the page leaves this controller during it.
    auto navigation = navigationController();
    if (!navigation)
        return;
    navigation->popViewController(false);
    auto app = AppDelegate::shared();
    // A fresh mall page is opened only if the user is in the first navigation stack; in another
    // one the pop alone is enough. Neither step is animated, so the two look like one change.
    if (app && app->getCurrentNavController() && app->getCurrentNavController() == app->Nav1())
        app->Nav1()->pushViewController(std::make_shared<ScoreMallViewController>(), false);
}

}
