/*
 * Loads pages for a web view and shows them as text in its scroll view. loadRequest,
 * loadHTMLString, tapLink and reload go through start, which asks the delegate at once and posts
 * the rest to the main run loop; didStart then picks where the page comes from, and finish shows
 * it and reports the outcome. An allowed load takes a new m_loadNumber; its posted step and its
 * fetch's answer carry that number, so they do nothing once a later load or stopLoading has moved
 * it on.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/ui/HtmlTextView.h"

#include <filesystem>

namespace vorlo {

namespace {

// The script by which pages tell their height.
bool asksPageHeight(const std::string& script)
{
    return script == "document.body.scrollHeight;" || script == "document.body.scrollHeight";
}

std::string lowerScheme(const std::string& url)
{
    auto parsed = Url::parse(url);
    return parsed ? lowerAscii(parsed->scheme()) : std::string {};
}

// Pages on disk are read only from the app's own resources, wherever the path's ".." or links lead.
bool isResource(const std::filesystem::path& path)
{
    std::error_code error;
    // canonical resolves links and "..", and fails for a path that does not exist, so a missing
    // file counts as no resource.
    std::filesystem::path root = std::filesystem::canonical(Bundle::resourceDirectory(), error);
    if (error)
        return false;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error)
        return false;
    auto inside = file.begin();
    // Compares whole path parts, not text: with the root /app/res, /app/res2/a.html fails at
    // "res2", though its text begins with the root's.
    for (const auto& part : root) {
        if (part.empty())
            continue;
        if (inside == file.end() || *inside != part)
            return false;
        ++inside;
    }
    return inside != file.end();
}

// The error text of a fetch that gave no page.
std::string fetchError(const HttpResponse& response)
{
    if (response.error() == HttpError::TooLarge)
        return "the page is too large";
    if (!response.completed())
        return httpErrorName(response.error());
    if (!response.succeeded())
        return "HTTP " + std::to_string(response.status());
    return "the page is too large";
}

}

WebView::WebView(const Rect& frame)
    : View(frame)
    , m_pageView(std::make_shared<HtmlTextView>())
{
    m_scrollView->setFrame(bounds());
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_scrollView);
    m_scrollView->addSubview(m_pageView);
}

WebView::~WebView()
{
    cancelFetch();
}

std::shared_ptr<HttpClient> WebView::sharedClient()
{
    static auto client = std::make_shared<HttpClient>();
    return client;
}

void WebView::layoutSubviews()
{
    m_scrollView->setFrame(bounds());
    layoutPage();
}

void WebView::layoutPage()
{
    // The text's height depends on the width, so this runs after each layout and each new page. At
    // width 375, text 1200 high gives a frame and a content size of 375 by 1200.
    const double width = bounds().width();
    const double height = m_pageView->heightForWidth(width);
    m_pageView->setFrame({ 0, 0, width, height });
    m_scrollView->setContentSize({ width, height });
}

bool WebView::start(const HttpRequest& request, WebViewNavigationType type, std::optional<std::string> html, const std::string& baseUrl)
{
    m_requestedUrls.push_back(request.url());
    // A refusal leaves everything but requestedUrls as it was, so a load already under way goes
    // on.
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldStartLoadWithRequest(*this, request, type))
        return false;
    cancelFetch();
    m_request = request;
    m_loadsString = html.has_value();
    m_html = html.value_or(std::string {});
    m_baseUrl = baseUrl;
    m_loading = true;
    // Two loads made before the run loop turns take, say, 1 and 2. Step 1 then finds m_loadNumber
    // at 2 and returns, so the delegate hears only the second one start.
    unsigned number = ++m_loadNumber;
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, number, html = std::move(html)]() mutable {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()); self && self->m_loadNumber == number)
            self->didStart(number, std::move(html));
    });
    return true;
}

void WebView::didStart(unsigned number, std::optional<std::string> html)
{
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    // The delegate may have started another load or stopped this one.
    if (m_loadNumber != number || !m_loading)
        return;
    // The responder comes before the html check, so it decides for HTML strings too. Without an
    // error, a request's page is empty and a string's page is the string.
    if (m_loadResponder) {
        std::optional<std::string> error = m_loadResponder(*m_request);
        finish(error ? std::nullopt : std::optional<std::string>(html.value_or(std::string {})), error);
        return;
    }
    if (html) {
        finish(std::move(html), std::nullopt);
        return;
    }
    const std::string scheme = lowerScheme(m_request->url());
    if (scheme == "http" || scheme == "https") {
        fetch(number);
    } else if (scheme == "file") {
        auto url = Url::parse(m_request->url());
        const std::filesystem::path path = percentDecode(url ? url->path() : std::string {});
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        // Size and place are checked before the read, so a file that is too long or outside the
        // resources is not loaded. Exactly kMaxPageBytes, 4,194,304 bytes, still passes.
        auto page = !error && size <= kMaxPageBytes && isResource(path) ? AtomicFile::read(path) : std::nullopt;
        finish(page, page ? std::nullopt : std::optional<std::string>("cannot read the page's file"));
    } else {
        // An address that names no page (about:blank, a phone number).
        finish(std::string {}, std::nullopt);
    }
}

void WebView::fetch(unsigned number)
{
    std::weak_ptr<View> weak = weak_from_this();
    m_fetchClient = sharedClient();
    // The transfer itself stops at the page bound; an address may move a few times, to the web only.
    HttpRequest request = *m_request;
    request.setMaxAnswerBytes(kMaxPageBytes);
    request.setFollowsRedirects(true);
    m_fetch = m_fetchClient->send(std::move(request), [weak, number](const HttpResponse& response) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->m_loadNumber != number || !self->m_loading)
            return;
        // Dropped before finish, because the delegate may start a load from its callback, and
        // start's cancelFetch would then act on a transfer that has already answered.
        self->m_fetch.reset();
        self->m_fetchClient.reset();
        if (response.succeeded() && response.body().size() <= kMaxPageBytes)
            self->finish(response.body(), std::nullopt);
        else
            self->finish(std::nullopt, fetchError(response));
    });
}

void WebView::finish(std::optional<std::string> page, const std::optional<std::string>& error)
{
    // Cleared before the delegate is told: a load it starts from its callback sets m_loading
    // again, and nothing here overwrites that.
    m_loading = false;
    if (page && !error) {
        m_pageView->setHtml(*page);
        layoutPage();
    }
    auto delegate = m_delegate.lock();
    if (delegate && error)
        delegate->didFailLoadWithError(*this, *error);
    else if (delegate)
        delegate->webViewDidFinishLoad(*this);
}

void WebView::cancelFetch()
{
    if (m_fetch && m_fetchClient)
        m_fetchClient->cancel(*m_fetch);
    m_fetch.reset();
    m_fetchClient.reset();
}

void WebView::loadRequest(const HttpRequest& request)
{
    start(request, WebViewNavigationType::Other, std::nullopt, {});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    HttpRequest request;
    request.setUrl(baseUrl.empty() ? "about:blank" : baseUrl);
    // Passing html, even an empty string, makes this a string load, so the base address is not
    // fetched.
    start(request, WebViewNavigationType::Other, html, baseUrl);
}

void WebView::tapLink(const std::string& url)
{
    HttpRequest request;
    request.setUrl(url);
    start(request, WebViewNavigationType::LinkClicked, std::nullopt, {});
}

void WebView::loadFrame(const std::string& url)
{
    HttpRequest request;
    request.setUrl(url);
    m_requestedUrls.push_back(url);
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldStartLoadWithRequest(*this, request, WebViewNavigationType::Other))
        return;
    m_frameUrls.push_back(url);
}

void WebView::stopLoading()
{
    cancelFetch();
    m_loading = false;
    // Moving the number on makes a posted didStart or a late answer stale. The delegate is not
    // told of the stop.
    ++m_loadNumber;
}

void WebView::reload()
{
    if (!m_request)
        return;
    // A copy, since start asks the delegate, which may begin another load and replace m_request
    // meanwhile.
    HttpRequest request = *m_request;
    start(request, WebViewNavigationType::Reload, m_loadsString ? std::optional<std::string>(m_html) : std::nullopt, m_baseUrl);
}

// A script responder, when set, answers every script, the height one included. The height is cut
// to a whole number: 812.7 gives "812".
std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    m_scripts.push_back(script);
    if (m_scriptResponder)
        return m_scriptResponder(script);
    // The one answer the drawn page gives by itself: its height at the view's width.
    if (asksPageHeight(script))
        return std::to_string(static_cast<long long>(m_pageView->heightForWidth(bounds().width())));
    return {};
}

}
