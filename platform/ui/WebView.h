// WebView: records what it is asked to load (a request, or an HTML string with its base address)
// and tells its delegate as a page load would: should-start (at once), then did-start and did-finish
// (or did-fail, when the test's load responder answers an error) on the run loop. It never fetches,
// parses or runs the page: script evaluation is answered by a responder that tests set.
//
//     webView->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "800" : ""; });
//     webView->loadHTMLString(html, "");
#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/WebViewDelegate.h"

#include <functional>
#include <optional>
#include <vector>

namespace vorlo {

class WebView : public View {
public:
    // A script's answer, as the page would give it as text.
    using ScriptResponder = std::function<std::string(const std::string& script)>;
    // An error text fails the load; none lets it finish.
    using LoadResponder = std::function<std::optional<std::string>(const HttpRequest& request)>;

    explicit WebView(const Rect& frame = {});

    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    // Media of the page plays inside it rather than full screen.
    bool allowsInlineMediaPlayback() const { return m_allowsInlineMediaPlayback; }
    void setAllowsInlineMediaPlayback(bool allows) { m_allowsInlineMediaPlayback = allows; }
    // Media of the page waits for a tap before it plays.
    bool mediaPlaybackRequiresUserAction() const { return m_mediaPlaybackRequiresUserAction; }
    void setMediaPlaybackRequiresUserAction(bool required) { m_mediaPlaybackRequiresUserAction = required; }

    void loadRequest(const HttpRequest& request);
    // The request that stands for it is the base address, or "about:blank" without one.
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    // Test driver: the user taps a link in the page.
    void tapLink(const std::string& url);
    // Test driver: the page itself starts a load (an embedded frame), of navigation type other. An
    // allowed one is listed in frameUrls and leaves the page as it is.
    void loadFrame(const std::string& url);
    const std::vector<std::string>& frameUrls() const { return m_frameUrls; }
    void stopLoading();
    void reload();

    // The last load asked for and allowed by the delegate.
    const std::optional<HttpRequest>& request() const { return m_request; }
    const std::string& loadedHTML() const { return m_html; }
    const std::string& baseUrl() const { return m_baseUrl; }
    bool isLoading() const { return m_loading; }
    // Every load asked for, allowed or not, in order.
    const std::vector<std::string>& requestedUrls() const { return m_requestedUrls; }

    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }
    void setScriptResponder(ScriptResponder responder) { m_scriptResponder = std::move(responder); }
    void setLoadResponder(LoadResponder responder) { m_loadResponder = std::move(responder); }

protected:
    void layoutSubviews() override;

private:
    bool start(const HttpRequest& request, WebViewNavigationType type, const std::string& html, const std::string& baseUrl);

    std::weak_ptr<WebViewDelegate> m_delegate;
    std::shared_ptr<ScrollView> m_scrollView { std::make_shared<ScrollView>() };
    bool m_scalesPageToFit { false };
    bool m_allowsInlineMediaPlayback { false };
    bool m_mediaPlaybackRequiresUserAction { true };
    std::vector<std::string> m_frameUrls;
    std::optional<HttpRequest> m_request;
    std::string m_html;
    std::string m_baseUrl;
    bool m_loading { false };
    unsigned m_loadNumber { 0 };
    std::vector<std::string> m_requestedUrls;
    std::vector<std::string> m_scripts;
    ScriptResponder m_scriptResponder;
    LoadResponder m_loadResponder;
};

}
