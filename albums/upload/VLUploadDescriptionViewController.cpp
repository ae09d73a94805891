/*
 * Shows a bundled HTML page in a web view and reports the screen's appearance and disappearance to
 * analytics. The static pageHtml and baseUrl supply the text and the address that viewDidLoad
 * passes to the web view.
 */
#include "albums/upload/VLUploadDescriptionViewController.h"

#include "core/FixWebViewString.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace vorlo {

void VLUploadDescriptionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    titleLabel()->setText("照片上传说明");
    const Size screen = Screen::main().size();
    m_webView = std::make_shared<WebView>(Rect { 0, 0, screen.width, screen.height - 20 });
    m_webView->setBackgroundColor(Color::clear());
    view()->addSubview(m_webView);
    // A page missing from the app leaves the screen blank under its title.
    if (auto html = pageHtml())
        m_webView->loadHTMLString(*html, baseUrl());
}

// Gives nothing both when the resource is not found and when it cannot be read, so the caller has
// one case to handle.
std::optional<std::string> VLUploadDescriptionViewController::pageHtml()
{
    auto path = Bundle::pathForResource(pageFile, "");
    if (!path)
        return std::nullopt;
    auto text = AtomicFile::read(*path);
    if (!text)
        return std::nullopt;
    return FixWebViewString::fixImgWidth(*text);
}

// The closing slash matters: without it, relative links would resolve against the parent of the
// resource folder.
std::string VLUploadDescriptionViewController::baseUrl() { return "file://" + Bundle::resourceDirectory().string() + "/"; }

// Begin and end use the same page name, which pairs them into one page view.
void VLUploadDescriptionViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
}

void VLUploadDescriptionViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

}
