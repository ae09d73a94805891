// The article page: its body and the loads the body starts, the extra box one second after the body
// and what its link and QR picture open, the comment block and its pages, sending comments under
// the 20-second rule, collecting and sharing.
#include "tests/info/InfoFixture.h"

#include "core/network/BaseService.h"

#include "info/articles/VLInformationVideoViewController.h"
#include "info/articles/VorloInfoDetailViewController.h"

#include "core/FixWebViewString.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/RefreshView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>

namespace vorlo::test {
namespace {

// Opens an article page over a scripted server and a clock moved by hand, then reads its views and
// the requests it made. The comment list is a small live store: a saved comment changes what the
// next list request returns, so paging and reloading can be followed row by row. open() takes the
// page through its loading order, from the detail answer and the web body over one second of clock
// time to the box and the comments. Tests that depend on the order of replies hold single answers
// back and release them later.
constexpr std::int64_t kArticle = 601;
// The first link's text has eleven characters, one more than a page title keeps; the second is
// shorter and stays whole.
const std::string kContent = R"(<p>春天来了</p><a href="https://v.example/spring">春游视频精彩回顾合集锦</a><a href="https://v.example/short">十个字的链接标题啊</a>)";

// The number goes into the content and the name, so a row can be traced back to its page. Odd
// numbers have an empty logo address and even ones a relative one, so a page of two rows covers
// both.
Json comment(int n) { return { { "content", "好[微笑]" + std::to_string(n) }, { "commentTime", "03-01 08:00" }, { "accountNick", "" },
    { "accountName", "家长" + std::to_string(n) }, { "logoUrl", n % 2 ? "" : "u/1.jpg" }, { "level", 3 } }; }

class InfoDetailTest : public InfoFixture {
protected:
    // The comment pages the server holds, by page; a save adds a comment to the front of page 1.
    struct Comments {
        // Guards pages and amount, which the server's responders and setComments both touch. The
        // flags below are atomics and are read without it.
        std::mutex mutex;
        std::map<int, Json> pages;
        // The total the server reports, set apart from the rows held; the page's comment label
        // shows this number.
        std::int64_t amount { 0 };
        // Zero accepts and stores a comment; another value is sent back as the refusal's result
        // and leaves the store untouched.
        std::atomic<int> saveResult { 0 };
        // A refusal waits for the server's releaseStalls.
        std::atomic<bool> holdRefusal { false };
        // The next answer of this page waits for the server's releaseStalls (0: none).
        std::atomic<int> holdPage { 0 };
    };

    InfoDetailTest()
    {
        // The page at the root of the stack, to which tests pop back before they open another
        // article.
        show(std::make_shared<ViewController>());
        scriptDetail();
        scriptBox(Json { { "title", "扫码关注" }, { "twoDimsUrl", "" }, { "description", "幼儿园公众号" }, { "skipLinkText", "点此关注" },
            { "skipLinkAddress", "https://follow.example/" } });
        server.answer("POST", "app/garden/infoLink", Answer::envelope({ { "result", 0 } }));
        server.answer("POST", "static/addCollContent", Answer::envelope({ { "result", 0 } }));
        server.answer("POST", "inforStatic/shareInfor", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://share/info/601" } } } }));
        server.answer("POST", "static/addShareScore", Answer::envelope({ { "result", 0 } }));
        // The responder holds its own share of the store, so it stays valid for a request answered
        // late.
        server.respond("GET", "infor.do?list", [store = m_comments](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            const int page = std::stoi(request.queryValue("page").value_or("1"));
            // The count check comes before the index, because operator[] on a map would insert an
            // entry for a page that was only asked for. A page not held is answered with an empty
            // list.
            Answer answer = Answer::envelope({ { "result", 0 }, { "amount", store->amount }, { "resultInfo", store->pages.count(page) ? store->pages[page] : Json::array() } });
            // compare_exchange_strong writes into its first argument when the values differ, so it
            // gets a copy and page stays intact. With holdPage at 2, a request for page 1 is
            // answered at once; the request for page 2 stalls and sets the flag back to 0, so
            // asking for page 2 again is not held.
            int held = page;
            answer.stall = store->holdPage.compare_exchange_strong(held, 0);
            return answer;
        });
        server.respond("POST", "infor.do?save", [store = m_comments](const FakeSchoolServer::Request& request) {
            if (store->saveResult != 0) {
                Answer refused = Answer::envelope({ { "result", store->saveResult.load() }, { "failInfo", "不行" } });
                // Read when the request is answered, so changing the flag later has no effect on a
                // refusal already held.
                refused.stall = store->holdRefusal;
                return refused;
            }
            std::lock_guard lock(store->mutex);
            // Indexing creates a null entry when page 1 does not exist yet, which the next check
            // turns into an array before the insert.
            Json& first = store->pages[1];
            if (!first.is_array())
                first = Json::array();
            // Rows are not moved on to page 2: a page 1 of two comments holds three after a save,
            // and the row counts expected by the tests build on that.
            first.insert(first.begin(), Json { { "content", request.json().value("content", "") }, { "accountName", "我" } });
            ++store->amount;
            return Answer::envelope({ { "result", 0 } });
        });
    }

    // Keys in extra replace the whole value of the same key, so a test that passes resultInfo has
    // to give the full list. An isCollection of 1 stands for an article not collected yet and 0
    // for a collected one.
    void scriptDetail(Json extra = Json::object())
    {
        Json detail = { { "result", 0 }, { "title", "春游通知" }, { "createTime", "2026-03-01 08:00" }, { "source", "阳光幼儿园" }, { "content", kContent },
            { "isCollection", 1 }, { "browseTimes", 12 },
            { "resultInfo", Json::array({ { { "contentType", 2 }, { "content", "x.jpg" } }, { { "contentType", 1 }, { "content", "<p> 春天来了 </p>" } } }) } };
        detail.update(extra);
        server.answer("GET", "infor.do?inforDetails", Answer::envelope(detail));
    }
    // A null box yields an answer that succeeds but has a null resultInfo.
    void scriptBox(Json box) { server.answer("POST", "infor/extraDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", std::move(box) } })); }
    void setComments(std::int64_t amount, std::map<int, Json> pages)
    {
        // Both values change under one lock, so a list request cannot see the new total with the
        // old pages.
        std::lock_guard lock(m_comments->mutex);
        m_comments->amount = amount;
        m_comments->pages = std::move(pages);
    }

    // Opens the article, lets its body load and its box come one second later, and waits for the
    // first comment page.
    std::shared_ptr<VorloInfoDetailViewController> open(bool throughBox = true)
    {
        auto detail = std::dynamic_pointer_cast<VorloInfoDetailViewController>(
            AppSeams::shared().screens.make("VorloInfoDetailViewController", Json { { "inforId", kArticle }, { "inforLogoUrl", "pic/601.jpg" } }));
        navigation->pushViewController(detail, false);
        // Set before the loop runs again, so the body finds it when it loads. The height script is
        // answered with 300, which fixes the layout the tests measure; other scripts get an empty
        // text.
        detail->infoWeb()->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "300" : ""; });
        EXPECT_TRUE(waitFor([&] { return !detail->infoDetailDic().empty(); }));
        env.runUntilIdle();
        // Passing false stops after the body, for the test that has to watch the second before the
        // box pass.
        if (throughBox) {
            env.advanceBy(seconds(1));
            // The request alone would be too early, since the comment block has to be laid out as
            // well. On a second open() in one test the count is already above zero, and holderView
            // is the part that makes it wait.
            EXPECT_TRUE(waitFor([&] { return countOf("GET", "infor.do?list") > 0 && detail->holderView(); }));
            env.runUntilIdle();
        }
        return detail;
    }
    void send(VorloInfoDetailViewController& detail, const std::string& text)
    {
        detail.inputTextView()->textView()->setText(text);
        ASSERT_TRUE(fingerTap(*detail.inputTextView()->sendBtn()));
        env.runUntilIdle();
    }
    // Sends and waits for the save's answer (and the page it reloads).
    void sendAndWait(VorloInfoDetailViewController& detail, const std::string& text)
    {
        // Taken before sending, so the wait below is for this comment's own request. The send
        // button becoming enabled again marks that the save has been answered.
        const std::size_t saves = countOf("POST", "infor.do?save");
        send(detail, text);
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "infor.do?save") > saves && detail.inputTextView()->sendBtn()->isEnabled(); }));
        env.runUntilIdle();
        // A saved comment asks page 1 again: the rows shown stay until it comes.
        waitFor([&] { return !detail.listPager().isLoading() || m_comments->saveResult != 0; });
        env.runUntilIdle();
    }
    bool showsTip() const
    {
        // The wait is announced by one of three texts. Accepting each of them keeps the tests
        // independent of which one is picked.
        for (const char* tip : { "亲，您说话太快了，喝杯咖啡再来吧", "亲，多说点什么吧", "亲，休息20秒就能发布啦" })
            if (!env.toasts.empty() && env.toasts.back() == tip)
                return true;
        return false;
    }
    // Serves a picture made by qrencode for `text`, or a plain picture without a code for no text.
    void serveCode(const std::string& name, const std::optional<std::string>& text)
    {
        const auto file = env.root() / (name + ".png");
        if (text)
            runCommand("qrencode -s 8 -m 4 -o " + test::quoted(file) + " " + test::quoted(*text));
        else
            std::ofstream(file, std::ios::binary) << [&] { auto png = picture(200, 200)->pngData(); return std::string(png.begin(), png.end()); }();
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty file would otherwise show up later as a code that cannot be recognised, which
        // is a result some cases expect.
        ASSERT_FALSE(bytes.empty()) << "qrencode made no picture";
        // Served under the same relative address that the box gives as twoDimsUrl.
        server.answer("GET", "pic/" + name + ".png", Answer::text(bytes, "image/png"));
    }
    // Long-presses the QR picture for a second and chooses "识别图中二维码".
    void recognise(VorloInfoDetailViewController& detail)
    {
        auto code = detail.erWeiMaImage();
        ASSERT_TRUE(code);
        for (const auto& recognizer : code->gestureRecognizers())
            if (auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(recognizer)) {
                // The press below lasts 1100 milliseconds, just past this minimum, so the gesture
                // has fired before the finger lifts.
                EXPECT_EQ(press->minimumPressDuration(), 1);
                press->press({ 20, 20 });
                env.advanceBy(milliseconds(1100));
                press->release();
            }
        env.runUntilIdle();
        auto sheets = ActionSheet::visibleSheets();
        // Without a long-press recognizer no sheet appears and the test stops here; exactly one
        // also shows that the press did not open it twice.
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_TRUE(sheets.front()->tapButton("识别图中二维码"));
        env.runUntilIdle();
    }

    // Initialised before the constructor's body runs, although declared last, so the responders
    // set up there can copy it.
    std::shared_ptr<Comments> m_comments = std::make_shared<Comments>();
};

TEST_F(InfoDetailTest, TheArticleLoadsItsBodyThenItsBoxAndCommentsAndIsCommentedCollectedAndShared)
{
    setComments(2, { { 1, Json::array({ comment(1), comment(2) }) } });
    // Stops short of the box, because the checks below measure the second that lies in between.
    auto detail = open(false);
    // The expected page is built in the same nesting: image tags are treated first and paragraph
    // tags after them, around the content in a 355 pixel wide block.
    const std::string html = FixWebViewString::fixPTag(FixWebViewString::fixImgTag(
        format("<div style=\"word-wrap:break-word; width:%dpx;\">%@</div>", 355, kContent)));
    EXPECT_EQ(detail->infoWeb()->loadedHTML(), html);
    EXPECT_TRUE(detail->infoWeb()->allowsInlineMediaPlayback());
    EXPECT_FALSE(detail->infoWeb()->mediaPlaybackRequiresUserAction());
    EXPECT_EQ(detail->infoTitleLabel()->text(), "春游通知");
    // Comes from the entry with contentType 1, although one with contentType 2 stands before it.
    // Tags and outer blanks are gone: "<p> 春天来了 </p>" gives 春天来了.
    EXPECT_EQ(detail->firstText(), "春天来了");
    // The 300 is what the script responder returned for the body's height, and the share bar has
    // to start where that ends.
    EXPECT_EQ(detail->infoWeb()->frame().height(), 300);
    EXPECT_EQ(detail->shareView()->frame().minY(), detail->infoWeb()->frame().maxY());
    const auto asked = server.requestsTo("GET", "infor.do?inforDetails").front();
    EXPECT_EQ(asked.queryValue("id"), "601");
    EXPECT_EQ(asked.queryValue("imei"), NoticeRequest::deviceDigest());
    env.advanceBy(milliseconds(900));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "infor/extraDetail"), 0u) << "the box waits a second after the body";
    // 900 plus 100 milliseconds make up the full second, so the box request may go out now and not
    // before.
    env.advanceBy(milliseconds(100));
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 2; }));
    env.runUntilIdle();
    EXPECT_EQ(bodiesTo("infor/extraDetail").at(0)["infoId"], kArticle);
    EXPECT_EQ(detail->commentLabel()->text(), "2");
    EXPECT_EQ(detail->holderView()->frame().minY(), detail->linkLabel()->frame().maxY() + 20);
    ASSERT_TRUE(detail->table());
    // The table is as tall as its rows and has nothing of its own to scroll; the page around it
    // does the scrolling.
    EXPECT_EQ(detail->table()->frame().height(), detail->table()->contentSize().height);
    draw("article");

    // Blanks at both ends are cut but the line break stays: two leading spaces and the one after
    // the break disappear, which leaves 说得好 and a newline in the body below.
    sendAndWait(*detail, "  说得好\n ");
    auto user = UserInfo::sharedUserInfo();
    // The whole body is compared, so an extra or missing field fails too. The reply fields are
    // empty or 0 because the comment answers the article and not another reader.
    EXPECT_EQ(bodiesTo("infor.do?save").at(0),
        (Json { { "imei", NoticeRequest::deviceDigest() }, { "userId", user->userId }, { "userType", user->userType }, { "accountId", user->userId },
            { "accountNick", "小明妈妈" }, { "accountType", user->userType }, { "accountName", "小明妈妈" }, { "informationId", kArticle }, { "type", 0 },
            { "replyNick", "" }, { "replyId", 0 }, { "replyName", "" }, { "replyUserType", 0 }, { "content", "说得好\n" }, { "logoUrl", user->logoUrl() },
            { "schoolId", user->schoolId }, { "classId", user->classId } }));
    // Page 1 was loaded again after the save: its two old rows with the new one in front.
    EXPECT_EQ(detail->commentArr().size(), 3u);
    EXPECT_EQ(detail->commentLabel()->text(), "3");

    ASSERT_TRUE(fingerTap(*detail->btnCollect()));
    ASSERT_TRUE(waitFor([&] { return detail->isAlreadyCollection(); }));
    EXPECT_TRUE(toasted("已收藏到个人中心~我的空间"));
    const auto collected = server.requestsTo("POST", "static/addCollContent").at(0);
    EXPECT_EQ(collected.json()["typeId"], kArticle);
    EXPECT_EQ(collected.json()["infoType"], 6);

    ASSERT_TRUE(fingerTap(*detail->btnShare()));
    auto panel = ShareView::instance();
    // The panel appears once the share request has been answered, since it needs the address from
    // that answer.
    ASSERT_TRUE(waitFor([&] { return panel->view()->superview() != nullptr; }));
    EXPECT_EQ(bodiesTo("inforStatic/shareInfor").at(0)["inforId"], kArticle);
    EXPECT_EQ(panel->shareType(), ShareContentType::article);
    EXPECT_EQ(panel->shareUrl(), "http://share/info/601");
    EXPECT_EQ(panel->shareText(), "春天来了");
    EXPECT_EQ(panel->shareLogoUrl(), "pic/601.jpg");
    ASSERT_TRUE(fingerTap(*panel->platformButton(2)));
    ASSERT_FALSE(sharesMade().empty());
    EXPECT_EQ(sharesMade().back().item->title, "Vorlo资讯");
    EXPECT_EQ(sharesMade().back().item->url, "http://share/info/601");
    // The article's logo address is relative and gets the user's picture base address put in
    // front.
    EXPECT_EQ(sharesMade().back().image.url, UserInfo::sharedUserInfo()->imgBaseUrl + "pic/601.jpg");
    ASSERT_TRUE(waitForRequests("POST", "static/addShareScore", 1));
    env.runUntilIdle();
    // Checked again after the loop has run dry, so a second score report for the same share would
    // be noticed.
    EXPECT_EQ(countOf("POST", "static/addShareScore"), 1u);
}

TEST_F(InfoDetailTest, OnlyWebAddressesThatTheBodyLoadsOpenTheLinkPage)
{
    auto detail = open();
    struct Case {
        const char* name;
        std::string url;
        // True loads the address as a frame inside the body; false taps it as a link.
        bool frame;
        // No value means that no page may open for this address.
        std::optional<std::string> title;
    };
    // The first title is cut from eleven characters to ten with six dots added. The embedded frame
    // has no link text in the article, so its page takes the general title. Script, file and app
    // addresses open nothing, whether tapped or framed.
    const std::vector<Case> cases {
        { "a link's own text cut at 10", "https://v.example/spring", false, std::string("春游视频精彩回顾合集......") },
        { "ten characters stay whole", "https://v.example/short", false, std::string("十个字的链接标题啊") },
        { "an embedded frame on load", "http://v.example/frame", true, std::string("Vorlo资讯") },
        { "script", "javascript:alert(1)", false, std::nullopt },
        { "a file", "file:///etc/passwd", false, std::nullopt },
        { "the payment return", "wx0000000000000001://pay/?returnKey=1", true, std::nullopt },
        { "the app's share return", "tencent100000001://share", false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.frame)
            detail->infoWeb()->loadFrame(c.url);
        else
            detail->infoWeb()->tapLink(c.url);
        env.runUntilIdle();
        auto page = top<VLInformationVideoViewController>();
        EXPECT_EQ(page != nullptr, c.title.has_value());
        if (page) {
            EXPECT_EQ(page->pageTitle(), *c.title);
            ASSERT_TRUE(page->webView());
            EXPECT_EQ(page->webView()->request()->url(), c.url);
            navigation->popViewController(false);
            env.runUntilIdle();
        }
        // Whatever the address, the article's own web view must stay where it is: the frame is not
        // kept, and the request is still the one its HTML was loaded with.
        EXPECT_TRUE(detail->infoWeb()->frameUrls().empty());
        EXPECT_EQ(detail->infoWeb()->request()->url(), "about:blank");
    }
    EXPECT_EQ(detail->titleForVideoByUrlString("https://v.example/short"), "十个字的链接标题啊");
}

TEST_F(InfoDetailTest, TheQrPictureAndTheBoxLinkOpenOnlyWebAddresses)
{
    const std::string pay = "wx0000000000000001://pay/?returnKey=1";
    struct Case {
        const char* name;
        // No value serves a plain picture that contains no code at all.
        std::optional<std::string> code;
        std::string boxLink;
        // No value means that nothing opens and the failure toast appears instead.
        std::optional<std::string> opened;
    };
    // The code is tried first and counts only if it is a web address; otherwise the box link is
    // used under the same condition, and if both fail the toast is shown. The fallback rows differ
    // in why the code is unusable: plain text, an app address, or no code.
    const std::vector<Case> cases {
        { "an https code", std::string("https://qr.example/a"), "https://follow.example/", std::string("https://qr.example/a") },
        { "plain text falls back to the box link", std::string("只是文字"), "https://follow.example/", std::string("https://follow.example/") },
        { "the payment return falls back to the box link", pay, "https://follow.example/", std::string("https://follow.example/") },
        { "no code falls back to the box link", std::nullopt, "https://follow.example/", std::string("https://follow.example/") },
        { "plain text and a script box link", std::string("只是文字"), "javascript:alert(1)", std::nullopt },
        { "no code and no box link", std::nullopt, "", std::nullopt },
        { "the payment return and a payment box link", pay, pay, std::nullopt },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name per case makes the page load this case's picture and not one loaded earlier
        // under the same address.
        const std::string name = "qr" + std::to_string(n++);
        serveCode(name, c.code);
        scriptBox({ { "title", "扫码" }, { "twoDimsUrl", "pic/" + name + ".png" }, { "description", "说明" }, { "skipLinkText", "链接" },
            { "skipLinkAddress", c.boxLink } });
        env.toasts.clear();
        // Opened addresses and requests pile up over the cases, so each case compares just what
        // was added after this point.
        const std::size_t openedBefore = Application::shared().openedURLs().size();
        const std::size_t reports = countOf("POST", "app/garden/infoLink");
        auto detail = open();
        ASSERT_TRUE(detail->erWeiMaImage());
        // Recognition reads the loaded picture, so the press has to wait until loading is over.
        ASSERT_TRUE(waitFor([&] { return !detail->erWeiMaImage()->isLoadingImage(); }));
        env.runUntilIdle();
        recognise(*detail);
        const auto& all = Application::shared().openedURLs();
        // Copied before the link line is tapped below, which may add to the same list.
        const std::vector<std::string> opened(all.begin() + std::ptrdiff_t(openedBefore), all.end());
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<std::string> { *c.opened });
            // Opening the address is also reported to the server, one request above the number
            // noted before.
            EXPECT_TRUE(waitForRequests("POST", "app/garden/infoLink", reports + 1));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(toasted("二维码识别失败"));
        }
        // The link line opens the box's link only when it is a web address.
        const std::size_t beforeLink = Application::shared().openedURLs().size();
        ASSERT_TRUE(fingerTap(*detail->linkLabel()));
        // rfind with position 0 tests whether the link starts with https. The follow link
        // therefore adds one opened address, while the empty, script and payment links add none.
        EXPECT_EQ(Application::shared().openedURLs().size() - beforeLink, c.boxLink.rfind("https", 0) == 0 ? 1u : 0u);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(InfoDetailTest, TheCommentBlockFollowsTheBoxOrTheShareBarAndPagesFromOne)
{
    struct Case {
        const char* name;
        Json box;
    };
    // A string as box merely selects the failing answer; its text is not used. The null box goes
    // out as a successful answer. Both must leave the comment block 20 below the share bar.
    for (const Case& c : std::vector<Case> { { "a null box", nullptr }, { "a failing box answer", Json("fail") } }) {
        SCOPED_TRACE(c.name);
        if (c.box.is_string())
            server.answer("POST", "infor/extraDetail", Answer::envelope({ { "result", 1 }, { "failInfo", "没有" } }));
        else
            scriptBox(c.box);
        setComments(0, {});
        auto detail = open();
        EXPECT_EQ(detail->holderView()->frame().minY(), detail->shareView()->frame().maxY() + 20);
        EXPECT_EQ(detail->commentLabel()->text(), "0");
        // With no comments there is no table at all, not an empty one.
        EXPECT_FALSE(detail->table());
        EXPECT_EQ(detail->erWeiMaImage(), nullptr);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }

    // A box without a QR picture: the description follows the title; "amount" 0 until the first comment.
    scriptBox({ { "title", "扫码" }, { "description", "说明" }, { "skipLinkText", "链接" }, { "skipLinkAddress", "https://f/" } });
    auto detail = open();
    EXPECT_FALSE(detail->erWeiMaImage());
    EXPECT_FALSE(detail->table());
    sendAndWait(*detail, "第一条");
    // The table is created by the first comment that arrives, after the box had been shown without
    // one.
    ASSERT_TRUE(detail->table());
    EXPECT_EQ(detail->commentArr().size(), 1u);
    navigation->popToRootViewController(false);
    env.runUntilIdle();

    // Two pages, then a comment: page 1 alone.
    setComments(4, { { 1, Json::array({ comment(1), comment(2) }) }, { 2, Json::array({ comment(3), comment(4) }) } });
    // The comment above started the twenty-second wait for this article, and it would block the
    // next one without this step.
    env.advanceBy(seconds(30));
    detail = open();
    detail->footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 4; }));
    // Two pages are loaded, so the next pull would ask for page 3.
    EXPECT_EQ(detail->listPager().nextPage(), 3);
    sendAndWait(*detail, "新的");
    // The reload replaces the four rows with page 1 as it now stands, the new comment and the two
    // old ones. The rows of page 2 go, and paging starts again from 2.
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 3; }));
    EXPECT_EQ(detail->listPager().nextPage(), 2);
    EXPECT_EQ(detail->commentArr()[0]["content"], "新的");
    EXPECT_EQ(server.requestsTo("GET", "infor.do?list").back().queryValue("page"), "1");
}

// A comment sent while a later page is out asks page 1 again; the older page, come last, is dropped.
TEST_F(InfoDetailTest, AnOlderPageComingAfterANewCommentIsDropped)
{
    setComments(4, { { 1, Json::array({ comment(1), comment(2) }) }, { 2, Json::array({ comment(3), comment(4) }) } });
    auto detail = open();
    ASSERT_EQ(detail->commentArr().size(), 2u);
    // Holds one answer for page 2; the flag clears itself, so the pull at the end of this test is
    // answered normally.
    m_comments->holdPage = 2;
    detail->infoScrollView()->footer()->beginRefreshing();
    // Page 2 must have been asked for before the comment is sent, otherwise its answer would not
    // be the older one.
    ASSERT_TRUE(waitFor([&] { return countOf("GET", "infor.do?list") == 2; }));
    sendAndWait(*detail, "新的");
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 3; }));
    env.runUntilIdle();
    server.releaseStalls();
    // Waits until the released answer has come in, so the checks below see its effect if it had
    // one.
    ASSERT_TRUE(waitFor([&] { return BaseService::sharedClient()->inFlightCount() == 0; }));
    env.runUntilIdle();
    // Taking the older page would give five rows and move the next page to 3.
    ASSERT_EQ(detail->commentArr().size(), 3u);
    EXPECT_EQ(detail->commentArr()[0]["content"], "新的");
    EXPECT_EQ(detail->commentArr()[2]["content"], comment(2)["content"]);
    EXPECT_EQ(detail->listPager().nextPage(), 2);
    // The next pull asks page 2 again, and it counts.
    detail->infoScrollView()->footer()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 5; }));
    EXPECT_EQ(detail->listPager().nextPage(), 3);
}

TEST_F(InfoDetailTest, ANewCommentWaitsTwentySecondsAcrossPagesAndRestarts)
{
    auto detail = open();
    sendAndWait(*detail, "一");
    // The time is kept per user type, user and article, so the wait for one article does not cover
    // another.
    const std::string key = format("infoComment%@%@%d", UserInfo::sharedUserInfo()->userType, UserInfo::sharedUserInfo()->userId, kArticle);
    struct Step {
        const char* name;
        // Seconds added to the step before, not counted from the first comment.
        int after;
        const char* text;
        bool sent;
        bool tip;
        const char* toast;
    };
    // The times add up to 5, 19, 20 and 20 seconds after the first comment, so the twentieth
    // second itself is allowed. Inside the wait the tip comes first, even for a text of blanks;
    // once it is over, blanks get the request to enter something, and that attempt does not start
    // a new wait.
    const std::vector<Step> steps {
        { "spaces only within 19 s", 5, "   ", false, true, nullptr },
        { "19 s", 14, "二", false, true, nullptr },
        { "spaces only at 20 s", 1, " \t ", false, false, "请输入内容" },
        { "20 s", 0, "二", true, false, nullptr },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        env.advanceBy(seconds(s.after));
        env.toasts.clear();
        const std::size_t saves = countOf("POST", "infor.do?save");
        if (s.sent) {
            sendAndWait(*detail, s.text);
        } else {
            send(*detail, s.text);
        }
        EXPECT_EQ(countOf("POST", "infor.do?save"), saves + (s.sent ? 1 : 0));
        EXPECT_EQ(showsTip(), s.tip);
        if (s.toast) {
            EXPECT_TRUE(toasted(s.toast));
        }
    }
    // A new page and a restart keep the time; Python's plistlib reads the record.
    navigation->popToRootViewController(false);
    env.runUntilIdle();
    const auto file = VorloNoticeBaseViewController::commentTimePath();
    const std::string script = env.root() / "read.py";
    std::ofstream(script) << "import plistlib,sys\nd=plistlib.load(open(sys.argv[1],'rb'))\nprint(d[sys.argv[2]])\n";
    const std::string stored = runCommand("python3 " + test::quoted(script) + " " + test::quoted(file) + " " + test::quoted(key));
    // The clock has not moved since the last accepted comment, so the stored whole seconds must
    // equal the present time. Equality also shows that the record holds that comment's time and
    // not the first one's.
    EXPECT_EQ(std::stoll(stored), static_cast<long long>(Clock::current().secondsSince1970()));
    detail = open();
    env.advanceBy(seconds(10));
    // One second passed in open() and ten here, so eleven of the twenty are over and the new page
    // must still refuse.
    send(*detail, "三");
    EXPECT_TRUE(showsTip());
}

TEST_F(InfoDetailTest, ARefusedOrFailedCommentComesBackIntoTheEmptyBar)
{
    auto detail = open();
    struct Case {
        const char* name;
        int result;
        const char* toast;
    };
    // Result 5 has its own message about the account. Another refusal shows the general text, not
    // the failInfo the server sent.
    for (const Case& c : std::vector<Case> { { "result 5", 5, "此账号已在其他手机登录，请退出重新登录！" }, { "another refusal", 1, "发布失败" } }) {
        SCOPED_TRACE(c.name);
        m_comments->saveResult = c.result;
        // The refusal is held back so that the emptied bar can be seen before the text returns.
        m_comments->holdRefusal = true;
        env.toasts.clear();
        const std::size_t saves = countOf("POST", "infor.do?save");
        send(*detail, "留言");
        EXPECT_EQ(detail->inputTextView()->textView()->text(), "") << "the bar empties while the comment is sent";
        ASSERT_TRUE(waitForRequests("POST", "infor.do?save", saves + 1));
        m_comments->holdRefusal = false;
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return detail->inputTextView()->sendBtn()->isEnabled() && BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
        EXPECT_TRUE(toasted(c.toast));
        EXPECT_EQ(detail->inputTextView()->textView()->text(), "留言");
        // A failed comment must leave no time behind, or the reader would have to wait before
        // trying again. A file that does not exist reads as an empty record here.
        EXPECT_FALSE(PropertyList::read(VorloNoticeBaseViewController::commentTimePath()).value_or(Json::object()).contains(detail->commentTimeTag()));
    }
    // Takes the place of the responder with its result codes: an empty body with status 500 has to
    // give the network message and bring the text back as well.
    server.answer("POST", "infor.do?save", Answer::text("", "text/plain", 500));
    send(*detail, "断网");
    ASSERT_TRUE(waitFor([&] { return detail->inputTextView()->sendBtn()->isEnabled() && BaseService::sharedClient()->inFlightCount() == 0; }));
    env.runUntilIdle();
    EXPECT_EQ(detail->inputTextView()->textView()->text(), "断网");
    EXPECT_TRUE(toasted("获取数据失败，请检查网络连接"));
}

TEST_F(InfoDetailTest, AnArticleCollectedBeforeShowsSoAndSendsNothing)
{
    // The whole resultInfo is replaced by one entry of contentType 2 without content, so there is
    // no text for firstText to take and it must be empty.
    scriptDetail({ { "isCollection", 0 }, { "resultInfo", Json::array({ { { "contentType", 2 } } }) } });
    auto detail = open();
    EXPECT_TRUE(detail->isAlreadyCollection());
    EXPECT_EQ(detail->btnCollect()->backgroundImageForState(ControlState::Normal), Image::imageNamed("collect"));
    ASSERT_TRUE(fingerTap(*detail->btnCollect()));
    EXPECT_TRUE(toasted("您已收藏过啦"));
    // The tap is answered by the toast alone; the page knows from the detail answer that the
    // article is already collected.
    EXPECT_EQ(countOf("POST", "static/addCollContent"), 0u);
    EXPECT_EQ(detail->firstText(), "");
}

}
}
