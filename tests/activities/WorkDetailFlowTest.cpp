// The work detail opened as the home page and the lists open it: header and comment pages, the end
// marker, replies, the comment limit, praise, collect and share with their refusals and failures,
// pictures and the player.
#include "tests/activities/ActivityFixture.h"

#include "activities/works/ActivityPhotoBrowser.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"

#include "widgets/cells/CommentListCell.h"
#include "widgets/text/EmojiTextLabel.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace vorlo::test {
namespace {


// Builds comment records and pages for the fake server and drives the work detail through them,
// from opening to leaving. The detail is opened with a work record; a bare product id makes it
// fetch the work first, and the comments follow page by page. Tests that look at a state between
// tap and answer hold the answer back with stall, check the screen, then call releaseStalls and
// check again. Praise and collect also write to the shared activity cache, which outlives a
// screen, so the cases that use it empty it first.
Json comment(long long id, const std::string& createTime, Json extra = Json::object())
{
    Json record = { { "id", id }, { "user_id", 4004 }, { "user_type", 0 }, { "replyNickName", "小红妈妈" }, { "replyLogoUrl", "" }, { "level", 2 },
        { "create_time", createTime.substr(5, 11) }, { "createTime", createTime }, { "content", "真棒" } };
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

// One answer of the comment list. The reply count is given separately from the records, so a page
// can hold fewer comments than the total it reports. The end time decides where the end marker
// goes.
Answer commentPage(const Json& comments, long long replyCount = 2, const std::string& end = "2026-05-10 18:00:00")
{
    return ok({ { "replyCount", replyCount }, { "replyArray", comments }, { "activityEndTime", end } });
}

class WorkDetailFlowTest : public ActivityFixture {
protected:
    WorkDetailFlowTest() { show(std::make_shared<ViewController>()); }

    // Opened through the registry, as the home page opens it.
    std::shared_ptr<ActivityWorkDetailViewController> open(const Json& work)
    {
        auto screen = std::dynamic_pointer_cast<ActivityWorkDetailViewController>(
            AppSeams::shared().screens.make("ActivityWorkDetailViewController", ScreenArgs(Json { { "workInfo", work } })));
        EXPECT_TRUE(screen);
        push(screen);
        return screen;
    }
    // Pages of comments by "currentPage" (past the last: empty).
    void scriptComments(std::vector<Json> pages, long long replyCount = 2, const std::string& end = "2026-05-10 18:00:00")
    {
        // The handler answers requests made after this function has returned, so it takes copies
        // of the pages, the count and the end time.
        server.respond("POST", kComments, [pages, replyCount, end](const FakeSchoolServer::Request& request) {
            const auto page = static_cast<std::size_t>(json::integerValue(request.json(), "currentPage"));
            // Page numbers start at 1 and the vector at 0, so page 2 reads pages[1]. Page 0 and
            // pages past the last get an empty array; a negative number turns into a huge unsigned
            // one and ends up there too.
            return commentPage(page >= 1 && page <= pages.size() ? pages[page - 1] : Json::array(), replyCount, end);
        });
    }
    // True once the given page has been taken in: loaded(screen, 1) needs a next page of at least
    // 2 and no request under way.
    bool loaded(const ActivityWorkDetailViewController& screen, std::int64_t page)
    {
        return waitFor([&] { return screen.listPager().nextPage() > page && !screen.listPager().isLoading(); });
    }
    // Typing adds to what the bar already holds. The tap is left out when the bar has the focus,
    // as after opening from a comment button.
    void type(ActivityWorkDetailViewController& screen, const std::string& text)
    {
        auto textView = screen.inputTextView()->textView();
        if (!textView->isEditing())
            textView->tap();
        textView->insertText(text);
    }
    void send(ActivityWorkDetailViewController& screen) { tap(*screen.inputTextView()->sendBtn()); }
};

TEST_F(WorkDetailFlowTest, WithoutIsOverTheWorkIsAskedFirstAndARefusalLeavesAnEmptyPage)
{
    server.answer("POST", kDetail, refused("作品不存在"));
    auto screen = open({ { "product_id", 501 } });
    ASSERT_TRUE(waitForPosts(kDetail, 1));
    EXPECT_EQ(posts(kDetail)[0].json()["productId"], 501);
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty(); }));
    EXPECT_EQ(env.toasts.back(), "作品不存在");
    EXPECT_EQ(screen->workCell(), nullptr);
    // Comments are asked for after the work has arrived, so a refused work leaves no comment
    // request behind.
    EXPECT_TRUE(posts(kComments).empty());
    navigation->popViewController(false);

    // Replaces the refusal for the same address; the second screen starts afresh and goes on to
    // its comments.
    server.answer("POST", kDetail, ok(sampleWork(501)));
    scriptComments({ Json::array({ comment(1, "2026-05-09 10:00:00") }) });
    auto second = open({ { "product_id", 501 } });
    ASSERT_TRUE(loaded(*second, 1));
    ASSERT_TRUE(second->workCell());
    EXPECT_EQ(second->workInfo()["activityProductId"], 501);
    EXPECT_FALSE(second->isActivityOver());
    EXPECT_EQ(second->commentArr().size(), 1u);
    EXPECT_TRUE(second->workCell()->headIcon->isHidden());
    // The amount shown is the server's reply count of 2, not the single comment on the page.
    EXPECT_EQ(second->workCell()->commentAmount->text(), "共2条评论");
}

TEST_F(WorkDetailFlowTest, TheEndMarkerSitsBeforeTheFirstCommentNotAfterTheEnd)
{
    struct Case {
        const char* name;
        std::vector<Json> pages;
        std::vector<long long> rows; // comment ids, 0 for the marker
    };
    const std::string end = "2026-05-10 18:00:00";
    // The end is 18:00:00. In the first case 18:00:01 is still later, so the marker has to wait
    // until an empty page proves that no earlier comment follows. In the last case a comment of
    // 18:00:00.5 counts as being at the end, so the fraction of a second does not put it before
    // the marker.
    const std::vector<Case> cases {
        { "all after the end: after the last, once the empty page came",
            { Json::array({ comment(1, "2026-05-11 10:00:00"), comment(2, "2026-05-10 18:00:01") }) }, { 1, 2, 0 } },
        { "no comment: the marker alone", {}, { 0 } },
        { "one exactly at the end comes after the marker",
            { Json::array({ comment(1, "2026-05-11 10:00:00"), comment(2, "2026-05-10 18:00:00.5"), comment(3, "2026-05-01 08:00:00") }) },
            { 1, 0, 2, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptComments(c.pages, 3, end);
        auto screen = open(sampleWork(501, { { "isOver", 1 } }));
        ASSERT_TRUE(loaded(*screen, 1));
        // With comments a second, empty page is loaded before the rows are compared. Without
        // comments the first page is already the empty one and the marker is there at once.
        if (!c.pages.empty()) {
            screen->table()->footerBeginRefreshing();
            ASSERT_TRUE(loaded(*screen, 2));
        }
        std::vector<long long> rows;
        // Turns the rows into plain ids so that the order can be compared in one step. The
        // comments used here have ids from 1 up, so 0 can stand for the marker.
        for (const auto& row : screen->commentArr())
            rows.push_back(ActivityWorkDetailViewController::isTimeLine(row) ? 0 : json::integerValue(row, "id"));
        EXPECT_EQ(rows, c.rows);
        // The marker is the registered end-marker row, 54 high.
        const auto marker = std::find(rows.begin(), rows.end(), 0) - rows.begin();
        auto cell = screen->table()->cellForRowAtIndexPath(IndexPath::forRow(static_cast<int>(marker), 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->tag(), 54);
        EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->table(), IndexPath::forRow(static_cast<int>(marker), 0)), 54.0);
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(WorkDetailFlowTest, RepliesCommentsAndTheLimit)
{
    // One comment by somebody else, one by the user and one addressed to a third person, which
    // gets the reply prefix before its text.
    scriptComments({ Json::array({ comment(11, "2026-05-09 10:00:00"),
        comment(12, "2026-05-09 09:00:00", { { "user_id", kParentId }, { "replyNickName", "我" } }),
        comment(13, "2026-05-09 08:00:00", { { "to_user_id", 3003 }, { "content", "谢谢" } }) }) });
    server.answer("POST", kSave, ok());
    auto screen = open(sampleWork(501, { { "isOver", 0 }, { "fromComment", true } }));
    ASSERT_TRUE(loaded(*screen, 1));
    // Opened by a comment button: the bar is focused at once.
    EXPECT_TRUE(screen->inputTextView()->textView()->isEditing());
    screen->tapBegin();
    env.runUntilIdle();
    ASSERT_EQ(screen->commentArr().size(), 3u);
    auto replied = std::dynamic_pointer_cast<CommentListCell>(screen->table()->cellForRowAtIndexPath(IndexPath::forRow(2, 0)));
    ASSERT_TRUE(replied);
    EXPECT_EQ(replied->emojiContent->emojiText(), "回复：谢谢");

    // One's own comment gives no reply mode.
    screen->table()->tapRowAtIndexPath(IndexPath::forRow(1, 0));
    EXPECT_TRUE(screen->isAddComment());
    EXPECT_EQ(screen->inputTextView()->placeHolderLabel()->text(), "评论");
    // Someone else's: a reply to them.
    screen->table()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    EXPECT_FALSE(screen->isAddComment());
    EXPECT_EQ(screen->inputTextView()->placeHolderLabel()->text(), "回复小红妈妈：");
    type(*screen, "谢谢夸奖");
    send(*screen);
    ASSERT_TRUE(waitForPosts(kSave, 1));
    // The reply carries the author of the tapped comment, user 4004 of type 0, and the id of that
    // comment, 11. This shows that the target was taken from the row and not from the work.
    Json body = posts(kSave)[0].json();
    EXPECT_EQ(body["toUserId"], 4004);
    EXPECT_EQ(body["toUserType"], 0);
    EXPECT_EQ(body["replyId"], 11);
    EXPECT_EQ(body["content"], "谢谢夸奖");
    // An accepted reply loads the comments again from page 1, so the pager stands at 2 once more.
    // The bar is then empty and back in comment mode, and the work list is marked for a reload.
    ASSERT_TRUE(waitFor([&] { return !screen->isSending() && !screen->listPager().isLoading() && screen->listPager().nextPage() == 2; }));
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "回复成功"), env.toasts.end());
    EXPECT_TRUE(screen->isAddComment());
    EXPECT_EQ(screen->inputTextView()->textView()->text(), "");
    EXPECT_TRUE(app->flags().workListNeedReload);
    EXPECT_EQ(posts(kComments).back().json()["currentPage"], 1);

    // 141 units with a surrogate pair across the cut keep 139 and the toast names 140.
    std::string typed(139, 'a');
    typed += "😀";
    type(*screen, typed);
    EXPECT_EQ(screen->inputTextView()->textView()->text(), std::string(139, 'a'));
    EXPECT_EQ(env.toasts.back(), "评论内容最多输入140字");
    draw("work-detail");
}

TEST_F(WorkDetailFlowTest, OneCommentPerSendAndARefusedOneKeepsItsText)
{
    scriptComments({});
    Answer stalled = refused("评论过于频繁");
    // Holding the answer back keeps the first comment under way while the second send is tapped;
    // with an immediate answer the two would not overlap.
    stalled.stall = true;
    server.answer("POST", kSave, stalled);
    auto screen = open(sampleWork(501, { { "isOver", 0 } }));
    ASSERT_TRUE(loaded(*screen, 1));
    // An empty bar gives a toast and no request. The total of one save request at the end covers
    // this tap as well.
    send(*screen);
    EXPECT_EQ(env.toasts.back(), "亲，说点什么吧");
    type(*screen, "第一条");
    send(*screen);
    ASSERT_TRUE(waitForPosts(kSave, 1));
    EXPECT_TRUE(screen->isSending());
    send(*screen);
    env.runUntilIdle();
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !screen->isSending(); }));
    EXPECT_EQ(posts(kSave).size(), 1u);
    EXPECT_EQ(env.toasts.back(), "评论过于频繁");
    // A refused comment stays in the bar, so the user can send it again without retyping.
    EXPECT_EQ(screen->inputTextView()->textView()->text(), "第一条");
}

TEST_F(WorkDetailFlowTest, PraiseAndCollectAreUndoneWhenRefusedOrUnreachable)
{
    scriptComments({});
    auto& cache = ActivityCacheInfo::sharedInstance();
    // After the end: no praise at all.
    auto ended = open(sampleWork(501, { { "isOver", 1 } }));
    ASSERT_TRUE(loaded(*ended, 1));
    // The end of the activity is checked on the tap, before the mark and the count are touched.
    tap(*ended->workCell()->praiseButton);
    EXPECT_EQ(env.toasts.back(), "活动已结束");
    navigation->popViewController(false);

    struct Case {
        const char* name;
        Answer answer;
        const char* toast;
    };
    const std::vector<Case> cases {
        { "refused", refused("点赞失败"), "点赞失败" },
        { "unreachable", unreachable(), "数据获取失败，请检查网络连接" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cached values are kept by product id and both cases use work 501, so an entry left from
        // one case could show up in the next.
        cache.setCacheInfo(Json::object());
        // Without clearing, the wait for one praise request would already be met by the request of
        // the case before.
        server.clearRequests();
        Answer held = c.answer;
        held.stall = true;
        server.answer("POST", kPraise, held);
        server.answer("POST", kCollect, held);
        auto screen = open(sampleWork(501, { { "isOver", 0 } }));
        ASSERT_TRUE(loaded(*screen, 1));
        tap(*screen->workCell()->praiseButton);
        // Marked at once, in the record and the cache.
        EXPECT_EQ(screen->workInfo()["isPraise"], 0);
        EXPECT_EQ(screen->workInfo()["activityPraiseNum"], 9);
        ASSERT_NE(cache.lookup("501isPraise"), nullptr);
        ASSERT_TRUE(waitForPosts(kPraise, 1));
        server.releaseStalls();
        drain();
        EXPECT_EQ(screen->workInfo()["isPraise"], 1);
        EXPECT_EQ(screen->workInfo()["activityPraiseNum"], 8);
        // Undoing removes the cache entries instead of writing the old values back. The record
        // itself returns to 1 and 8, and so does the number on the button.
        EXPECT_EQ(cache.lookup("501isPraise"), nullptr);
        EXPECT_EQ(cache.lookup("501activityPraiseNum"), nullptr);
        EXPECT_EQ(screen->workCell()->praiseButton->titleForState(ControlState::Normal), "   8");
        EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), c.toast), env.toasts.end());

        // The more button is tapped first to bring up the collect button. Comparing the view that
        // took the tap makes sure that the collect button itself was hit.
        tap(*screen->workCell()->moreButton);
        EXPECT_EQ(tap(*screen->workCell()->collectButton), screen->workCell()->collectButton);
        EXPECT_EQ(screen->workInfo()["isCollection"], 0);
        ASSERT_TRUE(waitForPosts(kCollect, 1));
        // The collect request is held back separately from the praise request, so it needs a
        // release of its own.
        server.releaseStalls();
        drain();
        EXPECT_EQ(screen->workInfo()["isCollection"], 1);
        EXPECT_EQ(cache.lookup("501isCollection"), nullptr);
        navigation->popViewController(false);
        env.runUntilIdle();
    }

    // Accepted: praised once; the second tap sends nothing.
    server.clearRequests();
    server.answer("POST", kPraise, ok());
    auto screen = open(sampleWork(501, { { "isOver", 0 } }));
    ASSERT_TRUE(loaded(*screen, 1));
    tap(*screen->workCell()->praiseButton);
    ASSERT_TRUE(waitForPosts(kPraise, 1));
    drain();
    tap(*screen->workCell()->praiseButton);
    env.runUntilIdle();
    EXPECT_EQ(env.toasts.back(), "您已经点过赞啦");
    EXPECT_EQ(posts(kPraise).size(), 1u);
    // The cached mark must exist and be 0; -1 is used when there is no entry, so an absent mark
    // cannot pass as praised.
    EXPECT_EQ(cache.lookup("501isPraise") ? json::integerValue(*cache.lookup("501isPraise")) : -1, 0);
    EXPECT_EQ(screen->workCell()->praiseButton->titleForState(ControlState::Normal), "   9");
}

TEST_F(WorkDetailFlowTest, ShareGoesWithTheWorkTappedAndAPrivateWorkSharesNothing)
{
    scriptComments({});
    // Here activityMakePublic 1 marks the work as private. The drain afterwards gives a late share
    // request the time to show up before the list is found empty.
    auto priv = open(sampleWork(501, { { "isOver", 0 }, { "activityMakePublic", 1 } }));
    ASSERT_TRUE(loaded(*priv, 1));
    priv->shareAction();
    env.runUntilIdle();
    drain();
    EXPECT_TRUE(posts(kShare).empty());
    navigation->popViewController(false);

    Answer page = ok({ { "htmlUrl", "http://share/501" } });
    page.stall = true;
    server.answer("POST", kShare, page);
    auto screen = open(sampleWork(501, { { "isOver", 0 }, { "productLogoUrl", nullptr } }));
    ASSERT_TRUE(loaded(*screen, 1));
    screen->shareAction();
    ASSERT_TRUE(waitForPosts(kShare, 1));
    Json body = posts(kShare)[0].json();
    // The null logo leaves imgLogoUrl out of the request altogether, whereas the video logo is
    // sent as an empty string.
    EXPECT_FALSE(body.contains("imgLogoUrl"));
    EXPECT_EQ(body["videoLogoUrl"], "");
    EXPECT_EQ(body["time"], "2026-05-04 09:00:00");
    EXPECT_EQ(body["productId"], 501);
    EXPECT_FALSE(body.contains("imei"));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !openedAs("ShareView").empty(); }));
    // The server supplies the link alone; title, text and logo come from the work that was tapped.
    // The share view opens after the held answer is released.
    EXPECT_EQ(openedAs("ShareView")[0], (Json { { "shareData", "http://share/501" }, { "shareTitle", "我的家乡" },
                                            { "shareText", "我们的家乡[微笑]" }, { "shareLogoUrl", "w/1.jpg" }, { "shareType", 0 } }));
}

TEST_F(WorkDetailFlowTest, PicturesOpenTheBrowserAndAVideoThePlayer)
{
    scriptComments({});
    auto screen = open(sampleWork(501, { { "isOver", 0 } }));
    ASSERT_TRUE(loaded(*screen, 1));
    ASSERT_EQ(screen->workCell()->gridImages().size(), 3u);
    // Picture index 1 is shown as 2/3, since the label counts from 1.
    ASSERT_TRUE(tapPicture(*screen->workCell()->gridImages()[1]));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    auto browser = std::dynamic_pointer_cast<ActivityPhotoBrowser>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->indexLabel()->text(), "2/3");
    EXPECT_EQ(browser->activityDescription(), "我们的家乡[微笑]");
    ASSERT_EQ(browser->photos().size(), 3u);
    // The browser gets full addresses: the relative w/3.jpg has the image host put in front.
    EXPECT_EQ(browser->photos()[2].url, "http://img.example/w/3.jpg");
    browser->dismissViewController(false);
    env.runUntilIdle();
    navigation->popViewController(false);

    auto video = open(sampleWork(502, { { "isOver", 0 }, { "activityType", 1 }, { "activityProductUrl", "/zonev3/v.mp4" },
        { "activityVideoLogoUrl", "v/cover.jpg" } }));
    ASSERT_TRUE(loaded(*video, 1));
    EXPECT_FALSE(video->workCell()->videoIcon->isHidden());
    ASSERT_TRUE(tapPicture(*video->workCell()->image));
    ASSERT_EQ(openedAs("PlayViewController").size(), 1u);
    // The player receives the path as it stands in the work and, next to it, the full address made
    // from that path.
    EXPECT_EQ(openedAs("PlayViewController")[0]["videoFileName"], "/zonev3/v.mp4");
    EXPECT_EQ(openedAs("PlayViewController")[0]["videoFileURL"], UserInfo::getOssImgUrl("/zonev3/v.mp4"));
    // The author's button opens the author's works in this activity.
    video->userAction();
    env.runUntilIdle();
    // The three are the root, the video's detail and the author's works; the first detail was
    // popped before the video was opened.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

}
}
