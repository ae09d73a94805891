/*
 * Drives the browser of the user's own album against a fake school server, from the click on a
 * grid cell to the toast, notification or screen that ends an action. A test sets the server's
 * answer first, opens the browser at a row, starts an action and then runs the event loop until
 * the effect shows. Share, delete and edit meet accepted answers as well as refusals and server
 * errors. The tests lean on state that outlives a single action: the description cache in
 * UserInfo, the toasts, the opened screens and the server's list of requests, so loops clear what
 * they are about to read.
 */
#include "albums/browser/PhotoBars.h"
#include "albums/browser/VLMyAlbumPhotoBrowser.h"
#include "albums/photos/VLMyAlbumViewController.h"
#include "tests/albums/browser/PhotoBrowserTestSupport.h"
#include "tests/albums/MyAlbumFixture.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmojiTextLabel.h"
#include "widgets/popups/VorloPopView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using test::myPhoto;

// My album with five photos of one day (101 to 105; 102 described), its browser opened from the grid.
class MyAlbumBrowserTest : public test::MyAlbumFixture {
protected:
    // The five records are in place before a test opens the screen, so the grid that openBrowserAt
    // clicks has its cells.
    void SetUp() override
    {
        MyAlbumFixture::SetUp();
        setPage(1, fivePhotos(), 5);
    }
    // The id is the row plus 101, a rule the tests use for their expected values. Row 1 (id 102)
    // is the one with a description; the others carry an empty one.
    static Json fivePhotos()
    {
        Json records = Json::array();
        for (long long id = 101; id <= 105; ++id)
            records.push_back(myPhoto(id, "2016-05-03", id == 102 ? "原来的描述" : ""));
        return records;
    }
    // Goes through the grid instead of building the browser directly, so the records and the start
    // index come from the screen. Row 2, for example, clicks photo 103 and must open at index 2.
    void openBrowserAt(int row)
    {
        open(false);
        screen->clickCellAtIndexPath(IndexPath::forRow(row, 0), nullptr, 101 + row, "");
        browser = std::dynamic_pointer_cast<VLMyAlbumPhotoBrowser>(navigation->presentedViewController());
        ASSERT_TRUE(browser);
        env.runUntilIdle();
        ASSERT_EQ(browser->currentPhotoIndex(), row);
    }
    void swipeTo(int index) { test::swipeBrowserTo(*browser, index); }
    // Reads the id from the records at the browser's own index, so a check on it fails if the
    // index and the records drift apart after a delete.
    long long currentId() const { return json::integerValue(browser->photoData().at(std::size_t(browser->currentPhotoIndex())), "id"); }
    // Runs the loop until the path has had count posts, then gives their bodies in order. The
    // count is a running total since the requests were last cleared, so a second post is awaited
    // with 2, not 1.
    std::vector<Json> sent(const std::string& path, std::size_t count)
    {
        std::vector<Json> bodies;
        for (const auto& request : test::waitForPosts(env, server, path, count))
            bodies.push_back(request.json());
        return bodies;
    }

    // This reference keeps the browser alive after it is dismissed, which lets tests read its
    // photos or call it once it has closed.
    std::shared_ptr<VLMyAlbumPhotoBrowser> browser;
};

TEST_F(MyAlbumBrowserTest, OwnPhotosShowNoPraiseNorCountsAndTheMenuHoldsThreeActions)
{
    openBrowserAt(2);
    EXPECT_TRUE(browser->topbar()->seeLabel()->isHidden());
    EXPECT_TRUE(browser->toolbar()->label()->isHidden());
    EXPECT_EQ(browser->photos()[2].url, UserInfo::getImgUrl("myalbum/p103.jpg"));
    // A swipe shows a new page, the moment a browse count could be sent. The loop runs idle before
    // the check, as a missing request proves nothing until pending work is done.
    swipeTo(3);
    env.runUntilIdle();
    EXPECT_TRUE(server.requestsTo("POST", "app/album/addPhotoBrowseNum").empty());

    browser->topbar()->shareBtn()->sendActions(ControlEvent::TouchUpInside);
    // The menu is searched for from the window down, since it need not lie inside the browser's
    // own view.
    auto menu = test::findView<VorloPopView>(*window);
    ASSERT_TRUE(menu);
    std::vector<std::string> titles;
    for (const auto& item : menu->itemArr())
        titles.push_back(item->titleForState(ControlState::Normal));
    EXPECT_EQ(titles, (std::vector<std::string> { "分享", "删除", "修改描述" }));
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/browser-more-menu-320.png"), 2);
    menu->itemArr()[2]->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return browser->editView() && browser->editView()->superview(); }, seconds(20))) << "item 2 edits";

    // The screen refreshes under the open browser; the browser keeps its own five records.
    setPage(1, Json::array({ myPhoto(101, "2016-05-03") }), 1);
    // The single record is set before the post, because the notification makes the grid load again
    // and that load must find the shorter page.
    NotificationCenter::defaultCenter().post("MyAlbumDeletePhotoNotification");
    waitForList(2);
    EXPECT_EQ(screen->zoneContentTempArr().size(), 1u);
    EXPECT_EQ(browser->photoData().size(), 5u);
    EXPECT_EQ(browser->photos().size(), 5u);
}

TEST_F(MyAlbumBrowserTest, ShareSendsTheStoredTextAndShowsTheEditedOne)
{
    // A non-null edited text is put in the UserInfo cache before the browser opens; null leaves
    // the cache empty. The request must carry sentDescription and the share screen must get
    // panelText, and the two differ once a text was edited.
    struct Case {
        int row;
        const char* edited;
        std::string sentDescription;
        Json panelText;
    };
    // With the edit, row 1 sends the record's "原来的描述" but shows "在家里画画". Without it both are the
    // record's text. Row 3 has an empty description, which is sent as "" yet reaches the share
    // screen as null.
    const Case cases[] = { { 1, "在家里画画", "原来的描述", "在家里画画" }, { 1, nullptr, "原来的描述", "原来的描述" }, { 3, nullptr, "", nullptr } };
    server.answer("POST", "app/myalbum/shareMyAlbumPho",
        FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://share/my/1" } } } }));
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The cache is shared by the whole process. Without this reset the edit of the first case,
        // kept under photo_info102, would still be there for the second case, which uses the same
        // row.
        UserInfo::sharedUserInfo()->setPhotoInfoDic(nullptr);
        if (c.edited)
            UserInfo::sharedUserInfo()->photoInfoDic()["photo_info" + std::to_string(101 + c.row)] = c.edited;
        // Emptied so that opened[0] is the share of this round and not one left from the round
        // before.
        opened.clear();
        openBrowserAt(c.row);
        browser->shareAction();
        ++count;
        const Json body = sent("app/myalbum/shareMyAlbumPho", count).back();
        EXPECT_EQ(body["description"], c.sentDescription);
        EXPECT_EQ(body["photoId"], 101 + c.row);
        EXPECT_EQ(body["nickName"], "小明妈妈");
        EXPECT_EQ(body["imgLogoUrl"], "logo/teacher.jpg");
        ASSERT_TRUE(env.runUntil([&] { return !opened.empty(); }, seconds(20)));
        EXPECT_EQ(opened[0].name, "ShareView");
        EXPECT_EQ(opened[0].values, (Json { { "shareData", "http://share/my/1" }, { "shareTitle", nullptr }, { "shareText", c.panelText },
                                        { "shareLogoUrl", "myalbum/t" + std::to_string(101 + c.row) + ".jpg" }, { "shareType", 2 } }));
        // Closes the browser and returns to the root, so the next round opens the album and the
        // browser afresh.
        browser->dismissViewController(false);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }

    // A result of 1, an answer with no result whose resultInfo is a string, and a status of 500
    // must all end in the same toast and open no screen. The browser used is the one from the last
    // case, still held by the fixture.
    for (const auto& refused : { FakeSchoolServer::Answer::envelope({ { "result", 1 } }), FakeSchoolServer::Answer::envelope({ { "resultInfo", "x" } }),
             FakeSchoolServer::Answer::envelope({}, 500) }) {
        server.answer("POST", "app/myalbum/shareMyAlbumPho", refused);
        env.toasts.clear();
        opened.clear();
        browser->shareAction();
        ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(20)));
        EXPECT_EQ(env.toasts.back(), "获取分享地址失败");
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(MyAlbumBrowserTest, DeletingMovesToTheNextPhotoOrTheOneBefore)
{
    // Deleting row 2 of 101 to 105 leaves 101, 102, 104, 105, so index 2 stays and shows 104.
    // Deleting row 4 leaves 101 to 104, so index 4 no longer exists and the browser falls back to
    // 3, again 104.
    struct Case {
        int row;
        int shownIndex;
        long long shownId;
    };
    // The third of five leaves the fourth as third of four; the last leaves the fourth of four.
    for (const Case c : { Case { 2, 2, 104 }, Case { 4, 3, 104 } }) {
        SCOPED_TRACE(c.row);
        // The second round counts its posts from one again, which the indexes 0 and 1 into the
        // sent bodies below depend on.
        server.clearRequests();
        env.toasts.clear();
        server.answer("POST", "app/myalbum/delete", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        openBrowserAt(c.row);
        // Counts the posts of the notification that refreshes the grid; one delete must give
        // exactly one.
        int posted = 0;
        auto token = NotificationCenter::defaultCenter().addObserver("MyAlbumDeletePhotoNotification", [&](const Notification&) { ++posted; });
        browser->deleteAction();
        // Looked up before the loop runs again, because the answer to the request takes the
        // overlay down.
        auto overlay = test::findView<ActivityView>(*window);
        ASSERT_TRUE(overlay) << "the overlay shows while the request runs";
        EXPECT_EQ(overlay->label()->text(), "正在删除");
        ASSERT_TRUE(env.runUntil([&] { return browser->photos().size() == 4; }, seconds(20)));
        EXPECT_EQ(sent("app/myalbum/delete", 1)[0]["ids"], std::to_string(101 + c.row));
        EXPECT_EQ(env.toasts.back(), "删除成功");
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(browser->photoData().size(), 4u);
        EXPECT_EQ(browser->currentPhotoIndex(), c.shownIndex);
        EXPECT_EQ(currentId(), c.shownId);
        EXPECT_EQ(browser->photos()[std::size_t(c.shownIndex)].url, UserInfo::getImgUrl("myalbum/p" + std::to_string(c.shownId) + ".jpg"));
        // The scroll width must shrink with the photos, or the user could still scroll to an empty
        // fifth page.
        EXPECT_DOUBLE_EQ(browser->photoScrollView()->contentSize().width, browser->photoScrollView()->bounds().size.width * 4);
        EXPECT_FALSE(test::findView<ActivityView>(*window)) << "the overlay stopped";
        // The next delete acts on the photo now shown.
        browser->deleteAction();
        ASSERT_TRUE(env.runUntil([&] { return browser->photos().size() == 3; }, seconds(20)));
        // The second body must name 104, the photo that moved into view, and not the id deleted
        // before it.
        EXPECT_EQ(sent("app/myalbum/delete", 2)[1]["ids"], std::to_string(c.shownId));
        browser->dismissViewController(false);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(MyAlbumBrowserTest, RefusedDeletesKeepThePhotoAndTheOnlyPhotoCloses)
{
    openBrowserAt(0);
    // A refusal with failInfo shows the server's own words; an answer without it, here a status of
    // 500, falls back to the fixed text.
    const std::pair<FakeSchoolServer::Answer, std::string> refusals[] = {
        { FakeSchoolServer::Answer::envelope({ { "result", 4 }, { "failInfo", "照片正在制作相册" } }), "照片正在制作相册" },
        { FakeSchoolServer::Answer::envelope({}, 500), "删除失败" } };
    for (const auto& [answer, toast] : refusals) {
        server.answer("POST", "app/myalbum/delete", answer);
        env.toasts.clear();
        browser->deleteAction();
        ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(20)));
        EXPECT_EQ(env.toasts.back(), toast);
        // A photo leaves the browser after the server accepts the delete, not when the request is
        // sent, so both refusals leave five.
        EXPECT_EQ(browser->photos().size(), 5u);
        EXPECT_EQ(currentId(), 101);
    }
    // The browser over five photos is closed before the page is cut to one record, so the next
    // opening starts from the new list.
    browser->dismissViewController(false);
    navigation->popToRootViewController(false);
    env.runUntilIdle();

    setPage(1, Json::array({ myPhoto(101, "2016-05-03") }), 1);
    server.answer("POST", "app/myalbum/delete", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    openBrowserAt(0);
    browser->deleteAction();
    // The browser dismisses itself here; the test calls no dismiss, it just waits for the
    // presented controller to go.
    ASSERT_TRUE(env.runUntil([&] { return !navigation->presentedViewController(); }, seconds(20))) << "nothing left to show: the browser closes";
    EXPECT_TRUE(browser->photos().empty());
}

TEST_F(MyAlbumBrowserTest, DescriptionSavedOrKeptOpenOnFailure)
{
    openBrowserAt(1);
    struct Case {
        std::string text;
        FakeSchoolServer::Answer answer;
        bool saved;
    };
    // The refusals come first because they expect no cached text for photo 102, and a saved case
    // before them would have left one. The empty text comes last: it must replace "新描述[微笑]" in the
    // cache, so clearing a description counts as a save.
    const Case cases[] = { { "不保存", FakeSchoolServer::Answer::envelope({ { "result", 1 } }), false }, { "也不保存", FakeSchoolServer::Answer::envelope({}, 500), false },
        { "新描述[微笑]", FakeSchoolServer::Answer::envelope({ { "result", 0 } }), true }, { "", FakeSchoolServer::Answer::envelope({ { "result", 0 } }), true } };
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        server.answer("POST", "app/myalbum/update", c.answer);
        env.toasts.clear();
        // After a refused save the editor is still open, so this call must also work on an editor
        // that is already showing.
        browser->showEditView();
        browser->textView()->setText(c.text);
        browser->editViewOkAction();
        const Json body = sent("app/myalbum/update", ++count).back();
        EXPECT_EQ(body["description"], c.text);
        EXPECT_EQ(body["ids"], "102");
        ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(20)));
        EXPECT_EQ(env.toasts.back(), c.saved ? "修改成功" : "修改失败");
        const Json& cached = json::member(UserInfo::sharedUserInfo()->photoInfoDic(), "photo_info102");
        // Gives the editor time to leave the view after the toast; until then a closing editor
        // could still have a superview.
        env.advanceBy(milliseconds(400));
        if (c.saved) {
            EXPECT_EQ(cached, c.text);
            EXPECT_FALSE(browser->editView()->superview()) << "the editor closed";
        } else {
            EXPECT_TRUE(cached.is_null());
            EXPECT_TRUE(browser->editView()->superview()) << "the editor stays open";
        }
        // Just the start of the label is compared, so the check does not depend on how the label
        // holds the emotion after the words.
        if (c.text == "新描述[微笑]") {
            EXPECT_FALSE(browser->phototDetailView()->isHidden());
            EXPECT_EQ(browser->phototDetailLabel()->text().find("新描述"), 0u);
        }
    }
}

}
}
