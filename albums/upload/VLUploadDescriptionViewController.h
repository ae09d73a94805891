// VLUploadDescriptionViewController: the help page "照片上传说明" that explains how to upload photos:
// the app's page "upload_description.html" in a web view, its pictures fitted to the screen width.
//
//     navigation->pushViewController(std::make_shared<VLUploadDescriptionViewController>(), true);
#pragma once

#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class WebView;

class VLUploadDescriptionViewController : public BaseViewController {
public:
    static constexpr const char* pageFile = "upload_description.html";
    static constexpr const char* analyticsPage = "上传更多照片";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<WebView>& webView() const { return m_webView; }
    // The page's text with the picture-width script, or nothing when the app lacks the page.
    static std::optional<std::string> pageHtml();
    // The address relative links of the page resolve against: the app's resource folder.
    static std::string baseUrl();

private:
    std::shared_ptr<WebView> m_webView;
};

}
