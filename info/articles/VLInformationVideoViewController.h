// VLInformationVideoViewController: the article link page: a link of an article's body (a page,
// a video) in a web view over the whole screen, under the link's title. Links inside it load in
// place.
//
//     auto page = std::make_shared<VLInformationVideoViewController>(request, "春游视频");
#pragma once

#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/HttpRequest.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class WebView;

class VLInformationVideoViewController : public BaseViewController {
public:
    static constexpr const char* kPageName = "资讯视频";

    VLInformationVideoViewController(std::optional<HttpRequest> request, std::string title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::string& pageTitle() const { return m_title; }
    const std::shared_ptr<WebView>& webView() const { return m_webView; }

private:
    std::optional<HttpRequest> m_request;
    std::string m_title;
    std::shared_ptr<WebView> m_webView;
};

}
