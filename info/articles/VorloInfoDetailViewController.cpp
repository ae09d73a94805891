/*
 * Shows an article, its extra box and its comments in one scroll view, filled by a chain of
 * requests. The detail's answer loads the body into the web view; when that has finished, a timer
 * asks for the box, and the box's answer, good or bad, asks for the first page of comments. Each
 * part is placed under the measured bottom of the one before, so this order also carries the
 * layout. Service answers return through dataComplete and dataFailed by tag, while the box and the
 * link report use callbacks. Comments and collecting are sent under ledger keys, and comment pages
 * go through m_pager.
 */
#include "info/articles/VorloInfoDetailViewController.h"

#include "core/requests/InfoDetailService.h"
#include "info/articles/InfoRequests.h"
#include "info/articles/VLInformationVideoViewController.h"
#include "info/share/ShareView.h"

#include "core/FixWebViewString.h"
#include "core/StringUtil.h"
#include "core/network/HttpRequestData.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/media/QrCodeReader.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vorlo {

namespace {

constexpr const char* kRecognise = "识别图中二维码";
constexpr const char* kCancel = "取消";
// Clears the labels above the body: the title ends at 60 and the time and source at 82.
constexpr double kWebTop = 90;
constexpr double kCommentHeadHeight = 35;

double screenWidth() { return Screen::main().size().width; }
double screenHeight() { return Screen::main().size().height; }

// A view not made yet counts as ending at 0.
double bottomOf(const std::shared_ptr<View>& view) { return view ? view->frame().maxY() : 0; }

// Spaces and tabs off both ends; line breaks stay.
std::string trimSpacesAndTabs(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::shared_ptr<Label> makeLabel(const Rect& frame, const Font& font, Color color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

}

VorloInfoDetailViewController::VorloInfoDetailViewController(std::int64_t inforId, std::string inforLogoUrl)
    : m_infoId(inforId)
    , m_inforLogoUrl(std::move(inforLogoUrl))
{
    // Made here and not in viewDidLoad, so the destructor and the answer handlers find it whether
    // or not the view was loaded.
    m_progress = ActivityView::initWithTitle(std::string("发布中"), false);
}

// A pending timer or a running progress display would otherwise outlast the screen.
VorloInfoDetailViewController::~VorloInfoDetailViewController()
{
    if (m_boxTimer)
        m_boxTimer->invalidate();
    if (m_progress)
        m_progress->stop();
}

// Needs a shared_ptr that already owns the screen, so it cannot be used in the constructor.
std::weak_ptr<VorloInfoDetailViewController> VorloInfoDetailViewController::weakSelf()
{
    return std::static_pointer_cast<VorloInfoDetailViewController>(shared_from_this());
}

bool VorloInfoDetailViewController::isWebLink(const std::string& url)
{
    std::string lower(url.size(), '\0');
    // Taken as unsigned char because std::tolower is undefined for negative values, which the
    // bytes of non-ASCII text can be.
    std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::string_view scheme : { "http://", "https://" })
        if (lower.size() > scheme.size() && lower.compare(0, scheme.size(), scheme) == 0)
            return true;
    return false;
}

// The order matters: the services need the screen as their delegate, buildLayout makes the button
// that the ledger watches, and getData comes last because its answer fills those views.
void VorloInfoDetailViewController::viewDidLoad()
{
    VorloNoticeBaseViewController::viewDidLoad();
    auto self = weakSelf().lock();
    auto delegate = std::static_pointer_cast<BaseServiceDelegate>(self);
    m_getInfoDetailService = std::make_shared<GetInfoDetailService>(delegate);
    m_inforDetailService = std::make_shared<InfoDetailService>(delegate);
    buildLayout();
    showLoadingAnimation(true);
    loadCommentTimeDic();
    auto user = UserInfo::sharedUserInfo();
    setCommentTimeTag(format("infoComment%@%@%d", user->userType, user->userId, m_infoId));
    // The collect button follows isCollecting, so its state reflects a collect under way for this
    // article, even one sent from another screen of it.
    sendBusy().watch(m_btnCollect, weakSelf(), &VorloInfoDetailViewController::isCollecting);
    getData();
}

// Built from the article's id and not from the screen, so two open details of article 12 share one
// key and one busy state.
std::string VorloInfoDetailViewController::commentKey() const { return SendLedger::key("infoComment", std::to_string(m_infoId)); }

std::string VorloInfoDetailViewController::collectKey() const
{
    return InfoDetailService::collectKey(collectInfoType, m_infoId);
}

bool VorloInfoDetailViewController::isSending() const { return SendLedger::shared().isBusy(commentKey()); }

bool VorloInfoDetailViewController::isCollecting() const { return SendLedger::shared().isBusy(collectKey()); }

// Builds the fixed parts. The share bar is only prepared here; addShareAndCollectView puts it in
// once the height of the body is known.
void VorloInfoDetailViewController::buildLayout()
{
    const double W = screenWidth();
    view()->setBackgroundColor(Color::whiteColor());
    // Leaves room for topInset above and for the resting comment bar below.
    m_infoScrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, screenHeight() - topInset - restingBarHeight });
    m_infoScrollView->setBackgroundColor(Color::whiteColor());
    // The handlers are held by views that the screen owns, so a strong pointer in them would form
    // a cycle and the screen would not be freed.
    std::weak_ptr<VorloInfoDetailViewController> weak = weakSelf();
    m_infoScrollView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapBegin();
    }));
    view()->addSubview(m_infoScrollView);
    // The scroll view was just added on top and would cover the comment bar.
    view()->bringSubviewToFront(inputTextView());

    m_infoTitleLabel = makeLabel({ 10, 12, W - 20, 48 }, Font::boldSystemFont(18), Color::rgb(34, 34, 34));
    m_infoTitleLabel->setNumberOfLines(2);
    m_sendTimeLabel = makeLabel({ 10, 64, 150, 18 }, Font::systemFont(12), Color::rgb(153, 153, 153));
    m_sourceLabel = makeLabel({ 165, 64, W - 175, 18 }, Font::systemFont(12), Color::rgb(153, 153, 153));
    m_sourceLabel->setTextAlignment(TextAlignment::Right);
    // The height of 10 is a placeholder until webViewDidFinishLoad measures the body.
    m_infoWeb = std::make_shared<WebView>(Rect { 0, kWebTop, W, 10 });
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_infoTitleLabel, m_sendTimeLabel, m_sourceLabel, m_infoWeb })
        m_infoScrollView->addSubview(view);

    m_shareView = std::make_shared<View>(Rect { 0, 0, W, shareBarHeight });
    m_shareView->setBackgroundColor(Color::whiteColor());
    // The two buttons stand 20 either side of the middle: at a width of 320, collect spans 70 to
    // 140 and share 180 to 250.
    m_btnCollect = std::make_shared<Button>(ButtonType::Custom, Rect { W / 2 - 90, 8, 70, 34 });
    m_btnCollect->setBackgroundImage(Image::imageNamed("collect-normal"), ControlState::Normal);
    m_btnShare = std::make_shared<Button>(ButtonType::Custom, Rect { W / 2 + 20, 8, 70, 34 });
    m_btnShare->setBackgroundImage(Image::imageNamed("info-share"), ControlState::Normal);
    m_btnCollect->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->btnCollectClickAction();
        },
        ControlEvent::TouchUpInside);
    m_btnShare->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->btnShareClickAction();
        },
        ControlEvent::TouchUpInside);
    m_shareView->addSubview(m_btnCollect);
    m_shareView->addSubview(m_btnShare);
}

// The title set here is also the one shared: shareAnswered reads it back from titleLabel().
void VorloInfoDetailViewController::viewWillAppear(bool animated)
{
    VorloNoticeBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    titleLabel()->setText(m_detailTitle);
}

void VorloInfoDetailViewController::viewWillDisappear(bool animated)
{
    VorloNoticeBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VorloInfoDetailViewController::getData()
{
    auto user = UserInfo::sharedUserInfo();
    m_getInfoDetailService->getService(m_infoId, NoticeRequest::deviceDigest(), user->userId, user->userType);
}

// Keeps the whole answer, because titleForVideoByUrlString and createCommentTitle read from it
// later, then fills the labels and starts loading the body. A refused answer changes nothing on
// the page, and result 5 alone brings a message.
void VorloInfoDetailViewController::detailAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        if (json::integerValue(result, "result") == 5)
            ToastChannel::show(kSignedElsewhere);
        return;
    }
    m_infoDetailDic = result;
    m_infoTitleLabel->setText(json::text(result, "title"));
    m_sendTimeLabel->setText(json::text(result, "createTime"));
    m_sourceLabel->setText(json::text(result, "source"));
    const Json& collected = json::member(result, "isCollection");
    // Here 0 means collected. Null is ruled out first, so an answer without the value leaves the
    // article uncollected.
    m_isAlreadyCollection = !collected.is_null() && json::integerValue(collected) == 0;
    // A whole number for the %d below, with a margin of 10 on each side: a screen of 320 gives
    // 300px.
    const int width = static_cast<int>(std::trunc(screenWidth() - 20));
    std::string html = format("<div style=\"word-wrap:break-word; width:%dpx;\">%@</div>", width, json::text(result, "content"));
    html = FixWebViewString::fixPTag(FixWebViewString::fixImgTag(html));
    m_infoWeb->setAllowsInlineMediaPlayback(true);
    m_infoWeb->setUserInteractionEnabled(true);
    m_infoWeb->setMediaPlaybackRequiresUserAction(false);
    m_infoWeb->setScalesPageToFit(true);
    // Set before the load, so that its start and its finish both reach this screen.
    m_infoWeb->setDelegate(std::static_pointer_cast<WebViewDelegate>(weakSelf().lock()));
    m_infoWeb->loadHTMLString(html, "");
    // The first part with contentType 1, stripped of its HTML, becomes the text that shareAnswered
    // hands to the share panel.
    const Json& parts = json::member(result, "resultInfo");
    if (parts.is_array())
        for (const Json& part : parts)
            if (json::integerValue(part, "contentType") == 1) {
                m_firstText = StringUtil::flattenHTML(json::text(part, "content"), true);
                break;
            }
}

// Lets only about:blank load in the article's own web view. Every other address returns false
// here, and a web link opens in a page of its own instead.
bool VorloInfoDetailViewController::shouldStartLoadWithRequest(WebView&, const HttpRequest& request, WebViewNavigationType)
{
    const std::string url = request.url();
    if (url == "about:blank")
        return true;
    // A load the body starts leaves the article only for a web address; any other is refused.
    if (!isWebLink(url) || hasBeenLeft()) {
        Log::info("Info", "refused a load of the article that is no web address");
        return false;
    }
    // The article stays below on the navigation stack. Without a navigation controller the link
    // opens nothing.
    auto page = std::make_shared<VLInformationVideoViewController>(request, titleForVideoByUrlString(url));
    if (navigationController())
        navigationController()->pushViewController(page, true);
    return false;
}

// Finds the title of a link by looking for its address in the article's HTML and taking the text
// between the next closing bracket and the end of the anchor. With the bracket at 1 and the end
// tag at 8 of the rest, substr(2, 6) is the title. The match is byte for byte, so an address
// spelled differently in the content falls back on m_detailTitle, as an empty one does.
std::string VorloInfoDetailViewController::titleForVideoByUrlString(const std::string& url) const
{
    const std::string content = json::text(m_infoDetailDic, "content");
    const auto at = url.empty() ? std::string::npos : content.find(url);
    if (at == std::string::npos)
        return m_detailTitle;
    std::string rest = content.substr(at + url.size());
    const auto close = rest.find('>');
    const auto end = rest.find("</a>");
    // If the two marks are missing or in the wrong order, the whole rest is kept and the limit
    // below shortens it.
    if (close != std::string::npos && end != std::string::npos && close < end)
        rest = rest.substr(close + 1, end - close - 1);
    // Counted in UTF-16 units, not bytes, so a Chinese character of three bytes counts as one. The
    // dots come on top of the limit.
    if (utf16Length(rest) > linkTitleLimit)
        rest = utf16Prefix(rest, linkTitleLimit) + "......";
    return rest;
}

// Gives the web view the full height of its content, so that the outer scroll view does the
// scrolling, and starts the rest of the page. It may run more than once: each run measures again,
// but the chain of requests starts on the first alone.
void VorloInfoDetailViewController::webViewDidFinishLoad(WebView& webView)
{
    showLoadingAnimation(false);
    // strtod returns 0 for text that is no number, and max keeps a negative height out of the
    // frame.
    const double height = std::max(0.0, std::strtod(webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").c_str(), nullptr));
    const Rect frame = webView.frame();
    webView.setFrame({ frame.minX(), frame.minY(), frame.width(), height });
    // Comes after the new frame, because the bar is placed at the bottom of the web view.
    addShareAndCollectView();
    if (!m_bodyLoaded) {
        m_bodyLoaded = true;
        std::weak_ptr<VorloInfoDetailViewController> weak = weakSelf();
        // Fires once, a second later. The timer is kept so that the destructor can cancel it.
        m_boxTimer = Timer::scheduled(seconds(1), false, ScreenScope::bind(this, [weak](Timer&) {
            if (auto self = weak.lock())
                self->loadData();
        }));
    }
    // A provisional size with 748 to spare, so a body of 1000 gives 1748. reloadDataAndScroll sets
    // the computed one when the comments are in.
    m_infoScrollView->setContentSize({ screenWidth(), height + 178 + 70 + 500 });
}

// Safe to repeat for a second load: the bar is moved to the new bottom. The picture changes only
// for a collected article, as buildLayout has set the normal one.
void VorloInfoDetailViewController::addShareAndCollectView()
{
    m_shareView->setFrame({ 0, bottomOf(m_infoWeb), screenWidth(), m_shareView->frame().height() });
    if (m_isAlreadyCollection)
        m_btnCollect->setBackgroundImage(Image::imageNamed("collect"), ControlState::Normal);
    m_infoScrollView->addSubview(m_shareView);
}

// The timer may fire after the screen was left, and then nothing is asked. Both callbacks end in
// boxAnswered, where a null pointer stands for a failed request.
void VorloInfoDetailViewController::loadData()
{
    if (hasBeenLeft())
        return;
    Json parameters = HttpRequestData().data;
    parameters["infoId"] = m_infoId;
    std::weak_ptr<VorloInfoDetailViewController> weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("infor/extraDetail", parameters,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->boxAnswered(&answer);
        },
        [weak] {
            if (auto self = weak.lock())
                self->boxAnswered(nullptr);
        });
}

void VorloInfoDetailViewController::boxAnswered(const Json* result)
{
    if (hasBeenLeft())
        return;
    // Asked before the outcome of the box is looked at, so the returns below do not cost the
    // reader the comments.
    loadCommentData(m_pager.refresh());
    if (!result) {
        ToastChannel::show(kBoxFailure);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*result)) {
        ToastChannel::show(json::text(*result, "failInfo"));
        return;
    }
    const Json& box = json::member(*result, "resultInfo");
    if (box.is_object())
        m_skipLinkAddress = json::text(box, "skipLinkAddress");
    // Called even when the answer holds no box; the method then leaves a hidden link label in its
    // place.
    creatInfoErWeiMaView(box);
}

// Stacks the box from the top down: separator, title, the code with its hint if there is one,
// description, link. Each top is derived from the bottom of the view before, so a view added in
// between must pass its own bottom on.
void VorloInfoDetailViewController::creatInfoErWeiMaView(const Json& box)
{
    const double W = screenWidth();
    // The hidden label marks an absent box: commentAnchorBottom and reloadDataAndScroll test it
    // and fall back on the share bar.
    if (!box.is_object()) {
        m_linkLabel = std::make_shared<Label>(Rect {});
        m_linkLabel->setHidden(true);
        m_infoScrollView->addSubview(m_linkLabel);
        return;
    }
    auto add = [this](std::shared_ptr<View> view) {
        m_infoScrollView->addSubview(view);
        return view;
    };
    const double separatorTop = bottomOf(m_shareView);
    auto separator = add(std::make_shared<View>(Rect { 0, separatorTop, W, 8 }));
    separator->setBackgroundColor(Color::rgb(233, 233, 233));
    const double below = separator->frame().maxY();
    auto left = std::make_shared<ImageView>(Rect { 0, below + 18, 50, 60 });
    left->setImage(Image::imageNamed("u4260.png"));
    add(left);
    auto right = std::make_shared<ImageView>(Rect { W - 50, below + 18, 50, 60 });
    right->setImage(Image::imageNamed("u4262.png"));
    add(right);
    auto title = makeLabel({ (W - 240) / 2, below + W * 78 / 640, 240, 42 }, Font::fontWithName("Helvetica-Bold", 13).value_or(Font::boldSystemFont(13)), Color::black());
    title->setTextAlignment(TextAlignment::Center);
    title->setText(json::text(box, "title"));
    add(title);

    // Holds when there is no code; the branch below moves it under the hint.
    double descriptionTop = title->frame().maxY() + 10;
    const Json& code = json::member(box, "twoDimsUrl");
    if (code.is_string() && !code.get<std::string>().empty()) {
        // The measures are fractions of a width of 640. At 320 the code is 200 wide and starts at
        // 60, which centres it.
        const double side = W * 400 / 640;
        m_erWeiMaImage = std::make_shared<ImageView>(Rect { W * 120 / 640, title->frame().maxY() + W * 28 / 640, side, side });
        m_erWeiMaImage->setImageWithURL(UserInfo::getImgUrl(code), Image::imageNamed("user-logo"));
        m_erWeiMaImage->setUserInteractionEnabled(true);
        auto press = std::make_shared<LongPressGestureRecognizer>([weak = weakSelf()](GestureRecognizer& gesture) {
            // The recognizer reports several states for one press; acting on the first alone shows
            // one sheet.
            if (gesture.state() != GestureState::Began)
                return;
            if (auto self = weak.lock())
                self->longPress();
        });
        press->setMinimumPressDuration(1);
        m_erWeiMaImage->addGestureRecognizer(press);
        add(m_erWeiMaImage);
        // 24 below the code is the middle of the hint, which starts 10 below and is 28 high, so
        // the two short rules flank it.
        const double rulesY = m_erWeiMaImage->frame().maxY() + 24;
        for (double x : { 40.0, W - 80 }) {
            auto rule = add(std::make_shared<View>(Rect { x, rulesY, 40, 1 }));
            rule->setBackgroundColor(Color::rgb(215, 215, 215));
        }
        auto hint = std::make_shared<ImageView>(Rect { (W - 140) / 2, m_erWeiMaImage->frame().maxY() + 10, 140, 28 });
        hint->setImage(Image::imageNamed("u4252.png"));
        add(hint);
        descriptionTop = hint->frame().maxY() + 10;
    }

    m_introduceLabel = makeLabel({ 10, descriptionTop, W - 20, 0 }, Font::systemFont(13), Color::rgb(51, 51, 51));
    m_introduceLabel->setNumberOfLines(0);
    m_introduceLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    const std::string description = json::text(box, "description");
    m_introduceLabel->setText(description.empty() ? std::string(" ") : description);
    // Measured at the real width with ample height, then framed at the result, so the link can be
    // placed 10 under the text's true end.
    const Size described = m_introduceLabel->sizeThatFits({ W - 20, 9999 });
    m_introduceLabel->setFrame({ 10, descriptionTop, W - 20, described.height });
    add(m_introduceLabel);

    m_linkLabel = std::make_shared<Label>(Rect { 10, m_introduceLabel->frame().maxY() + 10, W - 20, 0 });
    m_linkLabel->setNumberOfLines(2);
    m_linkLabel->setLineBreakMode(LineBreakMode::WordWrap);
    TextAttributes link = TextAttributes::withFont(Font::systemFont(10));
    link.foregroundColor = Color::rgb(0, 0, 255);
    link.underline = true;
    m_linkLabel->setFont(Font::systemFont(10));
    m_linkLabel->setAttributedText(AttributedString(json::text(box, "skipLinkText"), link));
    // Measured in the same way. Its bottom becomes the anchor of the comments.
    const Size linked = m_linkLabel->sizeThatFits({ W - 20, 9999 });
    m_linkLabel->setFrame({ 10, m_introduceLabel->frame().maxY() + 10, W - 20, linked.height });
    m_linkLabel->setUserInteractionEnabled(true);
    m_linkLabel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak = weakSelf()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tap();
    }));
    add(m_linkLabel);
}

void VorloInfoDetailViewController::tap()
{
    // A box link that is no web address counts as none.
    if (isWebLink(m_skipLinkAddress))
        follow(m_skipLinkAddress);
}

// Reports the click and opens the address without waiting for the report's answer. Callers check
// the address with isWebLink first.
void VorloInfoDetailViewController::follow(const std::string& address)
{
    infoLinkClickLoadData();
    Application::shared().openURL(address);
}

void VorloInfoDetailViewController::longPress()
{
    auto sheet = std::make_shared<ActionSheet>("", std::static_pointer_cast<ActionSheetDelegate>(weakSelf().lock()), kCancel, "",
        std::vector<std::string> { kRecognise });
    sheet->showInView(view());
}

// Compares the title and not the index, so the cancel button, or a change in the buttons' order,
// starts nothing by mistake.
void VorloInfoDetailViewController::clickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    if (sheet.buttonTitleAtIndex(buttonIndex) == kRecognise)
        recogniseCode();
}

// Reads the picture the image view holds at this moment and takes the first code found in it. With
// no code the message stays empty, which isWebLink refuses, so the box's own link is tried next.
void VorloInfoDetailViewController::recogniseCode()
{
    auto picture = m_erWeiMaImage ? m_erWeiMaImage->image() : nullptr;
    if (!picture) {
        ToastChannel::show("无法识别的二维码");
        return;
    }
    const std::vector<std::string> codes = QrCodeReader::decode(*picture);
    std::string message;
    if (!codes.empty()) {
        message = codes.front();
        Log::info("Info", "识别结果：" + message);
    }
    // A message that is no web address counts as none: the box's link serves, if it is one.
    if (isWebLink(message))
        follow(message);
    else if (isWebLink(m_skipLinkAddress))
        follow(m_skipLinkAddress);
    else
        ToastChannel::show("二维码识别失败");
}

// Tells the server that the box's link was followed. Success needs no action, and a failure is
// shown only while the screen still exists.
void VorloInfoDetailViewController::infoLinkClickLoadData()
{
    Json parameters = HttpRequestData().data;
    parameters["infoId"] = m_infoId;
    std::weak_ptr<VorloInfoDetailViewController> weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/infoLink", parameters,
        [weak](const Json& answer) {
            if (weak.expired() || ResponseEnvelope::hasSuccessResult(answer))
                return;
            ToastChannel::show(json::text(answer, "failInfo"));
        },
        [weak] {
            if (!weak.expired())
                ToastChannel::show(kBoxFailure);
        });
}

void VorloInfoDetailViewController::loadCommentData(const ListPager::Ask& ask)
{
    // Each page asked carries its ask: its answer counts only while that ask is the one loading.
    auto service = std::make_shared<GetInfoCommentService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    // The ask attached here is what dataComplete and dataFailed look for through m_pager.askOf
    // when the answer comes.
    service->setParam(ask.carried());
    auto user = UserInfo::sharedUserInfo();
    service->getService(m_infoId, ask.page, user->userId, user->userType, NoticeRequest::deviceDigest());
}

void VorloInfoDetailViewController::footerRefreshing()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        loadCommentData(*ask);
    else
        m_infoScrollView->footerEndRefreshing();
}

// Takes one page of comments into the list, the heights, the heading and the table. dataComplete
// has already dropped answers whose ask is out of date.
void VorloInfoDetailViewController::commentsAnswered(const ListPager::Ask& ask, const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // The pager has to hear of a refused page just as it hears of a received one.
        m_pager.failed(ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // The server's total, shown in the heading; it is not the size of this page.
    m_amount = json::integerValue(result, "amount");
    const Json& records = json::member(result, "resultInfo");
    Json page = Json::array();
    if (records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                page.push_back(record);
    // A total of 0 counts as an empty page, whatever records came with it. Entries that are no
    // objects are already left out of the count.
    m_pager.received(ask, m_amount != 0 ? page.size() : 0);
    // A first page replaces the comments shown when it comes.
    if (ask.replaces) {
        m_commentArr = Json::array();
        // Cleared together with the comments: the heights are looked up by the same row numbers.
        m_commentHeights.clear();
    }
    if (m_amount != 0 && !page.empty()) {
        // One cell that is not shown serves to measure the rows of every page.
        if (!m_measuringCell)
            m_measuringCell = CommentListCell::fromNib();
        // Rows from held on are the new ones, and each gets its height here, which keeps both
        // arrays the same length. With 20 held and 7 added, rows 20 to 26 are measured.
        const std::size_t held = m_commentArr.size();
        ListPager::appendNew(m_commentArr, page, "id");
        for (std::size_t index = held; index < m_commentArr.size(); ++index)
            m_commentHeights.push_back(fillCommentCell(*m_measuringCell, m_commentArr[index]));
        if (ask.replaces) {
            // The heading comes first, because creatTable adds the table to the holder view made
            // there.
            createCommentTitle();
            creatTable();
        }
        reloadDataAndScroll();
        return;
    }
    // The server counts comments but sent none in this page, so the heading shows the number held:
    // a total of 12 with 10 held becomes 10.
    if (m_amount != 0)
        m_amount = static_cast<std::int64_t>(m_commentArr.size());
    createCommentTitle();
    reloadDataAndScroll();
}

// The comments hang below the link of the box, or below the share bar when the label is missing or
// hidden, as after a failed or absent box.
double VorloInfoDetailViewController::commentAnchorBottom() const
{
    if (!m_linkLabel || m_linkLabel->isHidden())
        return bottomOf(m_shareView);
    return bottomOf(m_linkLabel);
}

// Builds the heading on the first call and then just renews the count and the place. The height of
// a screen is provisional; reloadDataAndScroll fits it to the table.
void VorloInfoDetailViewController::createCommentTitle()
{
    const double W = screenWidth();
    if (!m_holderView) {
        m_holderView = std::make_shared<View>();
        auto head = std::make_shared<ImageView>(Rect { 0, 0, W, 34 });
        head->setImage(Image::imageNamed("info-comment-head-bg"));
        head->setBackgroundColor(Color::rgb(245, 245, 245));
        m_holderView->addSubview(head);
        auto browse = makeLabel({ 18, 7, 100, 21 }, Font::systemFont(13), Color::white(2.0 / 3));
        browse->setText(format("浏览量：%@", json::member(m_infoDetailDic, "browseTimes")));
        m_holderView->addSubview(browse);
        auto icon = std::make_shared<ImageView>(Rect { W - 98, 8, 21, 21 });
        icon->setImage(Image::imageNamed("comment-image"));
        m_holderView->addSubview(icon);
        m_commentLabel = makeLabel({ W - 70, 7, 70, 21 }, Font::systemFont(13), Color::white(2.0 / 3));
        m_holderView->addSubview(m_commentLabel);
        m_infoScrollView->addSubview(m_holderView);
    }
    m_commentLabel->setText(std::to_string(m_amount));
    m_holderView->setFrame({ 0, commentAnchorBottom() + 20, W, screenHeight() });
}

// The table neither scrolls nor takes touches: it is drawn at full height inside the scroll view,
// which does the scrolling. Made once, and the footer with it, so pages are loaded on pulling only
// after comments have been shown.
void VorloInfoDetailViewController::creatTable()
{
    if (table())
        return;
    auto list = std::make_shared<TableView>(Rect { 0, kCommentHeadHeight, screenWidth(), screenHeight() });
    list->setScrollEnabled(false);
    list->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    list->setUserInteractionEnabled(false);
    auto self = weakSelf().lock();
    list->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    list->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setTable(list);
    m_holderView->addSubview(list);
    std::weak_ptr<VorloInfoDetailViewController> weak = self;
    m_infoScrollView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->footerRefreshing();
    });
}

// Fits the table, its holder and the scroll view to the rows. It does nothing until
// commentsAnswered has made the table.
void VorloInfoDetailViewController::reloadDataAndScroll()
{
    if (!table() || !m_holderView)
        return;
    const double W = screenWidth();
    table()->reloadData();
    // Read after the reload, when it covers the new rows.
    const double tableHeight = table()->contentSize().height;
    table()->setFrame({ 0, kCommentHeadHeight, W, tableHeight });
    // 55 is the heading's 35 and 20 of space below the table.
    m_holderView->setFrame({ 0, commentAnchorBottom() + 20, W, tableHeight + 55 });
    const double web = m_infoWeb->frame().height();
    double height = 0;
    if (!m_linkLabel || m_linkLabel->isHidden()) {
        // Without a box the fixed parts add up to 188: a body of 1000 and a table of 300 give 1488
        // plus the share bar.
        height = web + 128 + 35 + tableHeight + m_shareView->frame().height() + 25;
    } else {
        const double code = m_erWeiMaImage ? m_erWeiMaImage->frame().height() : 0;
        // With a box the fixed parts add up to 398, plus the heights of the code, the link and the
        // description. The description label exists here, because creatInfoErWeiMaView makes it
        // before any visible link label.
        height = web + 178 + 35 + tableHeight + code + m_linkLabel->frame().height() + 60 + 100 + m_introduceLabel->frame().height() + 25;
    }
    m_infoScrollView->setContentSize({ W, height });
}

// Fills a cell and returns its height. Measuring and showing both go through here, so a height
// kept in m_commentHeights matches what the row draws.
double VorloInfoDetailViewController::fillCommentCell(CommentListCell& cell, const Json& record)
{
    const double W = screenWidth();
    const std::string logoUrl = json::text(record, "logoUrl");
    if (StringUtil::checkIfNull(json::member(record, "logoUrl")) || logoUrl.empty()) {
        // A reused cell may still be loading the previous author's picture, which would replace
        // the default one when it arrives. The border is reset for the same reason.
        cell.headImage->cancelImageLoad();
        cell.headImage->setImage(Image::imageNamed("user-logo"));
        cell.headImage->layer()->setBorderWidth(0);
    } else {
        cell.headImage->setImageWithURL(UserInfo::getImgUrl(Json(logoUrl)), Image::imageNamed("user-logo"));
        cell.headImage->layer()->setBorderWidth(2);
        cell.headImage->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(record, "level")));
    }
    cell.headImage->layer()->setCornerRadius(20);
    cell.headImage->setClipsToBounds(true);
    const std::string nick = json::text(record, "accountNick");
    cell.nickName->setText(nick.empty() ? json::text(record, "accountName") : nick);
    cell.sendTime->setText(json::text(record, "commentTime"));
    const std::string content = json::text(record, "content");
    cell.emojiContent->setEmojiText(content);
    // Has to follow setEmojiText, as it uses the number of emojis found in the text. The length is
    // in UTF-16 units.
    UITool::resizeLabel(*cell.emojiContent, static_cast<std::int64_t>(utf16Length(content)), cell.emojiContent->emojiAmount());
    for (const auto& unused : std::initializer_list<std::shared_ptr<View>> { cell.content, cell.openBtn, cell.replyBtn, cell.replySepratorLine,
             cell.emojiReplyContent })
        if (unused)
            unused->setHidden(true);
    // 70 is the room beyond the text: a text 40 high makes a row of 110.
    const double height = cell.emojiContent->frame().height() + 70;
    cell.setFrame({ 0, 0, W, height });
    return height;
}

int VorloInfoDetailViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_commentArr.size()); }

std::optional<double> VorloInfoDetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the measured ones gets no height instead of reading beyond the array.
    return row < m_commentHeights.size() ? m_commentHeights[row] : 0;
}

std::shared_ptr<TableViewCell> VorloInfoDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CommentListCell>(tableView.dequeueReusableCellWithIdentifier(CommentListCell::kNibName));
    if (!cell)
        cell = CommentListCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The row is checked again here, so a table asking with an old row number gets an unfilled
    // cell.
    if (row < m_commentArr.size())
        fillCommentCell(*cell, m_commentArr[row]);
    return cell;
}

// Checks, sends and then clears the bar. The trimmed text is sent, while the text as typed is kept
// in m_sentComment until the answer decides whether it comes back.
void VorloInfoDetailViewController::sendBtnClicked()
{
    // One comment on the article at a time, from this detail or the article's detail opened again.
    if (!commentMayBeSent())
        return;
    auto textView = inputTextView()->textView();
    const std::string comment = trimSpacesAndTabs(textView->text());
    if (comment.empty()) {
        ToastChannel::show(defaultHintText);
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    AddInfoCommentService::Comment values;
    values.imei = NoticeRequest::deviceDigest();
    values.userId = user->userId;
    values.userType = user->userType;
    values.accountId = user->userId;
    values.accountNick = user->userNickNameForShow;
    values.accountType = user->userType;
    values.accountName = user->userNickNameForShow;
    values.informationId = m_infoId;
    values.type = 0;
    // The comment answers no other, but empty strings and zeros still count as given in
    // AddInfoCommentService::body, so all four reply keys are sent.
    values.replyNick = std::string();
    values.replyId = 0;
    values.replyName = std::string();
    values.replyUserType = 0;
    values.content = comment;
    values.logoUrl = user->logoUrl();
    values.schoolId = user->schoolId;
    values.classId = user->classId;
    LedgerSendDelegate::send<AddInfoCommentService>(commentKey(), std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()),
        [&](AddInfoCommentService& service) { service.getService(values); },
        commentTimeKeeper());
    m_progress->start("发布中");
    // Taken before the bar is emptied on the next line.
    m_sentComment = textView->text();
    textView->setText("");
    // Called by hand because the text was changed in code, so the base class can adapt the bar.
    VorloNoticeBaseViewController::textViewDidChange(*textView);
    textView->resignFirstResponder();
}

// The kept text is dropped first, so one failure restores it once at most.
void VorloInfoDetailViewController::restoreComment()
{
    if (!m_sentComment)
        return;
    const std::string text = *m_sentComment;
    m_sentComment.reset();
    auto textView = inputTextView()->textView();
    // Something typed meanwhile stays; an empty bar gets the comment back for another try.
    if (!textView->text().empty())
        return;
    textView->setText(text);
    VorloNoticeBaseViewController::textViewDidChange(*textView);
}

// A null result stands for a failed request. The kept text of a saved comment is dropped even if
// the screen was left; the rest is for a screen still open.
void VorloInfoDetailViewController::commentSaved(const Json* result)
{
    const bool saved = result && ResponseEnvelope::hasSuccessResult(*result);
    if (saved)
        m_sentComment.reset();
    if (hasBeenLeft())
        return;
    if (!saved) {
        restoreComment();
        if (result)
            ToastChannel::show(json::integerValue(*result, "result") == 5 ? kSignedElsewhere : "发布失败");
        return;
    }
    // The new comment is on the first page: it supersedes a page under way.
    loadCommentData(m_pager.refresh());
    // Shows the new comment in the count at once, 12 becoming 13, until the refreshed page brings
    // the server's total. At the largest value the count stays put instead of overflowing.
    m_amount = saturating::add(m_amount, 1);
    // The label is missing as long as no comments have been answered.
    if (m_commentLabel)
        m_commentLabel->setText(format("%d", m_amount));
}

// The answer comes back under collectTag and ends in collectAnswered. The ledger key keeps the
// send tied to the article and not to this screen.
void VorloInfoDetailViewController::btnCollectClickAction()
{
    if (m_isAlreadyCollection) {
        ToastChannel::show("您已收藏过啦");
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    LedgerSendDelegate::send<InfoDetailService>(collectKey(), std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()),
        [&](InfoDetailService& service) {
            service.collect(NoticeRequest::deviceDigest(), user->userId, user->userType, m_infoId, collectInfoType, collectTag);
        });
}

void VorloInfoDetailViewController::collectAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // From now on btnCollectClickAction answers a tap with a message and sends nothing.
    m_isAlreadyCollection = true;
    ToastChannel::show("已收藏到个人中心~我的空间");
    m_btnCollect->setBackgroundImage(Image::imageNamed("collect"), ControlState::Normal);
}

// A second tap is ignored until dataComplete or dataFailed clears the flag, so one request for the
// address runs at a time.
void VorloInfoDetailViewController::btnShareClickAction()
{
    if (isThreadRunning())
        return;
    setIsThreadRunning(true);
    m_inforDetailService->getShareUrl(NoticeRequest::deviceDigest(), m_infoId);
}

void VorloInfoDetailViewController::shareAnswered(const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    auto panel = ShareView::instance();
    panel->setShareData(json::text(json::member(result, "resultInfo"), "htmlUrl"), titleLabel()->text(), m_firstText, m_inforLogoUrl,
        ShareContentType::article);
    panel->show();
}

// Names the tags that own the busy flag set in btnShareClickAction. An action that sets the flag
// must be listed here, or the flag stays set.
bool VorloInfoDetailViewController::isOwnAction(int tag)
{
    return tag == InfoDetailService::shareInfoTag;
}

// The flag, the comment's outcome and the progress display are settled before the check for a
// screen that was left; everything after it touches the views.
void VorloInfoDetailViewController::dataComplete(const Json& result, int tag)
{
    if (isOwnAction(tag))
        setIsThreadRunning(false);
    if (tag == AddInfoCommentService::tag)
        commentSaved(&result);
    m_progress->stop();
    if (hasBeenLeft())
        return;
    m_infoScrollView->footerEndRefreshing();
    switch (tag) {
    case GetInfoDetailService::tag:
        detailAnswered(result);
        break;
    case GetInfoCommentService::tag:
        // An answer that no longer matches the page being loaded has no ask and is dropped, so an
        // old page cannot mix with a refreshed list.
        if (auto ask = m_pager.askOf(result))
            commentsAnswered(*ask, result);
        break;
    case collectTag:
        collectAnswered(result);
        break;
    case InfoDetailService::shareInfoTag:
        shareAnswered(result);
        break;
    default:
        break;
    }
}

void VorloInfoDetailViewController::dataFailed(const Json& error, int tag)
{
    // The busy flag is that of the share: a page failing leaves it.
    if (isOwnAction(tag))
        setIsThreadRunning(false);
    // Null tells commentSaved that no answer came, so the text goes back to the bar.
    if (tag == AddInfoCommentService::tag)
        commentSaved(nullptr);
    if (tag == GetInfoCommentService::tag) {
        auto ask = m_pager.askOf(error);
        // The failure of a page that was superseded is passed over without a message, as a newer
        // request has taken its place.
        if (!ask)
            return;
        m_pager.failed(*ask);
    }
    m_progress->stop();
    if (hasBeenLeft())
        return;
    showLoadingAnimation(false);
    ToastChannel::show(kNetworkFailure);
    m_infoScrollView->footerEndRefreshing();
}

}
