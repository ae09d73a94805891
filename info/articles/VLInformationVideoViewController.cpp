/*
 * Shows one request in a web view that is created when the view loads, under the title passed in.
 * The page view logged on appearing is closed on disappearing under the same name, so the two
 * calls have to stay paired.
 */
#include "info/articles/VLInformationVideoViewController.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace vorlo {

VLInformationVideoViewController::VLInformationVideoViewController(std::optional<HttpRequest> request, std::string title)
    : m_request(std::move(request))
    , m_title(std::move(title))
{
}

void VLInformationVideoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    titleLabel()->setText(m_title);
    // Without a request the page stays blank under its title and webView() remains null, which its
    // callers must expect.
    if (!m_request)
        return;
    const Size screen = Screen::main().size();
    m_webView = std::make_shared<WebView>(Rect { 0, 0, screen.width, screen.height });
    m_webView->setBackgroundColor(Color::whiteColor());
    m_webView->setAllowsInlineMediaPlayback(true);
    m_webView->setUserInteractionEnabled(true);
    // Together with inline playback above, lets a video start by itself inside the page.
    m_webView->setMediaPlaybackRequiresUserAction(false);
    m_webView->setScalesPageToFit(true);
    m_webView->loadRequest(*m_request);
    view()->addSubview(m_webView);
}

void VLInformationVideoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLInformationVideoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
