/*
 * Shows one static web page under a native title. viewDidLoad builds the web view and makes this
 * screen its delegate before loadWebView sends the request; once the page has loaded,
 * webViewDidFinishLoad runs a script that fixes the viewport to the view's width.
 */
#include "mall/growth/GrowthSystemController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

namespace vorlo {

GrowthSystemController::GrowthSystemController() = default;

// Host and path are joined as they are, and the path has no leading slash, so the host setting has
// to end in one.
std::string GrowthSystemController::pageUrl() { return Settings::value(SettingKey::staticWebHost) + kPagePath; }

std::string GrowthSystemController::viewportScript(double width)
{
    // A width of 375 is written as "width=375.000000". The script needs an element named viewport
    // in the page, because [0] is undefined without one and the assignment fails.
    return format("document.getElementsByName(\"viewport\")[0].content = \"width=%f, initial-scale=1.0, minimum-scale=1.0, "
                  "maximum-scale=1.0, user-scalable=no\";",
        width);
}

void GrowthSystemController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    titleLabel()->setText(kTitle);
    const Size screen = Screen::main().size();
    m_webView = std::make_shared<WebView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_webView->setBackgroundColor(Color::whiteColor());
    m_webView->scrollView()->setBounces(false);
    m_webView->setScalesPageToFit(true);
    // The first cast goes down to this class, the second up to its other base, WebViewDelegate.
    m_webView->setDelegate(std::static_pointer_cast<WebViewDelegate>(std::static_pointer_cast<GrowthSystemController>(shared_from_this())));
    view()->addSubview(m_webView);
    showLoadingAnimation(true);
    loadWebView();
}

void GrowthSystemController::loadWebView()
{
    m_webView->loadRequest(HttpRequest(HttpMethod::Get, pageUrl()));
    // The page is not waited for.
    showLoadingAnimation(false);
}

void GrowthSystemController::webViewDidFinishLoad(WebView& webView)
{
    webView.stringByEvaluatingJavaScriptFromString(viewportScript(webView.frame().size.width));
}

void GrowthSystemController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void GrowthSystemController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
