// The main road of the courses: a teacher with the view and edit rights pages the list, publishes
// a text course directly and a course with two library photos through the queue (failed, retried,
// done), then comments in a course under the 20-second rule, replies, hides and deletes.
#include "tests/classlife/CourseFixture.h"

#include "core/network/BaseService.h"

#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLCourseListCell.h"
#include "classlife/courses/VLSubmitCourseViewController.h"

#include "widgets/text/InputTextView.h"

#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <cstdlib>
#include <fstream>

namespace vorlo::test {
namespace {

// The helpers drive the two course screens through their own tables and buttons. The answers for a
// detail screen have to be scripted before openDetail, because that call waits until the content
// and the comments are in.
class CourseMainRoadTest : public CourseFixture {
protected:
    // Asks for the next page the way a pull at the table's end does and returns once the list has
    // settled, so a size check after it holds for an empty page too.
    void pullUp(VLCourseController& list)
    {
        list.tableView()->footerBeginRefreshing();
        waitForList(list);
    }
    // Returns null when the tap did not bring a detail screen to the top. EXPECT_TRUE does not
    // stop the test, so the wait is guarded and callers assert on the result.
    std::shared_ptr<VLCourseDetailController> openDetail(VLCourseController& list, int row)
    {
        // The rows have to be laid out before a tap by index path can reach one.
        list.tableView()->layoutIfNeeded();
        list.tableView()->tapRowAtIndexPath(IndexPath::forRow(row, VLCourseController::kCourseSection));
        auto detail = top<VLCourseDetailController>();
        EXPECT_TRUE(detail);
        if (detail)
            waitForDetail(*detail);
        return detail;
    }
    void waitForDetail(VLCourseDetailController& detail)
    {
        // The detail's own loads, and any answer still on its way (a comment's reply), are in.
        EXPECT_TRUE(waitFor([&] { return !detail.dataSource().empty() && !detail.listPager().isLoading() && BaseService::sharedClient()->inFlightCount() == 0; }));
        // The last answer has arrived by now, but work it queued may still be due. Draining it
        // keeps later checks from reading a half-updated screen.
        env.runUntilIdle();
    }
    // Answers the three detail requests. Comment ids run from 51 to 54, so row r holds id 51 + r;
    // the reply and hide checks further down count on this.
    void scriptDetail(int id)
    {
        server.answer("POST", "app/garden/courseDetail",
            Answer::envelope({ { "result", 0 },
                { "resultInfo", course(id, { { "title", "儿歌" }, { "visitorNum", 3 }, { "commentNum", 4 }, { "readAmount", 7 }, { "notReadAmount", 2 } }) } }));
        Json comments = Json::array();
        for (int i = 1; i <= 4; ++i)
            comments.push_back({ { "id", 50 + i }, { "nickname", "家长" + std::to_string(i) }, { "content", "好" }, { "userId", 3000 + i },
                { "isOpen", 1 }, { "createTime", "05-12" }, { "reply", Json::array() } });
        // Page 1 alone carries the comments. Were they returned for each page, a second request
        // would add the same four again. They are captured by value because the handler outlives
        // this function's locals.
        server.respond("POST", "app/garden/getCourseCommentList", [comments](const FakeSchoolServer::Request& request) {
            return Answer::envelope({ { "result", 0 }, { "resultInfo", json::integerValue(request.json(), "pageIndex") == 1 ? comments : Json::array() } });
        });
        // The server accepts each comment, so one that is turned down must have been stopped by
        // the screen before sending.
        server.answer("POST", "app/garden/courseSaveReply", Answer::envelope({ { "result", 0 } }));
    }
    // A failed assertion here leaves only this helper, so callers confirm the outcome themselves
    // through the request count or the toast.
    void comment(VLCourseDetailController& detail, const std::string& text)
    {
        type(*detail.inputTextView()->textView(), text);
        ASSERT_TRUE(tapOn(*detail.inputTextView()->sendBtn()));
    }
    // Scrolls the row into view first, since a table holds cells for the rows on screen. The
    // result is null when there is no cell or it has another type.
    std::shared_ptr<VLCourseListCell> commentRow(VLCourseDetailController& detail, int row)
    {
        detail.table()->scrollToRowAtIndexPath(IndexPath::forRow(row, VLCourseDetailController::kCommentSection), TableViewScrollPosition::Middle, false);
        detail.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLCourseListCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(row, VLCourseDetailController::kCommentSection)));
    }
};

// One scenario whose steps share the store, the list, the clock and the server's request log.
// Request counts are totals since the start, so a step that is added or moved changes the numbers
// expected after it.
TEST_F(CourseMainRoadTest, PagesPublishesQueuesAndComments)
{
    // Pages hold three rows, so six courses fill two pages exactly. The list learns that it is at
    // the end only from the empty third page.
    addCourses(6);
    // From the home page: the registry's entry without arguments, the session's class.
    show(std::make_shared<ViewController>());
    auto screen = AppSeams::shared().screens.make("VLCourseController");
    auto list = std::dynamic_pointer_cast<VLCourseController>(screen);
    ASSERT_TRUE(list);
    navigation->pushViewController(list, false);
    waitForList(*list);
    EXPECT_EQ(list->dataSource().size(), 3u);
    pullUp(*list);
    EXPECT_EQ(list->dataSource().size(), 6u);
    pullUp(*list);
    EXPECT_EQ(list->dataSource().size(), 6u);
    EXPECT_EQ(env.toasts.back(), "没有更多数据啦");
    std::vector<long long> pages;
    for (const auto& body : bodiesTo("app/garden/getCourseList")) {
        pages.push_back(json::integerValue(body, "pageIndex"));
        EXPECT_EQ(json::integerValue(body, "classId"), 5);
    }
    // The last pull still sent a request; the toast follows from its empty answer, not from a
    // count kept on the screen.
    EXPECT_EQ(pages, (std::vector<long long> { 1, 2, 3 }));

    // A text course goes directly; the list starts again from page 1.
    ASSERT_TRUE(tapOn(*list->rightBtn()));
    auto form = top<VLSubmitCourseViewController>();
    ASSERT_TRUE(form);
    type(*form->textViewTitle, "新儿歌");
    type(*form->textViewContent, "跟着唱");
    ASSERT_TRUE(tapOn(*form->rightBtn()));
    // Three paging requests came before, so the fourth is the reload after publishing. Both
    // conditions are needed, as the form's closing and the reload are separate events.
    ASSERT_TRUE(waitFor([&] { return top<VLCourseController>() == list && bodiesTo("app/garden/getCourseList").size() == 4; }));
    waitForList(*list);
    EXPECT_TRUE(toasted("发布成功"));
    auto added = bodiesTo("app/garden/courseAdd");
    // Asserted rather than expected because the next lines index the first entry.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["title"], "新儿歌");
    EXPECT_EQ(added[0]["content"], "跟着唱");
    EXPECT_EQ(json::integerValue(added[0], "classId"), 5);
    EXPECT_EQ(json::integerValue(bodiesTo("app/garden/getCourseList").back(), "pageIndex"), 1);
    EXPECT_EQ(list->dataSource().front().sendTitle, "新儿歌");

    // Two library photos: a pending row with small thumbnails; the add is refused.
    m_store->addResult = 1;
    ASSERT_TRUE(tapOn(*list->rightBtn()));
    form = top<VLSubmitCourseViewController>();
    ASSERT_TRUE(form);
    // The title stays empty on purpose: an empty title with this content identifies the course
    // once it reaches the list.
    type(*form->textViewContent, "看图");
    // Writes a real 400 by 300 JPEG under the test's root and wraps it as a library asset, so that
    // there is a file to read for the thumbnail and the upload.
    auto photo = [this](int n) {
        auto path = env.root() / ("library" + std::to_string(n) + ".jpg");
        writeBytes(path, picture(400, 300)->jpegData(0.8));
        return std::make_shared<Asset>(path, "assets-library://photo/" + std::to_string(n), AssetType::Photo, 0);
    };
    // Hands the form the picker's result directly, without opening the picker.
    form->selectComplete(std::vector<PickedPhoto> { photo(1), photo(2) }, SelectPhotoPopDelegrate::resultLibrary);
    // Taken before publishing: a failed send must leave this count as it is, and a completed one
    // must raise it by exactly one.
    const std::size_t pagesBefore = bodiesTo("app/garden/getCourseList").size();
    ASSERT_TRUE(tapOn(*form->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return top<VLCourseController>() == list; }));
    // The pending row is there as soon as the form has closed, before the upload has ended.
    ASSERT_EQ(list->localTaskArr().size(), 1u);
    auto pending = row(*list, VLCourseController::kPendingSection, 0);
    ASSERT_TRUE(pending);
    // The emptiness test comes first because calling front() on an empty queue is undefined, and
    // the task may change while the wait runs.
    ASSERT_TRUE(waitFor([&] { return !list->localTaskArr().empty() && list->localTaskArr().front()->localThumbnailArr.size() == 2; }));
    // The source is 400 wide, so this shows that the row holds reduced pictures and not the
    // originals.
    EXPECT_LE(list->localTaskArr().front()->localThumbnailArr.front()->size().width, 135);
    ASSERT_TRUE(waitFor([&] { return !list->localTaskArr().empty() && list->localTaskArr().front()->isFailed; }));
    env.runUntilIdle();
    // Fetched again so that the checks read the cell that shows the task now, not the one from
    // before the failure.
    pending = row(*list, VLCourseController::kPendingSection, 0);
    EXPECT_EQ(pending->issueLabel->text(), "发送失败，重发");
    EXPECT_EQ(pending->tiles().size(), 2u);
    EXPECT_EQ(bodiesTo("app/garden/getCourseList").size(), pagesBefore);
    // The photos were uploaded before the add was refused: the request already carries two
    // addresses and two thumbnail addresses, joined by commas.
    auto photoAdd = bodiesTo("app/garden/courseAdd").back();
    EXPECT_EQ(json::integerValue(photoAdd, "photoType"), 0);
    EXPECT_EQ(split(json::text(photoAdd, "url"), ",").size(), 2u);
    EXPECT_EQ(split(json::text(photoAdd, "thumbnailUrl"), ",").size(), 2u);

    // Retry: "发送中" at once; done: the row goes and page 1 comes again.
    m_store->addResult = 0;
    // Holds back the answer to the add, so the sending state lasts long enough to be read. It has
    // to be set before the tap.
    m_store->holdAdd = true;
    ASSERT_TRUE(tapOn(*pending->retryButton));
    pending = row(*list, VLCourseController::kPendingSection, 0);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->issueLabel->text(), "发送中");
    // The third add in total: the text course, the refused photo course and this retry.
    ASSERT_TRUE(waitForRequests("POST", "app/garden/courseAdd", 3));
    // Cleared before the release, so that only the request already waiting was held.
    m_store->holdAdd = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return list->localTaskArr().empty() && bodiesTo("app/garden/getCourseList").size() == pagesBefore + 1; }));
    waitForList(*list);
    EXPECT_EQ(list->dataSource().front().sendTitle, "");
    EXPECT_EQ(list->dataSource().front().content, "看图");

    // In a course: a comment at 19 s is refused, at 20 s sent, across a reopen and a restart.
    const int courseId = json::intValue(list->dataSource()[1].courseId);
    // Scripted for the id of row 1, which is the row opened next.
    scriptDetail(courseId);
    auto detail = openDetail(*list, 1);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->listArray().size(), 4u);
    comment(*detail, "第一条");
    ASSERT_TRUE(waitFor([&] { return bodiesTo("app/garden/courseSaveReply").size() == 1; }));
    waitForDetail(*detail);
    // The time is kept when the send's answer comes, which can be after the reload was asked.
    const std::string key = "courseComment1_2002_" + std::to_string(courseId);
    // The clock moves only after this time is stored; otherwise the 19 seconds would be counted
    // from an unknown start. The key ends in the course's id, so the wait applies to each course
    // separately.
    ASSERT_TRUE(waitForCommentTimeNow(key));
    ASSERT_TRUE(tapOn(*detail->backBtn()));
    env.advanceBy(seconds(19));
    detail = openDetail(*list, 1);
    ASSERT_TRUE(detail);
    // Emptied so that the single toast counted below can only come from the refused comment.
    env.toasts.clear();
    comment(*detail, "太快");
    env.runUntilIdle();
    // The count is still 1: the refusal happened on the screen and no request went out.
    EXPECT_EQ(bodiesTo("app/garden/courseSaveReply").size(), 1u);
    ASSERT_EQ(env.toasts.size(), 1u);
    // The test accepts whichever of the screen's tips was shown, so it does not depend on which
    // one is picked.
    EXPECT_NE(std::find(detail->commentTips().begin(), detail->commentTips().end(), env.toasts.front()), detail->commentTips().end());
    // A restart: a new screen reads the file.
    navigation->popViewController(false);
    // With the 19 seconds above this makes 20, so the limit itself is already allowed. It also
    // shows that the refused attempt did not restart the count, which would leave only 1 second
    // elapsed.
    env.advanceBy(seconds(1));
    detail = openDetail(*list, 1);
    ASSERT_TRUE(detail);
    // Starts from an empty field, whether or not the refused text is still in it.
    detail->inputTextView()->textView()->setText("");
    comment(*detail, "二十秒");
    ASSERT_TRUE(waitFor([&] { return bodiesTo("app/garden/courseSaveReply").size() == 2; }));
    waitForDetail(*detail);
    ASSERT_TRUE(waitForCommentTimeNow(key));

    // A reply to comment 3 sends its id; the bar is back in comment mode.
    env.advanceBy(seconds(20));
    auto third = commentRow(*detail, 2);
    ASSERT_TRUE(third);
    ASSERT_TRUE(tapOn(*third->replyButton));
    EXPECT_EQ(detail->submitCommentType(), 1);
    comment(*detail, " 回复你 ");
    ASSERT_TRUE(waitFor([&] { return bodiesTo("app/garden/courseSaveReply").size() == 3; }));
    auto reply = bodiesTo("app/garden/courseSaveReply").back();
    // Row 2 holds the third comment, id 50 + 3 = 53.
    EXPECT_EQ(reply["replyId"], 53);
    // The spaces at both ends are sent as typed.
    EXPECT_EQ(reply["content"], " 回复你 ");
    // A plain comment has no such key at all, rather than an empty one.
    EXPECT_FALSE(bodiesTo("app/garden/courseSaveReply").front().contains("replyId"));
    EXPECT_EQ(detail->submitCommentType(), 0);
    waitForDetail(*detail);

    // A refused hide comes back.
    server.answer("POST", "app/garden/replyShieldOpen", Answer::envelope({ { "result", 1 }, { "failInfo", "不能隐藏" } }));
    auto first = commentRow(*detail, 0);
    ASSERT_FALSE(first->openButton->isHidden());
    // The title names the action, not the state: an open comment offers to hide it.
    EXPECT_EQ(first->openButton->currentTitle(), "隐藏");
    ASSERT_TRUE(tapOn(*first->openButton));
    ASSERT_TRUE(waitFor([&] { return toasted("不能隐藏"); }));
    // Read after the failure toast, when the screen has handled the answer. The record again says
    // open.
    EXPECT_EQ(detail->listArray()[0].isOpen, "1");
    auto shield = bodiesTo("app/garden/replyShieldOpen").back();
    // The request carries the wanted new state as text, while the type and the id travel as
    // numbers.
    EXPECT_EQ(shield["isOpen"], "0");
    EXPECT_EQ(shield["type"], 0);
    EXPECT_EQ(shield["serviceId"], 51);

    // A refused delete keeps the course; an accepted one closes it and drops the row.
    detail->table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
    detail->table()->layoutIfNeeded();
    auto content = std::dynamic_pointer_cast<VLCourseDetailCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(content);
    m_store->deleteResult = 1;
    ASSERT_TRUE(tapOn(*content->deleteButton));
    // The dialog is looked for only after a second on the test's clock, which gives it time to
    // come up.
    env.advanceBy(seconds(1));
    ASSERT_TRUE(dialog());
    ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return toasted("不能删除"); }));
    EXPECT_EQ(top<VLCourseDetailController>(), detail);
    // Counted after the refused delete and before the accepted one, so the difference of one
    // belongs to the accepted delete alone.
    const std::size_t rows = list->dataSource().size();
    m_store->deleteResult = 0;
    ASSERT_TRUE(tapOn(*content->deleteButton));
    env.advanceBy(seconds(1));
    ASSERT_TRUE(dialog());
    ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return top<VLCourseController>() == list; }));
    EXPECT_EQ(list->dataSource().size(), rows - 1);
    // One request for each confirmed dialog, the refused and the accepted.
    EXPECT_EQ(server.requestsTo("GET", "course.do?delete").size(), 2u);
}

}
}
