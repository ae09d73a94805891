#include "tests/ui/UiTestSupport.h"

#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

struct LoggingWebDelegate : WebViewDelegate {
    Log log;
    bool allowLinks { true };

    bool shouldStartLoadWithRequest(WebView&, const HttpRequest& request, WebViewNavigationType type) override
    {
        log.push_back("should " + request.url() + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        return type != WebViewNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView& webView) override
    {
        log.push_back("finish " + webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;"));
    }
    void didFailLoadWithError(WebView&, const std::string& error) override { log.push_back("fail " + error); }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        web->setDelegate(delegate);
        web->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "812" : ""; });
    }

    UiEnvironment env;
    std::shared_ptr<WebView> web { std::make_shared<WebView>(Rect { 0, 0, 320, 400 }) };
    std::shared_ptr<LoggingWebDelegate> delegate { std::make_shared<LoggingWebDelegate>() };
};

}

TEST_F(WebViewTest, AnHtmlStringLoadsAsAboutBlankWithTheDelegatesCallsInOrder)
{
    web->loadHTMLString("<p>通知</p>", "");
    EXPECT_EQ(delegate->log, (Log { "should about:blank" }));
    EXPECT_TRUE(web->isLoading());
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should about:blank", "start", "finish 812" }));
    EXPECT_EQ(web->loadedHTML(), "<p>通知</p>");
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string> { "document.body.scrollHeight;" }));
}

TEST_F(WebViewTest, ARefusedLinkIsRecordedButNotLoaded)
{
    web->loadHTMLString("<a href='http://x/v.mp4'>v</a>", "http://school.example/");
    env.runUntilIdle();
    delegate->allowLinks = false;
    delegate->log.clear();
    web->tapLink("http://x/v.mp4");
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should http://x/v.mp4 link" }));
    ASSERT_TRUE(web->request());
    EXPECT_EQ(web->request()->url(), "http://school.example/");
    EXPECT_EQ(web->requestedUrls().back(), "http://x/v.mp4");
}

TEST_F(WebViewTest, TheLoadResponderCanFailALoadAndANewerLoadReplacesAPendingOne)
{
    web->setLoadResponder([](const HttpRequest& request) -> std::optional<std::string> {
        if (request.url().find("down") != std::string::npos)
            return std::string("offline");
        return std::nullopt;
    });
    HttpRequest down;
    down.setUrl("http://down.example/");
    web->loadRequest(down);
    env.runUntilIdle();
    EXPECT_EQ(delegate->log.back(), "fail offline");
    delegate->log.clear();
    web->loadRequest(down);
    web->loadHTMLString("<b>x</b>", "");
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should http://down.example/", "should about:blank", "start", "finish 812" }));
}

TEST(EditMenu, CopyPutsTheTextOnThePasteboardAndHides)
{
    UiEnvironment env;
    Pasteboard::general().clear();
    auto label = std::make_shared<Label>(Rect { 0, 0, 100, 20 });
    label->setText("家园 copy");
    EditMenu& menu = EditMenu::shared();
    EXPECT_FALSE(menu.choose("Copy"));
    menu.show(label, label->bounds(), { EditMenu::copyTextItem(label->text()) });
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.itemTitles(), (std::vector<std::string> { "Copy" }));
    EXPECT_EQ(menu.target(), label);
    EXPECT_FALSE(menu.choose("Paste"));
    EXPECT_TRUE(menu.choose("Copy"));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Pasteboard::general().string(), "家园 copy");
}
