// The course detail: who sees what, the comment text rules, the queue's reports, the media taps,
// going back and the home page's opening without a list; and the list's own edges.
#include "tests/classlife/CourseFixture.h"

#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLCourseListCell.h"
#include "classlife/courses/VLModifyCourseViewController.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace vorlo::test {
namespace {

// Runs the course detail screen on a navigation stack against scripted server answers. A test
// scripts the detail with scriptDetail, opens the screen with open, taps what shows in the window,
// then checks the requests, toasts and screens that follow. The scripting has to come first,
// because open waits for the detail and its comments to load. Opener takes the place of the list
// that opened the detail. The last test works on the list screen instead, whose rows come from the
// fixture's m_store.
class CourseDetailTest : public CourseFixture {
protected:
    struct Opener : DeleteCourseDelegate {
        std::vector<Json> deleted;
        // Pairs of the count as text and the row index, in the order of the calls.
        std::vector<std::pair<std::string, long>> passed;
        void deleteCourse(const Json& id) override { deleted.push_back(id); }
        void passValue(const std::string& count, long index) override { passed.emplace_back(count, index); }
    };

    // An empty root screen lies below the detail, so going back has a screen to land on.
    CourseDetailTest() { show(std::make_shared<ViewController>()); }

    // Fields in `extra` win over the ones set here, as update replaces equal keys: { "senderId", 1
    // } takes the place of the teacher's id that course() fills in.
    void scriptDetail(Json extra = Json::object(), Json comments = Json::array())
    {
        Json info = course(7, { { "title", "儿歌" }, { "browseNum", 9 }, { "readAmount", 6 }, { "notReadAmount", 1 } });
        info.update(extra);
        server.answer("POST", "app/garden/courseDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", info } }));
        server.answer("POST", "app/garden/getCourseCommentList", Answer::envelope({ { "result", 0 }, { "resultInfo", comments } }));
        server.answer("POST", "app/garden/courseSaveReply", Answer::envelope({ { "result", 0 } }));
    }
    // Pushes the detail of course 7 and returns once its rows are in and its pager is idle. Pass
    // false for `wait` when the detail's answer is held back, as the wait would otherwise fail.
    std::shared_ptr<VLCourseDetailController> open(std::shared_ptr<Opener> opener = nullptr, bool wait = true)
    {
        auto detail = std::make_shared<VLCourseDetailController>(Json(7));
        if (opener) {
            // The index and the delegate are set before the push, so they are in place when the
            // screen loads. Without an opener both stay unset, as when the home page opens the
            // detail.
            detail->setIndex(2);
            detail->setDelegate(opener);
        }
        navigation->pushViewController(detail, false);
        env.runUntilIdle();
        if (wait) {
            EXPECT_TRUE(waitFor([&] { return !detail->dataSource().empty() && !detail->listPager().isLoading(); }));
            env.runUntilIdle();
        }
        return detail;
    }
    std::size_t sends() const { return countOf("POST", "app/garden/courseSaveReply"); }
    // Puts the whole text in at once instead of typing it, so a text longer than typing would let
    // in can still meet the check behind the send button. A failed ASSERT ends this helper only;
    // the calling test goes on.
    void typeAndSend(VLCourseDetailController& detail, const std::string& text)
    {
        detail.inputTextView()->textView()->setText(text);
        ASSERT_TRUE(tapOn(*detail.inputTextView()->sendBtn()));
    }
};

TEST_F(CourseDetailTest, EachViewerSeesTheHeaderButtonsAndRecordsOfTheirRole)
{
    const Json comments = Json::array({ Json { { "id", 1 }, { "nickname", "a" }, { "content", "x" }, { "userId", 3003 }, { "isOpen", 1 } } });
    struct Viewer {
        const char* name;
        std::function<void()> signIn;
        Json senderId;
        // The height of row 0 in section 1, the row that is tapped for the read records.
        double header;
        bool toggle;
        bool records;
    };
    // The right and the sender vary apart from each other: the 100 point header and the records
    // follow the right, the toggle follows the sender.
    const std::vector<Viewer> viewers {
        { "parent", [] { signInParent(); }, kTeacherId, 40, false, false },
        { "teacher without the right, the sender", [] { signInTeacher("course:info:view"); }, kTeacherId, 40, true, false },
        { "teacher with the right, not the sender", [] { signInTeacher(kCourseRights); }, 1, 100, false, true },
        { "teacher with the right, the sender", [] { signInTeacher(kCourseRights); }, kTeacherId, 100, true, true },
        // Another user type holding the right sees the counts only and opens no read records.
        { "another user type with the right",
            [] {
                // Rights and sender equal those of the viewer before; the user type alone turns
                // the header from 100 to 40 and takes the toggle and the records away.
                signInTeacher(kCourseRights);
                UserInfo::sharedUserInfo()->userType = 2;
            },
            kTeacherId, 40, false, false },
    };
    for (const Viewer& v : viewers) {
        SCOPED_TRACE(v.name);
        v.signIn();
        // The fixture collects these across the whole test, so without clearing them the size
        // would count earlier viewers' taps too.
        recordArgs.clear();
        scriptDetail({ { "senderId", v.senderId } }, comments);
        auto detail = open();
        EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), IndexPath::forRow(0, 1)).value_or(0), v.header);
        EXPECT_EQ(detail->showEditButton(), v.toggle);
        // The tap is made for viewers without records as well, for whom it must open nothing.
        detail->table()->tapRowAtIndexPath(IndexPath::forRow(0, 1));
        EXPECT_EQ(recordArgs.size(), v.records ? 1u : 0u);
        if (v.records) {
            EXPECT_EQ(recordArgs[0], (Json { { "contentId", 7 }, { "browseType", 1 }, { "readAmount", 6 }, { "notReadAmount", 1 } }));
        }
        // Back to the root rather than one step, as the tap may have put a records screen above
        // the detail.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// The limit looks at the trimmed text while the request carries the raw one: 141 letters between
// two spaces are refused, 140 between two spaces go out as 142 characters.
TEST_F(CourseDetailTest, ACommentIsTrimmedForItsLimitAndSentAsTyped)
{
    scriptDetail();
    auto detail = open();
    typeAndSend(*detail, "   ");
    EXPECT_EQ(env.toasts.back(), "请输入评论内容");
    typeAndSend(*detail, " " + std::string(141, 'a') + " ");
    EXPECT_EQ(env.toasts.back(), "评论内容最多输入140字！");
    // Checked after both refusals, so neither the blank text nor the long one reached the server.
    EXPECT_EQ(sends(), 0u);
    typeAndSend(*detail, " " + std::string(140, 'a') + " ");
    ASSERT_TRUE(waitForRequests("POST", "app/garden/courseSaveReply", 1));
    EXPECT_EQ(bodiesTo("app/garden/courseSaveReply").back()["content"], " " + std::string(140, 'a') + " ");
    // Typing refuses a 142nd character, deletions pass.
    auto text = detail->inputTextView()->textView();
    text->setText(std::string(141, 'b'));
    EXPECT_FALSE(detail->shouldChangeTextInRange(*text, { 141, 0 }, "c"));
    // The range is a start and a length: this removes the last of the 141 characters, which passes
    // although the text is over the limit for sending.
    EXPECT_TRUE(detail->shouldChangeTextInRange(*text, { 140, 1 }, ""));
    EXPECT_FALSE(detail->shouldChangeTextInRange(*text, { 0, 0 }, "\n"));
}

TEST_F(CourseDetailTest, OnlyASucceededCourseTaskReloadsTheDetail)
{
    scriptDetail();
    auto detail = open();
    // Opening the screen has already asked for the detail, so the reload is measured against this
    // count.
    const std::size_t before = countOf("POST", "app/garden/courseDetail");
    // Of the four only "2#123456#0" has both the leading 2 and a closing 0: the first ends in 1,
    // the second starts with 3, the third has no last part.
    for (const char* report : { "2#5#1", "3#5#0", "2#5", "2#123456#0" })
        NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, Json(report));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/courseDetail", before + 1));
    // Gives a surplus reload the chance to arrive before the exact count is taken.
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/garden/courseDetail"), before + 1);
}

TEST_F(CourseDetailTest, PicturesOpenTheBrowserAndAVideoThePlayer)
{
    scriptDetail({ { "url", "p/1.jpg,p/2.jpg,p/3.jpg" }, { "thumbnailUrl", "t/1.jpg,t/2.jpg,t/3.jpg" } });
    auto detail = open();
    // The layout creates the visible cells, which the lookup by index path needs.
    detail->table()->layoutIfNeeded();
    auto content = std::dynamic_pointer_cast<VLCourseDetailCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(content);
    ASSERT_EQ(content->tiles().size(), 3u);
    ASSERT_TRUE(tapOn(*content->tiles()[1]));
    ASSERT_EQ(formSeams.activityBrowsers.size(), 1u);
    // Indexes count from 0, so the second tile opens the browser at 1. The browser gets the
    // pictures of "url", not the thumbnails shown in the tiles.
    EXPECT_EQ(formSeams.activityBrowsers[0].index, 1);
    EXPECT_FALSE(formSeams.activityBrowsers[0].isShowBars);
    EXPECT_EQ(formSeams.activityBrowsers[0].photos[2].url, UserInfo::getImgUrl(Json("p/3.jpg")));
    navigation->popViewController(false);

    scriptDetail({ { "photoType", 1 }, { "url", "v/7.mp4" }, { "videoLogoUrl", "v/7.jpg" } });
    detail = open();
    detail->table()->layoutIfNeeded();
    content = std::dynamic_pointer_cast<VLCourseDetailCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(tapOn(*content->issuseImgs));
    ASSERT_EQ(playerArgs.size(), 1u);
    // The player's address is resolved from the stored path, while the name stays the path as
    // stored.
    EXPECT_EQ(playerArgs[0], (Json { { "videoFileURL", UserInfo::getOssImgUrl("v/7.mp4") }, { "videoFileName", "v/7.mp4" } }));
}

TEST_F(CourseDetailTest, GoingBackPassesTheCountOnlyOnceTheDetailArrivedAndTheHomePageGetsNothing)
{
    auto opener = std::make_shared<Opener>();
    Answer held = Answer::envelope({ { "result", 0 }, { "resultInfo", course(7) } });
    // Keeps the detail's answer back until releaseStalls, so the back button is tapped while no
    // count is known.
    held.stall = true;
    server.answer("POST", "app/garden/courseDetail", held);
    auto detail = open(opener, false);
    ASSERT_TRUE(tapOn(*detail->backBtn()));
    EXPECT_TRUE(opener->passed.empty());
    // The answer now arrives after the screen was left. The same opener is used again below, so
    // its single entry there also shows that this late answer passed nothing.
    server.releaseStalls();
    env.runUntilIdle();

    scriptDetail();
    detail = open(opener);
    ASSERT_TRUE(tapOn(*detail->backBtn()));
    ASSERT_EQ(opener->passed.size(), 1u);
    // "9" is the browseNum of scriptDetail and 2 the index that open sets.
    EXPECT_EQ(opener->passed[0], (std::pair<std::string, long> { "9", 2 }));

    // From the home page: no index and no delegate; the delete still goes and the screen closes.
    auto screen = AppSeams::shared().screens.make("VLCourseDetailController", Json { { "courseID", 7 } });
    auto home = std::dynamic_pointer_cast<VLCourseDetailController>(screen);
    ASSERT_TRUE(home);
    navigation->pushViewController(home, false);
    ASSERT_TRUE(waitFor([&] { return !home->dataSource().empty(); }));
    env.runUntilIdle();
    home->table()->layoutIfNeeded();
    auto content = std::dynamic_pointer_cast<VLCourseDetailCell>(home->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(tapOn(*content->deleteButton));
    // Time for the dialog to come up before its button is tapped.
    env.advanceBy(seconds(1));
    ASSERT_TRUE(dialog());
    ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != home; }));
    // The fixture's store holds no course 7 here; its delete handler then removes nothing and
    // still answers with success.
    EXPECT_EQ(server.requestsTo("GET", "course.do?delete").size(), 1u);
}

// One store is carried through the steps, so their order matters: five courses in pages of three,
// a refused delete, an accepted one, then the next page.
TEST_F(CourseDetailTest, TheListsEdgesEmptyPagesReportsAndARowDeletedAndChanged)
{
    // No course and no pending row: the empty view; pending rows only: none.
    auto list = openList();
    EXPECT_TRUE(ListEmptyView::current() && ListEmptyView::current()->superview() == list->tableView());
    navigation->popToRootViewController(false);
    addCourses(5);
    list = openList();
    ASSERT_EQ(list->dataSource().size(), 3u);
    // A refused list delete puts the row back at its place.
    m_store->deleteResult = 1;
    // With a non-zero deleteResult the server keeps the course and answers with the text that is
    // awaited as a toast below.
    auto third = row(*list, VLCourseController::kCourseSection, 2);
    const Json thirdId = list->dataSource()[2].courseId;
    ASSERT_TRUE(tapOn(*third->deleteButton));
    env.advanceBy(seconds(1));
    ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return toasted("不能删除"); }));
    ASSERT_EQ(list->dataSource().size(), 3u);
    EXPECT_EQ(list->dataSource()[2].courseId, thirdId);
    // Accepted: the third goes; modifying the new third opens that course.
    m_store->deleteResult = 0;
    // Looked up anew, since the row was taken out and put back after the first lookup.
    third = row(*list, VLCourseController::kCourseSection, 2);
    ASSERT_TRUE(tapOn(*third->deleteButton));
    env.advanceBy(seconds(1));
    ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    // Two, because the refused delete was a request as well.
    ASSERT_TRUE(waitForRequests("GET", "course.do?delete", 2));
    env.runUntilIdle();
    ASSERT_EQ(list->dataSource().size(), 2u);
    // The next page brings a new third.
    list->tableView()->footerBeginRefreshing();
    waitForList(*list);
    // The store now holds 100, 101, 103 and 104, so its second page starts at 104 where it started
    // at 103 before the delete. The check asks just for a third row, whichever course it is.
    ASSERT_GE(list->dataSource().size(), 3u);
    third = row(*list, VLCourseController::kCourseSection, 2);
    ASSERT_TRUE(tapOn(*third->revampButton));
    auto form = top<VLModifyCourseViewController>();
    ASSERT_TRUE(form);
    // The button has to follow the row's present course, not the deleted one that stood at this
    // place.
    EXPECT_EQ(form->detailId, list->dataSource()[2].courseId);
    navigation->popViewController(false);
    env.runUntilIdle();
    // The detail's count goes only to the row that still shows its course.
    list->passValue("99", 0);
    // No detail was opened from this list, so the count handed in for row 0 belongs to no course
    // it shows.
    EXPECT_NE(list->dataSource()[0].browseNum, "99");
}

}
}
