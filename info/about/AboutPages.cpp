/*
 * Builds the about menu, the two pages it pushes itself and a separate agreement or rules page.
 * The menu's third entry, the problem list, is opened by name through the screen registry instead.
 * Two screens fill a web view from HTML read out of the bundle by AboutPageFile; the agreement
 * page then stretches its web view to the loaded document, so the outer scroll view carries title
 * and text together. Layout is worked out once in viewDidLoad from the main screen's size. Each
 * screen starts an analytics page view on appearing and ends it on disappearing under the same
 * name, so the two calls must keep matching.
 */
#include "info/about/AboutPages.h"

#include "core/FixWebViewString.h"
#include "core/requests/LoginDeviceFields.h"
#include "core/shell/AppSeams.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorlo {

namespace {

void pushOnto(ViewController& from, std::shared_ptr<ViewController> screen)
{
    // Outside a navigation controller there is nothing to push onto, so the new screen is dropped
    // and the tap has no effect.
    if (auto navigation = from.navigationController())
        navigation->pushViewController(std::move(screen), true);
}

// The closing newline matters: the about page appends the bold site line straight after this text,
// and would otherwise run it on from the last sentence.
const char* kDescription = "Vorlo家园是连接幼儿园、老师和家长的家园共育平台。\n"
                           "通知、作业、相册、班级活动和在线视频都在这里，让家长随时了解孩子在园的每一天，"
                           "也让老师的每一份用心被看见。\n";

}

// Gives nullopt only when the bundle has no such file, and the callers then leave their web view
// unloaded. A file that is found but cannot be opened gives a page with empty html.
std::optional<AboutPageFile> AboutPageFile::read(const std::string& fileName)
{
    auto path = Bundle::pathForResource(fileName, "");
    if (!path)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The base URL must end in a slash: relative links in the page then resolve inside the
    // resource directory, not beside it.
    return AboutPageFile { text.str(), "file://" + Bundle::resourceDirectory().string() + "/" };
}

void AboutViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::rgb(239, 239, 244));
    const double W = Screen::main().size().width;
    auto logo = std::make_shared<ImageView>(Rect { (W - 80) / 2, 40, 80, 80 });
    logo->setImage(Image::imageNamed("shareLogo"));
    view()->addSubview(logo);
    versionLabel = std::make_shared<Label>(Rect { 0, 130, W, 24 });
    versionLabel->setTextAlignment(TextAlignment::Center);
    versionLabel->setFont(Font::systemFont(14));
    versionLabel->setTextColor(Color::white(0.4));
    versionLabel->setText(format("版本号%@", LoginDeviceFields::shortVersion()));
    view()->addSubview(versionLabel);
    // The height is three rows of 44, so another entry needs a taller panel as well as a higher
    // loop bound.
    bgView = std::make_shared<View>(Rect { 0, 180, W, 132 });
    bgView->setBackgroundColor(Color::whiteColor());
    view()->addSubview(bgView);
    // The controller keeps the buttons in its fields and the buttons keep their handlers, so a
    // strong pointer in a handler would form a cycle and the screen would never be freed.
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads.
    std::weak_ptr<AboutViewController> weak = std::static_pointer_cast<AboutViewController>(shared_from_this());
    struct Entry {
        const char* title;
        void (AboutViewController::*action)();
        std::shared_ptr<Button> AboutViewController::*button;
    };
    // One row per entry: its caption, the method a tap runs and the field that keeps the button.
    // The order here is the order on screen.
    const Entry entries[] = { { "关于Vorlo", &AboutViewController::aboutVorloClick, &AboutViewController::aboutEntry },
        { "功能介绍", &AboutViewController::functionClick, &AboutViewController::functionEntry },
        { "常见问题", &AboutViewController::problemsClick, &AboutViewController::problemsEntry } };
    for (int i = 0; i < 3; ++i) {
        auto entry = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 44.0 * i, W, 44 });
        auto caption = std::make_shared<Label>(Rect { 15, 0, W - 50, 44 });
        caption->setText(entries[i].title);
        caption->setTextColor(Color::rgb(51, 51, 51));
        caption->setFont(Font::systemFont(15));
        // The labels lie over the button, so they give up touches to let a tap on the text or the
        // arrow reach it.
        caption->setUserInteractionEnabled(false);
        entry->addSubview(caption);
        auto arrow = std::make_shared<Label>(Rect { W - 30, 0, 20, 44 });
        arrow->setText(">");
        arrow->setTextColor(Color::white(0.7));
        arrow->setUserInteractionEnabled(false);
        entry->addSubview(arrow);
        entry->addTarget(
            [weak, action = entries[i].action](Control&) {
                if (auto self = weak.lock())
                    (self.get()->*action)();
            },
            ControlEvent::TouchUpInside);
        bgView->addSubview(entry);
        // Dividers sit on the top edge of the second and third rows, at 44 and 88, and start at 15
        // to line up with the captions. Each is added after its row's button so that it is drawn
        // over it.
        if (i > 0) {
            auto line = std::make_shared<View>(Rect { 15, 44.0 * i, W - 15, 0.5 });
            line->setBackgroundColor(Color::rgb(225, 225, 225));
            bgView->addSubview(line);
        }
        this->*entries[i].button = entry;
    }
}

void AboutViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kTitle);
}

void AboutViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kTitle);
}

void AboutViewController::aboutVorloClick() { pushOnto(*this, std::make_shared<AboutVorloViewController>()); }
void AboutViewController::functionClick() { pushOnto(*this, std::make_shared<FunctionViewController>()); }
void AboutViewController::problemsClick() { AppSeams::shared().screens.push(*this, "ProblemViewController"); }

// Fixed heights by screen width, as narrower lines wrap into more rows: 320 gives 430, exactly 375
// gives 370 and 414 gives 350.
double AboutVorloViewController::panelHeight(double width)
{
    if (width == 375)
        return 370;
    return width > 375 ? 350 : 430;
}

std::string AboutVorloViewController::siteLine()
{
    return Settings::value(SettingKey::serviceName) + "（" + Settings::value(SettingKey::serviceWebAddress) + "）";
}

void AboutVorloViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(AboutViewController::kTitle);
    view()->setBackgroundColor(Color::rgb(239, 239, 244));
    const double W = Screen::main().size().width;
    const double H = Screen::main().size().height;
    scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, H - 64 });
    view()->addSubview(scrollView);
    vorloLogo = std::make_shared<ImageView>(Rect { (W - 80) / 2, 20, 80, 80 });
    vorloLogo->setImage(Image::imageNamed("shareLogo"));
    scrollView->addSubview(vorloLogo);

    aboutVorloBackView = std::make_shared<View>(Rect { 0, 120, W, 0 });
    aboutVorloBackView->setBackgroundColor(Color::whiteColor());
    const double panel = panelHeight(W);
    aboutVorloBackView->setFrame({ 0, aboutVorloBackView->frame().minY(), W, panel });
    scrollView->addSubview(aboutVorloBackView);
    aboutVorloLabel = std::make_shared<Label>(Rect { 15, 15, W - 30, panel - 30 });
    aboutVorloLabel->setNumberOfLines(0);
    const std::string site = siteLine();
    ParagraphStyle paragraph;
    paragraph.lineSpacing = 2;
    paragraph.lineHeightMultiple = 1.2;
    TextAttributes plain = TextAttributes::withFont(Font::systemFont(15));
    plain.paragraphStyle = paragraph;
    TextAttributes bold = TextAttributes::withFont(Font::boldSystemFont(18));
    bold.paragraphStyle = paragraph;
    AttributedString described(kDescription, plain);
    described.append(AttributedString(site, bold));
    aboutVorloLabel->setAttributedText(described);
    // Measured only once the text is set. The label shrinks to its text but stays within the
    // panel's margins of 15: at width 375 the limit is 340, so text needing 400 is held to 340.
    const double fitted = aboutVorloLabel->sizeThatFits({ W - 30, panel - 30 }).height;
    aboutVorloLabel->setFrame({ 15, 15, W - 30, std::min(fitted, panel - 30) });
    aboutVorloBackView->addSubview(aboutVorloLabel);

    companyLabel = std::make_shared<Label>(Rect { 0, 0, W, 40 });
    companyLabel->setNumberOfLines(2);
    companyLabel->setTextAlignment(TextAlignment::Center);
    companyLabel->setFont(Font::systemFont(12));
    companyLabel->setTextColor(Color::white(0.55));
    companyLabel->setText("Vorlo家园 版权所有\n让家园共育更简单");
    const double labelHeight = companyLabel->frame().height();
    // The footer goes 50 below the panel or 74 above the screen's bottom, whichever is lower. On
    // 375 x 667 that is max(540, 553) = 553, and the content of 593 fits the scroll view's 603. On
    // 320 x 568 it is max(600, 454) = 600, and the content of 640 scrolls.
    const double top = std::max(aboutVorloBackView->frame().maxY() + 50, H - labelHeight - 74);
    companyLabel->setFrame({ 0, top, W, labelHeight });
    scrollView->addSubview(companyLabel);
    scrollView->setContentSize({ W, companyLabel->frame().maxY() });
}

// The page shares its title with the menu, so it reports under its own page name instead.
void AboutVorloViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void AboutVorloViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void FunctionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    view()->setBackgroundColor(Color::whiteColor());
    webView = std::make_shared<WebView>(Rect { 0, 10, Screen::main().size().width, Screen::main().size().height - 20 });
    webView->setBackgroundColor(Color::clear());
    view()->addSubview(webView);
    if (auto page = AboutPageFile::read("func.html"))
        webView->loadHTMLString(FixWebViewString::fixImgWidth(page->html), page->baseUrl);
}

void FunctionViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kTitle);
}

void FunctionViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kTitle);
}

// The flag is fixed here because viewDidLoad picks both the titles and the HTML file from it: true
// for the activity rules, false for the service agreement.
VorloProtocalViewController::VorloProtocalViewController(bool isActivityRule)
    : m_isActivityRule(isActivityRule)
{
}

void VorloProtocalViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

void VorloProtocalViewController::initUiView()
{
    const double W = Screen::main().size().width;
    const double H = Screen::main().size().height;
    view()->setBackgroundColor(Color::whiteColor());
    scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, H - 64 });
    view()->addSubview(scrollView);
    headTitle = std::make_shared<Label>(Rect { 0, 30, W, 30 });
    headTitle->setTextAlignment(TextAlignment::Center);
    headTitle->setFont(Font::boldSystemFont(18));
    headTitle->setText("Vorlo家园用户服务协议");
    scrollView->addSubview(headTitle);
    if (m_isActivityRule) {
        titleLabel()->setText("Vorlo活动");
        headTitle->setText("活动推荐规则");
    } else {
        titleLabel()->setText("服务协议");
    }
    // A provisional height, replaced in webViewDidFinishLoad once the document's own height is
    // known.
    webView = std::make_shared<WebView>(Rect { 0, 90, W, H - 150 });
    webView->setBackgroundColor(Color::clear());
    scrollView->addSubview(webView);
    if (auto page = AboutPageFile::read(m_isActivityRule ? "activity_rule.html" : "mdoc.html")) {
        // Set before loading starts, so that the finish callback that sizes the page has a
        // receiver.
        webView->setDelegate(std::static_pointer_cast<VorloProtocalViewController>(shared_from_this()));
        webView->loadHTMLString(page->html, page->baseUrl);
    }
}

// Gives the web view the document's full height and ends the scroll content at its bottom edge. A
// document of 1200 under the top offset of 90 makes the content 1290 high.
void VorloProtocalViewController::webViewDidFinishLoad(WebView& page)
{
    // The script's answer arrives as text. strtod turns an empty or non-numeric answer into 0, and
    // max keeps a negative one from reaching the frame.
    const double height = std::max(0.0, std::strtod(page.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").c_str(), nullptr));
    const Rect frame = page.frame();
    page.setFrame({ frame.minX(), frame.minY(), frame.width(), height });
    scrollView->setContentSize({ Screen::main().size().width, frame.minY() + height });
}

// The agreement and the activity rules report under one page name, whichever the flag chose.
void VorloProtocalViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VorloProtocalViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
