/*
 * Drives a WebView through whole loads and checks what its delegate hears and what its page view
 * shows. One fixture answers scripts from a canned responder; the other gets pages from a local
 * fake server and can count drawn pixels. Loads are asynchronous: a test starts one, runs the
 * environment's loop until it is idle or the view stops loading, and then reads the delegate's
 * log. That log runs on through a whole test, so it is cleared between loads where it is compared
 * in full. The last test covers the edit menu and the pasteboard.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/HtmlTextView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"
#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Writes each delegate call as one line of text, so that a single list comparison checks both
// which calls came and their order.
struct LoggingWebDelegate : WebViewDelegate {
    Log log;
    // Holds back link taps only. Other loads go through even when this is false, so a test can
    // switch it off once its first page is in.
    bool allowLinks { true };

    bool shouldStartLoadWithRequest(WebView&, const HttpRequest& request, WebViewNavigationType type) override
    {
        log.push_back("should " + request.url() + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        return type != WebViewNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView& webView) override
    {
        // Runs the script from inside the callback, so the log also shows that the height can be
        // asked for by the time a load is reported finished.
        log.push_back("finish " + webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;"));
    }
    void didFailLoadWithError(WebView&, const std::string& error) override { log.push_back("fail " + error); }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        web->setDelegate(delegate);
        // Answers just the one script the delegate runs; other scripts get an empty string.
        web->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "812" : ""; });
    }

    // Declared first, so it is built before the view and destroyed after it.
    UiEnvironment env;
    std::shared_ptr<WebView> web { std::make_shared<WebView>(Rect { 0, 0, 320, 400 }) };
    std::shared_ptr<LoggingWebDelegate> delegate { std::make_shared<LoggingWebDelegate>() };
};

}

TEST_F(WebViewTest, AnHtmlStringLoadsAsAboutBlankWithTheDelegatesCallsInOrder)
{
    web->loadHTMLString("<p>通知</p>", "");
    // Only the permission question is asked inside the call itself. Start and finish wait for the
    // loop, which is why the view counts as loading here with a single line in the log.
    EXPECT_EQ(delegate->log, (Log { "should about:blank" }));
    EXPECT_TRUE(web->isLoading());
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should about:blank", "start", "finish 812" }));
    EXPECT_EQ(web->loadedHTML(), "<p>通知</p>");
    EXPECT_FALSE(web->isLoading());
    // The one script is the delegate's own, from its finish callback. A script the view ran for
    // itself would show up in this list.
    EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string> { "document.body.scrollHeight;" }));
}

TEST_F(WebViewTest, ARefusedLinkIsRecordedButNotLoaded)
{
    web->loadHTMLString("<a href='http://x/v.mp4'>v</a>", "http://school.example/");
    env.runUntilIdle();
    // Switched off after the first page has loaded, with the log emptied, so what follows comes
    // from the tap alone.
    delegate->allowLinks = false;
    delegate->log.clear();
    web->tapLink("http://x/v.mp4");
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should http://x/v.mp4 link" }));
    // The refused address is kept in requestedUrls(), while request() goes on naming the page that
    // was loaded before the tap.
    ASSERT_TRUE(web->request());
    EXPECT_EQ(web->request()->url(), "http://school.example/");
    EXPECT_EQ(web->requestedUrls().back(), "http://x/v.mp4");
}

TEST_F(WebViewTest, TheLoadResponderCanFailALoadAndANewerLoadReplacesAPendingOne)
{
    // A returned text fails the load with that text as its error; nullopt lets the load go on.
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
    // Both calls are made before the loop runs, so the first load is still pending when the second
    // replaces it. Its "should" stays in the log, but no "start" or "fail" follows for it.
    web->loadRequest(down);
    web->loadHTMLString("<b>x</b>", "");
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should http://down.example/", "should about:blank", "start", "finish 812" }));
}

namespace {

// A web view without a script responder, whose pages come from a fake server.
class WebViewPageTest : public ::testing::Test {
protected:
    // The server runs before a test body begins, since the addresses the tests load are built from
    // its baseUrl().
    WebViewPageTest()
    {
        server.start();
        web->setDelegate(delegate);
    }

    // Registers the answer before handing back the full address, so a call can stand right inside
    // load(). The path is joined to baseUrl() as it is, and the tests write it without a leading
    // slash.
    std::string served(const std::string& path, const std::string& html, int status = 200)
    {
        server.answer("GET", path, FakeSchoolServer::Answer::text(html, "text/html", status));
        return server.baseUrl() + path;
    }
    // Returns when the view stops loading, whether the load finished or failed; the log tells
    // which. On a timeout ASSERT_TRUE leaves this helper only: the test is marked failed, but its
    // next lines still run.
    void load(const std::string& url)
    {
        web->loadRequest(HttpRequest(HttpMethod::Get, url));
        ASSERT_TRUE(env.runUntil([&] { return !web->isLoading(); }, seconds(30)));
    }
    // The pixels darker than mid grey in the web view's rectangle `box` of its drawing.
    int darkPixels(const Rect& box) const
    {
        // Drawn at scale 1, so the box's coordinates are pixel coordinates. The box has to lie
        // within the view.
        auto surface = ViewRenderer::render(*web, 1);
        // Cairo may hold drawing back, so the surface is flushed before its bytes are read
        // directly.
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        int dark = 0;
        // Rows lie `stride` bytes apart and a pixel takes 4 bytes. In Cairo's 32-bit ARGB layout
        // on a little-endian machine byte 3 is alpha and byte 1 green, so a pixel counts when it
        // is more than half opaque and its green is below 128. With a stride of 800, pixel (10, 2)
        // starts at byte 2 * 800 + 10 * 4 = 1640.
        for (int y = int(box.y()); y < int(box.maxY()); ++y)
            for (int x = int(box.x()); x < int(box.maxX()); ++x)
                dark += data[y * stride + x * 4 + 3] > 128 && data[y * stride + x * 4 + 1] < 128;
        return dark;
    }

    UiEnvironment env;
    FakeSchoolServer server;
    std::shared_ptr<WebView> web { std::make_shared<WebView>(Rect { 0, 0, 200, 120 }) };
    std::shared_ptr<LoggingWebDelegate> delegate { std::make_shared<LoggingWebDelegate>() };
};

}

TEST_F(WebViewPageTest, AFetchedPageFinishesAndIsDrawnAsItsTextInTheScrollView)
{
    // The title must not turn up among the drawn lines, and "&amp;" must come out as "&".
    const std::string url = served("static/rules.html",
        "<html><head><title>规则</title></head><body><h3>如何获得</h3><p>每天签到 &amp; 分享。</p>"
        "<ul><li>第一条</li><li>第二条</li><li>第三条</li><li>第四条</li><li>第五条</li><li>第六条</li></ul></body></html>");
    web->setBackgroundColor(Color::whiteColor());
    // Zero before the load, so the dark pixels counted later come from the page's text.
    EXPECT_EQ(darkPixels(web->bounds()), 0);
    load(url);
    ASSERT_EQ(server.requestsTo("GET", "static/rules.html").size(), 1u);
    const double height = web->pageView()->heightForWidth(200);
    // No script responder is set, so the height in the log is the page view's own, cut to a whole
    // number: 253.6 would be logged as 253.
    EXPECT_EQ(delegate->log, (Log { "should " + url, "start", "finish " + std::to_string(static_cast<long long>(height)) }));
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "如何获得", "", "每天签到 & 分享。", "", "第一条", "第二条", "第三条",
                                            "第四条", "第五条", "第六条" }));
    // Taller than the view: the scroll view scrolls the text.
    EXPECT_GT(height, 120);
    EXPECT_EQ(web->scrollView()->contentSize(), (Size { 200, height }));
    EXPECT_EQ(web->pageView()->frame(), (Rect { 0, 0, 200, height }));
    EXPECT_GT(darkPixels({ 0, 0, 200, 40 }), 20);
    // Scrolled to its end, the last lines show at the bottom.
    web->scrollView()->setContentOffset({ 0, height - 120 });
    EXPECT_GT(darkPixels({ 0, 80, 200, 40 }), 20);
    // A narrower view wraps the text again.
    web->setFrame({ 0, 0, 60, 120 });
    // Carries out the layout for the new frame now, before the sizes are read.
    web->layoutIfNeeded();
    EXPECT_GT(web->scrollView()->contentSize().height, height);
    // The page had ten lines at a width of 200. More than ten means that lines() holds the lines
    // as wrapped, not one entry per paragraph.
    EXPECT_GT(web->pageView()->lines().size(), 10u);
}

TEST_F(WebViewPageTest, AFailedFetchReachesDidFailAndKeepsThePageShown)
{
    // A good page comes first, so that each failure below has something to leave in place.
    load(served("good.html", "<p>原来的页面</p>"));
    struct Case {
        const char* name;
        // Called inside the loop, so the server's answer is registered just before the load that
        // needs it.
        std::function<std::string()> url;
        std::string error;
    };
    // The 500 answer carries real HTML, which must not be shown: the status decides, not the body.
    // The "no server" case counts on nothing listening on local port 1.
    const std::vector<Case> cases {
        { "not found", [&] { return served("missing.html", "no such page", 404); }, "HTTP 404" },
        { "server error", [&] { return served("broken.html", "<p>错误</p>", 500); }, "HTTP 500" },
        { "no server", [] { return std::string("http://127.0.0.1:1/page.html"); }, "cannot connect" },
        { "no file", [] { return "file://" + (Sandbox::root() / "none.html").string(); }, "cannot read the page's file" },
    };
    for (const auto& c : cases) {
        delegate->log.clear();
        const std::string url = c.url();
        load(url);
        // A failed load still reports its start first; the failure then takes the place of the
        // finish.
        EXPECT_EQ(delegate->log, (Log { "should " + url, "start", "fail " + c.error })) << c.name;
        EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "原来的页面" })) << c.name;
    }
}

TEST_F(WebViewPageTest, AFileUrlReadsItsFileAndOtherAddressesFinishWithNoPage)
{
    // File addresses are read from below the folder named by VORLO_RESOURCES, so the variable is
    // set before the first file load.
    const std::filesystem::path resources = Sandbox::root() / "resources";
    ::setenv("VORLO_RESOURCES", resources.c_str(), 1);
    // The space and the Chinese characters have to be percent-encoded in the address, and the view
    // must decode them again to find the file.
    const std::string name = "说明 page.html";
    ASSERT_TRUE(AtomicFile::write(resources / "pages" / name, "<h3>照片上传说明</h3><p>选好后点“确定”。</p>"));
    load("file://" + resources.string() + "/pages/" + percentEncode(name));
    // The height that follows depends on the fonts, so only the first six letters are compared.
    EXPECT_EQ(delegate->log.back().substr(0, 6), "finish");
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "照片上传说明", "", "选好后点“确定”。" }));
    // Only below the resources, wherever "..", a link or a name that starts the same would lead.
    ASSERT_TRUE(AtomicFile::write(Sandbox::root() / "secret.txt", "0600"));
    // This folder's path begins with the same letters as the permitted one, so comparing the two
    // as plain strings would let it in. The check has to stop at a folder boundary.
    ASSERT_TRUE(AtomicFile::write(Sandbox::root() / "resources-other" / "page.html", "<p>旁边</p>"));
    std::error_code ignored;
    // If the link cannot be made, its case ends in the same message, since a missing file also
    // counts as one that cannot be read.
    std::filesystem::create_symlink(Sandbox::root() / "secret.txt", resources / "pages" / "link.html", ignored);
    // The last path is the resources folder itself, which is not a file below it and fails like
    // the others.
    for (const std::string& path : { Sandbox::root().string() + "/secret.txt", resources.string() + "/pages/../../secret.txt",
             resources.string() + "/pages/link.html", Sandbox::root().string() + "/resources-other/page.html", resources.string() }) {
        delegate->log.clear();
        load("file://" + path);
        EXPECT_EQ(delegate->log, (Log { "should file://" + path, "start", "fail cannot read the page's file" })) << path;
    }
    ::unsetenv("VORLO_RESOURCES");
    // These addresses have nothing to fetch or read, so the load finishes with an empty page of
    // height 0. Unlike a failure, that replaces the text shown before.
    for (const std::string url : { "tel://10086", "about:blank" }) {
        delegate->log.clear();
        load(url);
        EXPECT_EQ(delegate->log, (Log { "should " + url, "start", "finish 0" })) << url;
        EXPECT_TRUE(web->pageView()->lines().empty()) << url;
    }
    // Neither the file addresses nor these two may turn into a request to the web server.
    EXPECT_TRUE(server.requests().empty());
}

// The transfer stops at the page bound, and a page that moved is followed a few times, to the web only.
TEST_F(WebViewPageTest, AFetchIsBoundedAsItReadsAndFollowsAFewWebRedirects)
{
    // One byte over the bound: the smallest body that has to be refused.
    server.answer("GET", "big.html", FakeSchoolServer::Answer::text(std::string(WebView::kMaxPageBytes + 1, 'x'), "text/html"));
    load(server.baseUrl() + "big.html");
    EXPECT_EQ(delegate->log.back(), "fail the page is too large");
    // The moved answer has an empty body, so text shown afterwards can only come from the address
    // it points to.
    auto moved = [&](const std::string& from, const std::string& to) {
        FakeSchoolServer::Answer answer = FakeSchoolServer::Answer::text("", "text/html", 301);
        answer.headers.set("Location", to);
        server.answer("GET", from, answer);
    };
    served("final.html", "<p>搬家后的页面</p>");
    moved("moved1.html", server.baseUrl() + "final.html");
    load(server.baseUrl() + "moved1.html");
    EXPECT_EQ(delegate->log.back().substr(0, 6), "finish");
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "搬家后的页面" }));
    // Six moves in a row are too many; a move to a file is never followed.
    for (int i = 1; i <= 6; ++i)
        moved("hop" + std::to_string(i) + ".html", server.baseUrl() + "hop" + std::to_string(i + 1) + ".html");
    // Each of hop1 to hop6 points to the next, so reaching hop7 takes six moves. A good page waits
    // there, so the load fails because of the number of moves, and the server must not even be
    // asked for hop7.
    served("hop7.html", "<p>太远</p>");
    load(server.baseUrl() + "hop1.html");
    EXPECT_EQ(delegate->log.back().substr(0, 4), "fail");
    EXPECT_TRUE(server.requestsTo("GET", "hop7.html").empty());
    moved("tofile.html", "file:///etc/hostname");
    load(server.baseUrl() + "tofile.html");
    EXPECT_EQ(delegate->log.back().substr(0, 4), "fail");
    // Neither of the two failed chains has replaced the page reached by a single move.
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "搬家后的页面" }));
}

TEST_F(WebViewPageTest, ANewerLoadSupersedesAFetchUnderWayAndAStoppedOneTellsNothing)
{
    auto stalled = FakeSchoolServer::Answer::text("<p>旧的</p>", "text/html");
    // Holds the answer back until releaseStalls(), which keeps the fetch under way as long as the
    // test needs it.
    stalled.stall = true;
    server.answer("GET", "old.html", stalled);
    web->loadRequest(HttpRequest(HttpMethod::Get, server.baseUrl() + "old.html"));
    // Waits for the request to arrive, so the fetch has really begun. Without this the newer load
    // might only replace one still pending.
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("GET", "old.html").size() == 1; }, seconds(30)));
    load(served("new.html", "<p>新的</p>"));
    // The old answer is let go only after the new page is shown. It has to be dropped, not drawn
    // over that page.
    server.releaseStalls();
    env.runUntilIdle();
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "新的" }));
    // Both loads were started here, unlike one that is replaced before the loop runs, which never
    // logs a start.
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "start"), 2);
    EXPECT_EQ(delegate->log.back().substr(0, 6), "finish");

    delegate->log.clear();
    web->loadRequest(HttpRequest(HttpMethod::Get, server.baseUrl() + "old.html"));
    // The server counts requests over the whole test, so the second fetch of this page makes two.
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("GET", "old.html").size() == 2; }, seconds(30)));
    // Stopping ends the loading state at once. Neither a finish nor a failure is reported, even
    // after the held answer is released.
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    server.releaseStalls();
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, (Log { "should " + server.baseUrl() + "old.html", "start" }));
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "新的" }));
}

TEST_F(WebViewPageTest, AnHtmlStringIsDrawnAndAScriptResponderStillAnswersTheHeight)
{
    web->loadHTMLString("<p>通知</p>", "");
    env.runUntilIdle();
    EXPECT_EQ(web->pageView()->lines(), (std::vector<std::string> { "通知" }));
    const std::string height = std::to_string(static_cast<long long>(web->pageView()->heightForWidth(200)));
    EXPECT_EQ(delegate->log.back(), "finish " + height);
    EXPECT_GT(std::stoi(height), 0);
    // A responder takes over from the view's own answer, even for the height.
    web->setScriptResponder([](const std::string&) { return std::string("812"); });
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;"), "812");
    web->setScriptResponder(nullptr);
    // Without a responder the height is still answered, but this script gives an empty string.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
    // A load responder decides instead of a fetch.
    web->setLoadResponder([](const HttpRequest&) -> std::optional<std::string> { return std::string("offline"); });
    delegate->log.clear();
    // The page is served all the same, so the empty request list below shows that the responder
    // stopped the load before anything was fetched.
    load(served("never.html", "<p>x</p>"));
    EXPECT_EQ(delegate->log.back(), "fail offline");
    EXPECT_TRUE(server.requestsTo("GET", "never.html").empty());
}

TEST(EditMenu, CopyPutsTheTextOnThePasteboardAndHides)
{
    UiEnvironment env;
    // The pasteboard is shared, so it is emptied first; text left from earlier could otherwise
    // satisfy the last check.
    Pasteboard::general().clear();
    auto label = std::make_shared<Label>(Rect { 0, 0, 100, 20 });
    label->setText("家园 copy");
    EditMenu& menu = EditMenu::shared();
    // Nothing has been shown yet, so there is no item to choose.
    EXPECT_FALSE(menu.choose("Copy"));
    menu.show(label, label->bounds(), { EditMenu::copyTextItem(label->text()) });
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.itemTitles(), (std::vector<std::string> { "Copy" }));
    EXPECT_EQ(menu.target(), label);
    // A title the menu does not hold is refused and leaves the menu open; the next choice depends
    // on that.
    EXPECT_FALSE(menu.choose("Paste"));
    EXPECT_TRUE(menu.choose("Copy"));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Pasteboard::general().string(), "家园 copy");
}
