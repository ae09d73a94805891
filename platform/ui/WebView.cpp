#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"

namespace vorlo {

WebView::WebView(const Rect& frame)
    : View(frame)
{
    m_scrollView->setFrame(bounds());
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_scrollView);
}

void WebView::layoutSubviews()
{
    m_scrollView->setFrame(bounds());
}

bool WebView::start(const HttpRequest& request, WebViewNavigationType type, const std::string& html, const std::string& baseUrl)
{
    m_requestedUrls.push_back(request.url());
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldStartLoadWithRequest(*this, request, type))
        return false;
    m_request = request;
    m_html = html;
    m_baseUrl = baseUrl;
    m_loading = true;
    unsigned number = ++m_loadNumber;
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, number] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->m_loadNumber != number)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->webViewDidStartLoad(*self);
        // The delegate may have started another load or stopped this one.
        if (self->m_loadNumber != number || !self->m_loading)
            return;
        std::optional<std::string> error = self->m_loadResponder ? self->m_loadResponder(*self->m_request) : std::nullopt;
        self->m_loading = false;
        auto delegate = self->m_delegate.lock();
        if (delegate && error)
            delegate->didFailLoadWithError(*self, *error);
        else if (delegate)
            delegate->webViewDidFinishLoad(*self);
    });
    return true;
}

void WebView::loadRequest(const HttpRequest& request)
{
    start(request, WebViewNavigationType::Other, {}, {});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    HttpRequest request;
    request.setUrl(baseUrl.empty() ? "about:blank" : baseUrl);
    start(request, WebViewNavigationType::Other, html, baseUrl);
}

void WebView::tapLink(const std::string& url)
{
    HttpRequest request;
    request.setUrl(url);
    start(request, WebViewNavigationType::LinkClicked, {}, {});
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
    m_loading = false;
    ++m_loadNumber;
}

void WebView::reload()
{
    if (!m_request)
        return;
    HttpRequest request = *m_request;
    start(request, WebViewNavigationType::Reload, m_html, m_baseUrl);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    m_scripts.push_back(script);
    return m_scriptResponder ? m_scriptResponder(script) : std::string {};
}

}
