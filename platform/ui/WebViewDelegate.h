// WebViewDelegate: what a web view asks before a load and tells about it. All optional.
#pragma once

#include "platform/foundation/HttpRequest.h"

#include <string>

namespace vorlo {

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebViewDelegate {
    virtual ~WebViewDelegate() = default;

    virtual bool shouldStartLoadWithRequest(WebView& /*webView*/, const HttpRequest& /*request*/, WebViewNavigationType /*type*/) { return true; }
    virtual void webViewDidStartLoad(WebView& /*webView*/) { }
    virtual void webViewDidFinishLoad(WebView& /*webView*/) { }
    virtual void didFailLoadWithError(WebView& /*webView*/, const std::string& /*error*/) { }
};

}
