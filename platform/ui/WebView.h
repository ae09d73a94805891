// WebView: loads a page (a request, or an HTML string with its base address) and tells its delegate
// as a page load would: should-start (at once), then did-start and did-finish or did-fail on the run
// loop. An http(s) request is fetched through HttpClient and a file:// one read from its file; other
// addresses (about:blank, tel:) finish with no page. When a test's load responder is set, it decides
// instead of a fetch. The page is drawn as its text (HtmlTextView) in the scroll view, whose content
// size follows the text; no script of the page runs: script evaluation is answered by a responder
// that tests set.
//
//     webView->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "800" : ""; });
//     webView->loadHTMLString(html, "");
#pragma once

#include "platform/foundation/HttpClient.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebViewDelegate.h"

#include <functional>
#include <optional>
#include <vector>

namespace vorlo {

class HtmlTextView;

class WebView : public View {
public:
    // A script's answer, as the page would give it as text.
    using ScriptResponder = std::function<std::string(const std::string& script)>;
    // An error text fails the load; none lets it finish.
    using LoadResponder = std::function<std::optional<std::string>(const HttpRequest& request)>;

    // The bytes of a page taken at most; a longer one fails its load.
    static constexpr std::size_t kMaxPageBytes = std::size_t { 4 } << 20;

    explicit WebView(const Rect& frame = {});
    ~WebView() override;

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
    // From the load's start until the delegate is told how it ended.
    bool isLoading() const { return m_loading; }
    // What the page shows: the text of the last page that finished loading.
    const std::shared_ptr<HtmlTextView>& pageView() const { return m_pageView; }
    // Every load asked for, allowed or not, in order.
    const std::vector<std::string>& requestedUrls() const { return m_requestedUrls; }

    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }
    void setScriptResponder(ScriptResponder responder) { m_scriptResponder = std::move(responder); }
    void setLoadResponder(LoadResponder responder) { m_loadResponder = std::move(responder); }

protected:
    void layoutSubviews() override;

private:
    // `html`: the page of an HTML string; none for a request, whose page is fetched or read.
    bool start(const HttpRequest& request, WebViewNavigationType type, std::optional<std::string> html, const std::string& baseUrl);
    void didStart(unsigned number, std::optional<std::string> html);
    void fetch(unsigned number);
    // Shows the page and tells the delegate, or tells it the error and keeps the page shown.
    void finish(std::optional<std::string> page, const std::optional<std::string>& error);
    void cancelFetch();
    void layoutPage();
    static std::shared_ptr<HttpClient> sharedClient();

    std::weak_ptr<WebViewDelegate> m_delegate;
    std::shared_ptr<ScrollView> m_scrollView { std::make_shared<ScrollView>() };
    std::shared_ptr<HtmlTextView> m_pageView;
    bool m_scalesPageToFit { false };
    bool m_allowsInlineMediaPlayback { false };
    bool m_mediaPlaybackRequiresUserAction { true };
    std::vector<std::string> m_frameUrls;
    std::optional<HttpRequest> m_request;
    std::string m_html;
    std::string m_baseUrl;
    bool m_loadsString { false };
    bool m_loading { false };
    // The fetch under way and the client it runs on, kept for as long as it may be cancelled.
    std::optional<HttpClient::Handle> m_fetch;
    std::shared_ptr<HttpClient> m_fetchClient;
    unsigned m_loadNumber { 0 };
    std::vector<std::string> m_requestedUrls;
    std::vector<std::string> m_scripts;
    ScriptResponder m_scriptResponder;
    LoadResponder m_loadResponder;
};

}
