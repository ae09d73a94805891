// Own works, the main road of a parent: two pages of works, a picture work's detail with a comment,
// a praise and a collect, and back on the list the row shows them from the cache; praise and
// collect there are refused a second time and undone when the server refuses them.
#include "tests/activities/ActivityFixture.h"

#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace vorlo::test {
namespace {


// Runs the list of works and the detail page against scripted server answers. A plain page lies at
// the bottom, so that the lists are pushed over it and can be popped.
class OwnWorksFlowTest : public ActivityFixture {
protected:
    OwnWorksFlowTest() { show(std::make_shared<ViewController>()); }

    // Page 1: works 501 (pictures, the parent's own) and 502 (text); page 2: 503; then none.
    void scriptWorks()
    {
        // The answer depends only on the page asked for, so a refresh gets the same two works
        // again, and a list that appended them would show up as too long.
        server.respond("POST", kMyWorks, [](const FakeSchoolServer::Request& request) {
            const long long page = json::integerValue(request.json(), "page");
            Json works = Json::array();
            auto own = [](long long id, Json extra) {
                // Set after the caller's fields, so each of these works belongs to the parent
                // whatever `extra` holds.
                extra["activityUserId"] = kParentId;
                extra["productNickName"] = "小明妈妈";
                return sampleWork(id, extra);
            };
            if (page == 1) {
                works.push_back(own(501, Json::object()));
                // A text work without pictures, in activity 78, which lets the title bar test tell
                // its activity from that of the other rows.
                works.push_back(own(502, { { "activityType", 2 }, { "activityTitle", "春天" }, { "activityId", 78 } }));
            } else if (page == 2) {
                // The value 1 marks the work as private; the share test relies on this row sending
                // nothing.
                works.push_back(own(503, { { "activityMakePublic", 1 } }));
            }
            return ok(works);
        });
    }
    std::shared_ptr<MyActivityWorkViewController> openMine()
    {
        auto mine = std::make_shared<MyActivityWorkViewController>(Json(kParentId), Json(0), std::nullopt, true);
        push(mine);
        // The pager holds the page to ask for next, so 2 and not loading means that page 1 has
        // arrived. EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(waitFor([&] { return mine->listPager().nextPage() == 2 && !mine->listPager().isLoading(); }));
        return mine;
    }
    // Row `index`'s cell, scrolled to the top of the list (as a finger would bring it into view).
    std::shared_ptr<ActivityWorkCell> row(MyActivityWorkViewController& mine, int index)
    {
        mine.table()->scrollToRowAtIndexPath(IndexPath::forRow(index, 0), TableViewScrollPosition::Top, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<ActivityWorkCell>(mine.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
};

TEST_F(OwnWorksFlowTest, TheMainRoadOfAParent)
{
    scriptWorks();
    server.answer("POST", kDetail, ok(sampleWork(501, { { "activityUserId", kParentId }, { "productNickName", "小明妈妈" } })));
    server.answer("POST", "app/action/saveReply", ok());
    server.answer("POST", kPraise, ok());
    server.answer("POST", kCollect, ok());
    std::vector<Json> comments;
    // Reads the test's own vector at each request, so comments added later appear in the next load
    // and the count always agrees with them. Later pages are empty, which ends the list.
    server.respond("POST", kComments, [&comments](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "currentPage") == 1;
        return ok({ { "replyCount", comments.size() }, { "replyArray", first ? Json(comments) : Json::array() },
            { "activityEndTime", "2026-06-01 00:00:00" } });
    });
    auto mine = openMine();
    EXPECT_EQ(mine->titleLabel()->text(), "我的作品");
    EXPECT_TRUE(mine->cellShowHeadView());
    // The page was opened without an activity, so the request must leave the field out and ask for
    // the works of all activities.
    EXPECT_FALSE(posts(kMyWorks)[0].json().contains("activityId"));
    ASSERT_EQ(mine->workArr().size(), 2u);
    mine->table()->footerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] { return mine->listPager().nextPage() == 3 && !mine->listPager().isLoading(); }));
    ASSERT_EQ(mine->workArr().size(), 3u);
    EXPECT_EQ(posts(kMyWorks)[1].json()["page"], 2);
    EXPECT_FALSE(row(*mine, 0)->workHeadView->isHidden());
    EXPECT_EQ(row(*mine, 0)->activityTitle->text(), "我的家乡");
    // On the parent's own list the row shows the title bar of its activity but not the button of
    // its author.
    EXPECT_TRUE(row(*mine, 0)->userButton->isHidden());
    draw("own-works");

    // The picture work's detail.
    mine->table()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    env.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<ActivityWorkDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // The detail's first load has to finish while the comments are still empty; the three found
    // later can then only come from the reload after sending.
    ASSERT_TRUE(waitFor([&] { return detail->listPager().nextPage() == 2 && !detail->listPager().isLoading(); }));
    auto textView = detail->inputTextView()->textView();
    textView->tap();
    textView->insertText("画得真好");
    // The server's list is filled before the send button is tapped, because the reload may follow
    // the saved reply at once. The first entry carries the text just typed.
    comments.push_back({ { "id", 9001 }, { "user_id", kParentId }, { "user_type", 0 }, { "replyNickName", "小明妈妈" },
        { "createTime", "2026-05-09 10:00:00" }, { "create_time", "05-09 10:00" }, { "content", "画得真好" } });
    comments.push_back({ { "id", 9000 }, { "user_id", 4004 }, { "user_type", 0 }, { "replyNickName", "豆豆" },
        { "createTime", "2026-05-08 10:00:00" }, { "create_time", "05-08 10:00" }, { "content", "好看" } });
    comments.push_back({ { "id", 8999 }, { "user_id", 4005 }, { "user_type", 0 }, { "replyNickName", "乐乐" },
        { "createTime", "2026-05-07 10:00:00" }, { "create_time", "05-07 10:00" }, { "content", "赞" } });
    tap(*detail->inputTextView()->sendBtn());
    ASSERT_TRUE(waitForPosts("app/action/saveReply", 1));
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 3 && !detail->listPager().isLoading(); }));
    // Looked up anywhere in the list, as the comment's toast need not be the last one shown by
    // now.
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "评论成功"), env.toasts.end());
    // Sending loads the comments from page 1 again and does not go on with the next page. The
    // reply names no recipient, because it answers the work and not another comment.
    EXPECT_EQ(posts(kComments).back().json()["currentPage"], 1);
    EXPECT_FALSE(posts("app/action/saveReply")[0].json().contains("toUserId"));
    tap(*detail->workCell()->praiseButton);
    // The collect button is reached through the more button, so this tap has to come first, here
    // and on the list's row.
    tap(*detail->workCell()->moreButton);
    tap(*detail->workCell()->collectButton);
    ASSERT_TRUE(waitForPosts(kPraise, 1));
    ASSERT_TRUE(waitForPosts(kCollect, 1));
    drain();
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "已收藏至个人中心-我的空间"), env.toasts.end());
    EXPECT_EQ(posts(kPraise)[0].json()["toUserId"], kParentId);
    EXPECT_EQ(posts(kCollect)[0].json()["typeId"], 501);
    draw("work-detail-commented");

    // Back on own works: the row reads the comment count and both marks from the cache.
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_TRUE(app->flags().workListNeedReload);
    auto first = row(*mine, 0);
    EXPECT_EQ(first->commentAmount->text(), "共3条评论");
    EXPECT_EQ(pictureName(first->praiseButton->backgroundImageForState(ControlState::Normal)), "praise-red");
    // One more than the 8 of the work's record. The title is padded with three spaces, which the
    // comparison includes.
    EXPECT_EQ(first->praiseButton->titleForState(ControlState::Normal), "   9");
    EXPECT_EQ(pictureName(first->collectIcon->image()), "activity_collected");
    // The record on the list still says not praised; the cache answers first.
    EXPECT_EQ(mine->workArr()[0]["isPraise"], 1);
    tap(*first->praiseButton);
    EXPECT_EQ(env.toasts.back(), "您已经点过赞啦");
    tap(*first->moreButton);
    tap(*first->collectButton);
    EXPECT_EQ(env.toasts.back(), "您已收藏过啦");
    drain();
    // Both second taps are turned down on the device: a toast appears and the number of requests
    // stays at one.
    EXPECT_EQ(posts(kPraise).size(), 1u);
    EXPECT_EQ(posts(kCollect).size(), 1u);
}

TEST_F(OwnWorksFlowTest, ARefusedPraiseIsUndoneAndARefreshShowsPageOneOnce)
{
    scriptWorks();
    server.answer("POST", kPraise, refused("点赞失败"));
    auto mine = openMine();
    auto second = row(*mine, 1);
    Answer refusal = refused("点赞失败");
    // Holding the refusal opens a gap between the tap and the answer, in which the test can see
    // the praise already marked.
    refusal.stall = true;
    server.answer("POST", kPraise, refusal);
    // tap() gives back the view that was hit, so this also shows that nothing lies over the
    // button.
    EXPECT_EQ(tap(*second->praiseButton), second->praiseButton);
    // The praise is entered at once, before the server has answered: isPraise goes from 1 to 0.
    EXPECT_EQ(mine->workArr()[1]["isPraise"], 0);
    ASSERT_TRUE(waitForPosts(kPraise, 1));
    server.releaseStalls();
    drain();
    EXPECT_EQ(env.toasts.back(), "点赞失败");
    // The refusal must take back all three traces: the mark returns to 1, the count to 8, and the
    // cache entry, keyed by the work's id and the field name, is removed. A leftover entry would
    // win over the record and keep the row looking praised.
    EXPECT_EQ(mine->workArr()[1]["isPraise"], 1);
    EXPECT_EQ(mine->workArr()[1]["activityPraiseNum"], 8);
    EXPECT_EQ(ActivityCacheInfo::sharedInstance().lookup("502isPraise"), nullptr);

    mine->table()->footerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] { return mine->listPager().nextPage() == 3 && !mine->listPager().isLoading(); }));
    // The pager stands at 3 with three works loaded. The refresh must put it back to 2 and replace
    // the list, so two works remain and not five.
    mine->table()->headerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] { return mine->listPager().nextPage() == 2 && !mine->listPager().isLoading(); }));
    ASSERT_EQ(mine->workArr().size(), 2u);
    EXPECT_EQ(mine->workArr()[0]["activityProductId"], 501);
    EXPECT_EQ(mine->workArr()[1]["activityProductId"], 502);
}

TEST_F(OwnWorksFlowTest, AnotherUsersWorksInOneActivityAndAnEmptyList)
{
    server.answer("POST", kMyWorks, ok(Json::array()));
    // The third argument limits the list to activity 77 and the last says that it is not the
    // user's own. The request then carries the activity, the title changes and the rows lose their
    // title bars.
    auto theirs = std::make_shared<MyActivityWorkViewController>(Json(4004), Json(0), Json(77), false);
    push(theirs);
    ASSERT_TRUE(waitFor([&] { return theirs->listPager().nextPage() == 2 && !theirs->listPager().isLoading(); }));
    EXPECT_EQ(theirs->titleLabel()->text(), "Vorlo活动");
    EXPECT_FALSE(theirs->cellShowHeadView());
    EXPECT_EQ(posts(kMyWorks)[0].json()["activityId"], 77);
    EXPECT_EQ(posts(kMyWorks)[0].json()["userId"], 4004);
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), theirs->view());
    // An empty later page still moves the page on.
    theirs->table()->footerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] { return theirs->listPager().nextPage() == 3 && !theirs->listPager().isLoading(); }));
    // The empty view is reached through a static call and not through the page, so the test takes
    // it down itself instead of leaving it for the next one.
    ListEmptyView::dismiss();
}

TEST_F(OwnWorksFlowTest, ShareTitleBarAndPictures)
{
    scriptWorks();
    Answer page = ok({ { "htmlUrl", "http://share/502" } });
    // The share page is held back so that the list can be refreshed between the tap and the
    // answer.
    page.stall = true;
    server.answer("POST", "static/shareProduct", page);
    auto mine = openMine();
    mine->table()->footerBeginRefreshing();
    // The private work is on page 2, so that page must be loaded before its row can be fetched.
    ASSERT_TRUE(waitFor([&] { return mine->listPager().nextPage() == 3 && !mine->listPager().isLoading(); }));

    // The private work shares nothing.
    auto hidden = row(*mine, 2);
    hidden->shareButton->sendActions(ControlEvent::TouchUpInside);
    // The shared panel gets the work tapped, whatever the rows hold when the page arrives.
    auto text = row(*mine, 1);
    text->shareButton->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForPosts("static/shareProduct", 1));
    // The refresh goes out while the share answer is still held. The panel must open with the
    // title and address of work 502, taken at the tap and not looked up again by row.
    mine->table()->headerBeginRefreshing();
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !openedAs("ShareView").empty() && !mine->listPager().isLoading(); }));
    // A single request for two taps, and it names work 502: the tap on the private work never
    // reached the server.
    EXPECT_EQ(posts("static/shareProduct").size(), 1u);
    EXPECT_EQ(openedAs("ShareView")[0]["shareTitle"], "春天");
    EXPECT_EQ(openedAs("ShareView")[0]["shareData"], "http://share/502");
    EXPECT_EQ(posts("static/shareProduct")[0].json()["productId"], 502);
    navigation->topViewController()->dismissViewController(false);
    env.runUntilIdle();

    // The title bar opens the activity page with the row's work.
    text = row(*mine, 1);
    text->workHeadView->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(openedAs("ActivityWorkViewController").size(), 1u);
    EXPECT_EQ(openedAs("ActivityWorkViewController")[0]["activityInfo"]["activityId"], 78);
    navigation->popViewController(false);
    env.runUntilIdle();

    // A picture opens the browser at the tapped picture; a work without pictures opens nothing.
    auto pictures = row(*mine, 0);
    ASSERT_TRUE(tapPicture(*pictures->image));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    // The browser is presented over the navigation and not pushed, so it is looked up and
    // dismissed as a presented page.
    ASSERT_TRUE(navigation->presentedViewController());
    navigation->presentedViewController()->dismissViewController(false);
    env.runUntilIdle();
}

}
}
