// The about screen, the about page, the feature introduction and the agreement or rules page: four
// static pages that ask the server nothing. Their texts are the app's own: the pages' HTML files
// in the resources and the service's site line from the settings.
//
//     navigationController()->pushViewController(std::make_shared<VorloProtocalViewController>(false), true);
#pragma once

#include "widgets/screens/BaseViewController.h"

#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;
class ScrollView;
class View;
class WebView;

// The text of a page file shipped with the app and the address its relative links resolve from
// (the resources folder); none when the file is missing.
struct AboutPageFile {
    std::string html;
    std::string baseUrl;
    static std::optional<AboutPageFile> read(const std::string& fileName);
};

// "关于Vorlo": the version and three entries (the about page, the features, the common problems).
class AboutViewController : public BaseViewController {
public:
    static constexpr const char* kTitle = "关于Vorlo";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void aboutVorloClick();
    void functionClick();
    void problemsClick();

    std::shared_ptr<Label> versionLabel;
    std::shared_ptr<View> bgView;
    std::shared_ptr<Button> aboutEntry, functionEntry, problemsEntry;
};

// The service's description, its site line in bold, and a closing line at the foot.
class AboutVorloViewController : public BaseViewController {
public:
    static constexpr const char* kPageName = "关于Vorlo详情";
    // The panel's height for the screen's width: 430 below 375, 370 at 375, 350 above.
    static double panelHeight(double screenWidth);
    // The service's name followed by its web address in full-width parentheses (both settings).
    static std::string siteLine();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<ImageView> vorloLogo;
    std::shared_ptr<View> aboutVorloBackView;
    std::shared_ptr<Label> aboutVorloLabel;
    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<Label> companyLabel;
};

// "功能介绍": "func.html" with its pictures at the screen's width less 20.
class FunctionViewController : public BaseViewController {
public:
    static constexpr const char* kTitle = "功能介绍";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<WebView> webView;
};

// The service agreement ("mdoc.html") or the activity recommendation rules ("activity_rule.html"),
// the web view as tall as its document inside a scroll view.
class VorloProtocalViewController : public BaseViewController, public WebViewDelegate {
public:
    static constexpr const char* kPageName = "Vorlo网服务协议";

    explicit VorloProtocalViewController(bool isActivityRule);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUiView();
    void webViewDidFinishLoad(WebView& webView) override;

    bool isActivityRule() const { return m_isActivityRule; }

    std::shared_ptr<Label> headTitle;
    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<WebView> webView;

private:
    bool m_isActivityRule { false };
};

}
