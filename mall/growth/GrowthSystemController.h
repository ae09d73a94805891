// GrowthSystemController: "成长体系规则", the service's page on the growth system
// ("vorlo_html/grow_value.html" on its static web host), shown at the web view's width without
// zooming or bouncing.
#pragma once

#include "widgets/screens/BaseViewController.h"

#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace vorlo {

class WebView;

class GrowthSystemController : public BaseViewController, public WebViewDelegate {
public:
    static constexpr const char* kTitle = "成长体系规则";
    static constexpr const char* kPageName = "成长体系规则";
    static constexpr const char* kPagePath = "vorlo_html/grow_value.html";

    GrowthSystemController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void loadWebView();
    void webViewDidFinishLoad(WebView& webView) override;

    // The page's address: the static web host and the page's path.
    static std::string pageUrl();
    // The script that fixes the page's viewport at `width` points.
    static std::string viewportScript(double width);

    const std::shared_ptr<WebView>& webView() const { return m_webView; }

private:
    std::shared_ptr<WebView> m_webView;
};

}
