// The notice list: its pages, its pending rows and deleting notices from it and from the detail.
#include "tests/notices/NoticeFixture.h"

#include "notices/notice/NoticeDetailViewController.h"
#include "notices/notice/VLNoticeListViewController.h"
#include "widgets/cells/VLNoticeCell.h"

#include "widgets/text/EmojiTextLabel.h"

#include "tests/widgets/EmotionFaceCheck.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"

#include "core/network/BaseService.h"
#include "platform/foundation/NotificationCenter.h"

namespace vorlo::test {
namespace {

// Checks the notice list against a scripted school server: paging, row contents, deletion, and the
// pending section fed by the background task queue. The two JSON builders supply the server's
// records, and openList shows the screen and waits for its first load, so answers have to be
// scripted before it is called. Deletions take the row out first and put it back if the server
// refuses or cannot be reached. Pending rows come from a shared task manager instead, and the list
// takes up changes there when it is told of them.
Json notice(int id, long long senderId = 2002)
{
    return { { "id", id }, { "title", "通知" + std::to_string(id) }, { "content", "<p>内容</p>" }, { "senderId", senderId }, { "isTop", 1 },
        { "formatTime", "2026-03-18 09:30:00" }, { "browseTimes", 3 }, { "logoUrl", "" } };
}

Json page(std::initializer_list<int> ids)
{
    // Starts as an array and not as null, so page({}) sends an empty list of records, the answer
    // that marks the end of the list.
    Json records = Json::array();
    for (int id : ids)
        records.push_back(notice(id));
    return { { "result", 0 }, { "resultInfo", records } };
}

// Adds the two starting points these tests share: a list that has finished its first load, and a
// notice task placed in the queue.
class NoticeListFlowTest : public NoticeFixture {
protected:
    std::shared_ptr<VLNoticeListViewController> openList()
    {
        auto list = std::make_shared<VLNoticeListViewController>();
        show(list);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a timeout the list is still returned and the test goes on.
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        return list;
    }
    // A notice task in the queue, shown as pending.
    static std::shared_ptr<VLBackgroundTask> queuedNotice()
    {
        // The task goes into the shared queue without the list being told; a test calls
        // publishInBackgroundTassk for that. The returned pointer is the queued task itself, so
        // its isFailed can be watched.
        auto task = VLBackgroundTask::create();
        task->taskType = VLBackgroundTask::Notice;
        task->taskTitle = "待发的通知";
        auto text = std::make_shared<VLBackgroundTaskData>();
        text->content = "明天春游";
        task->contentArr.push_back(text);
        VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
        return task;
    }
    std::vector<long long> ids(const VLNoticeListViewController& list) const
    {
        std::vector<long long> out;
        for (const auto& record : list.noticeArr())
            out.push_back(json::integerValue(record, "id"));
        return out;
    }
};

TEST_F(NoticeListFlowTest, PagesReplaceAppendAndEndTheList)
{
    // Queued answers are used up in order, one for each load: first page, second page, empty third
    // page, then the refresh.
    server.enqueue("POST", "app/garden/getNoticeList", Answer::envelope(page({ 1, 2 })));
    server.enqueue("POST", "app/garden/getNoticeList", Answer::envelope(page({ 3 })));
    server.enqueue("POST", "app/garden/getNoticeList", Answer::envelope(page({})));
    server.enqueue("POST", "app/garden/getNoticeList", Answer::envelope(page({ 7 })));
    auto list = openList();
    EXPECT_EQ(ids(*list), (std::vector<long long> { 1, 2 }));
    EXPECT_EQ(list->listPager().nextPage(), 2);
    list->footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    EXPECT_EQ(ids(*list), (std::vector<long long> { 1, 2, 3 }));
    list->footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    EXPECT_EQ(env.toasts.back(), "没有更多数据啦");
    EXPECT_FALSE(list->table()->footer());
    // An empty page does not advance the pager: page 3 was asked for and stays the next one. The
    // footer is removed as well, and comes back with the refresh below.
    EXPECT_EQ(list->listPager().nextPage(), 3);
    list->headerRefreshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    EXPECT_EQ(ids(*list), (std::vector<long long> { 7 }));
    EXPECT_TRUE(list->table()->footer());
    auto pages = server.requestsTo("POST", "app/garden/getNoticeList");
    ASSERT_EQ(pages.size(), 4u);
    std::vector<int> asked;
    for (const auto& request : pages)
        asked.push_back(request.json()["pageIndex"].get<int>());
    // The refresh starts again from page 1 and replaces the rows, where the footer loads appended
    // theirs.
    EXPECT_EQ(asked, (std::vector<int> { 1, 2, 3, 1 }));
    EXPECT_EQ(pages[0].json()["userId"], kTeacherId);
    EXPECT_TRUE(pages[0].json().contains("imei"));
}

TEST_F(NoticeListFlowTest, ARowShowsItsNoticeAndItsSenderAloneMayDeleteIt)
{
    Json records = Json::array({ notice(1), notice(2, 9999) });
    // The icon shows for 0 and is hidden for 1, the value notice() gives, so the first row has it
    // and the second does not.
    records[0]["isTop"] = 0;
    records[0]["content"] = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    server.answer("POST", "app/garden/getNoticeList", Answer::envelope({ { "result", 0 }, { "resultInfo", records } }));
    auto list = openList();
    auto first = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    auto second = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->topIcon()->isHidden());
    EXPECT_TRUE(second->topIcon()->isHidden());
    EXPECT_FALSE(first->deleteButton()->isHidden());
    // The second notice has sender 9999, who is not the signed-in user, so its row offers no
    // delete button.
    EXPECT_TRUE(second->deleteButton()->isHidden());
    EXPECT_EQ(first->time()->text(), "2026-03-18 09:30:00  浏览量 3");
    // Long content is cut and ends in six dots, which keeps the label within 55 points. The short
    // content of the other row appears whole, with its paragraph tags removed.
    EXPECT_TRUE(hasSuffix(first->content()->attributedText().value_or(AttributedString()).string(), "......"));
    EXPECT_LE(first->content()->frame().height(), 55);
    EXPECT_EQ(second->content()->attributedText().value_or(AttributedString()).string(), "内容");
    list->table()->tapRowAtIndexPath(IndexPath::forRow(1, 0));
    env.runUntilIdle();
    // Opening the notice raises the count in the list's own record from 3 to 4, with no reload of
    // the list.
    EXPECT_EQ(json::integerValue(list->noticeArr()[1], "browseTimes"), 4);
    EXPECT_TRUE(top<NoticeDetailViewController>());
}

TEST_F(NoticeListFlowTest, AnEmotionCodeInARowShowsItsFace)
{
    Json record = notice(1);
    record["content"] = "<p>好的[微笑]明天见</p>";
    server.answer("POST", "app/garden/getNoticeList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ record }) } }));
    auto list = openList();
    auto row = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    // Layout has to run first, as the boxes are taken from where the label has placed its text.
    window->layoutIfNeeded();
    std::vector<Rect> boxes = emotionBoxes(*row->content());
    ASSERT_EQ(boxes.size(), 1u);
    auto drawn = Image::withSurface(ViewRenderer::render(*window, 2));
    // The box is in the label's coordinates and the drawing covers the whole window, so it is
    // converted before the pixels are read. The scale of 2 passed to the check is the one used for
    // rendering.
    Rect box = row->content()->convertRect(boxes[0], window.get());
    EXPECT_TRUE(showsSmilingFace(*drawn, box, 2, Rgba { 255, 255, 255, 255 }));
}

// Deleting from the list and from the detail: the outcome of each answer.
TEST_F(NoticeListFlowTest, DeletionsKeepTheListTrueToTheServer)
{
    struct Case {
        const char* name;
        bool fromDetail;
        Answer answer;
        std::vector<long long> rowsAfter;
        // Null means the deletion is accepted and no message is expected. The checks below branch
        // on this.
        const char* toast;
    };
    Answer dropped = Answer::text("", "application/json");
    // No answer arrives at all, which must lead to the network message and not to the server's
    // failInfo.
    dropped.dropConnection = true;
    std::vector<Case> cases {
        { "list, accepted", false, Answer::envelope({ { "result", 0 } }), { 1, 3 }, nullptr },
        { "list, refused", false, Answer::envelope({ { "result", 1 }, { "failInfo", "无权删除" } }), { 1, 2, 3 }, "无权删除" },
        { "list, unreachable", false, dropped, { 1, 2, 3 }, "数据获取失败，请检查网络连接" },
        { "detail, accepted", true, Answer::envelope({ { "result", 0 } }), { 1, 3 }, nullptr },
        { "detail, refused", true, Answer::envelope({ { "result", 1 }, { "failInfo", "无权删除" } }), { 1, 2, 3 }, "无权删除" },
        { "detail, unreachable", true, dropped, { 1, 2, 3 }, "数据获取失败，请检查网络连接" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all six cases. Without these resets, an earlier deletion or
        // toast could satisfy the waits below.
        server.clearScripts();
        server.clearRequests();
        env.toasts.clear();
        server.answer("POST", "app/garden/getNoticeList", Answer::envelope(page({ 1, 2, 3 })));
        // The sender has to be the signed-in teacher, or the detail's delete button would stay
        // hidden and the wait for it would time out.
        server.answer("GET", "notice.do?notice", Answer::envelope({ { "result", 0 }, { "title", "通知2" }, { "senderId", kTeacherId } }));
        server.answer("GET", "notice.do?commentList", Answer::envelope({ { "result", 0 } }));
        server.answer("GET", "notice.do?deleteNotice", c.answer);
        auto list = openList();
        if (c.fromDetail) {
            list->table()->tapRowAtIndexPath(IndexPath::forRow(1, 0));
            env.runUntilIdle();
            auto detail = top<NoticeDetailViewController>();
            ASSERT_TRUE(detail);
            ASSERT_TRUE(waitFor([&] { return !detail->deleteButton()->isHidden(); }));
            detail->deleteButton()->sendActions(ControlEvent::TouchUpInside);
        } else {
            auto cell = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
            cell->deleteButton()->sendActions(ControlEvent::TouchUpInside);
        }
        auto card = dialog();
        ASSERT_TRUE(card);
        // The right button confirms on this card. On the card for a pending row it cancels.
        card->rightBtnClicked();
        env.runUntilIdle();
        ASSERT_TRUE(waitForRequests("GET", "notice.do?deleteNotice", 1));
        EXPECT_EQ(server.requestsTo("GET", "notice.do?deleteNotice")[0].queryValue("id"), "2");
        if (c.toast) {
            ASSERT_TRUE(waitFor([&] { return std::find(env.toasts.begin(), env.toasts.end(), c.toast) != env.toasts.end(); }));
        } else {
            // From the detail this waits for the screen to close. From the list it holds at once,
            // as the list was on top all along.
            ASSERT_TRUE(waitFor([&] { return top<VLNoticeListViewController>() == list; }));
        }
        env.runUntilIdle();
        // A refused or unreachable deletion has to leave notice 2 in its old place between 1 and
        // 3, not at the end.
        EXPECT_EQ(ids(*list), c.rowsAfter);
        // The detail closes only when the notice is gone.
        EXPECT_EQ(top<NoticeDetailViewController>() != nullptr, c.fromDetail && c.toast != nullptr);
    }
}

}
}

namespace vorlo::test {
namespace {

// A failed pending row: its retry sends the task again, its delete (after the card) drops it; while
// the task is sending, neither button does anything.
TEST_F(NoticeListFlowTest, AFailedPendingRowRetriesOrDeletesItsTask)
{
    server.answer("POST", "app/garden/getNoticeList", Answer::envelope(page({ 1 })));
    Answer refused = Answer::envelope({ { "result", 1 } });
    Answer held = refused;
    // Both answers refuse the notice. Holding the first keeps the task in its sending state long
    // enough to try the buttons.
    held.stall = true;
    server.enqueue("POST", "app/garden/noticeAdd", held);
    server.enqueue("POST", "app/garden/noticeAdd", refused);
    auto list = openList();

    auto task = queuedNotice();
    list->publishInBackgroundTassk();
    ASSERT_EQ(list->localTaskArr().size(), 1u);
    // Looks the cell up again on each call, because the table may show the row with another cell
    // after it changes. The pending section comes first, so its row is at section 0.
    auto pending = [&] { return std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))); };
    list->table()->layoutIfNeeded();
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->time()->text(), "发送中");
    EXPECT_TRUE(pending()->retryButton()->isHidden());
    // Both presses must be ignored while the task is sending: no card appears, and the request
    // count further down is still 1.
    pending()->retryButton()->sendActions(ControlEvent::TouchUpInside);
    pending()->deleteButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(dialog());

    ASSERT_TRUE(waitForRequests("POST", "app/garden/noticeAdd", 1));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return task->isFailed; }));
    list->table()->layoutIfNeeded();
    EXPECT_FALSE(pending()->retryButton()->isHidden());
    EXPECT_EQ(pending()->time()->attributedText().value_or(AttributedString()).string(), "发送失败，重发");
    EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 1u);

    // Retry: sending again, and failed again.
    pending()->retryButton()->sendActions(ControlEvent::TouchUpInside);
    // The flag is cleared by the press itself, before any answer, so the later wait for isFailed
    // can be met just by the second refusal.
    EXPECT_FALSE(task->isFailed);
    list->table()->layoutIfNeeded();
    EXPECT_EQ(pending()->time()->text(), "发送中");
    ASSERT_TRUE(waitForRequests("POST", "app/garden/noticeAdd", 2));
    ASSERT_TRUE(waitFor([&] { return task->isFailed; }));

    // Delete: the card's cancel keeps the row, its confirm drops the task from the list and the queue.
    list->table()->layoutIfNeeded();
    pending()->deleteButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(dialog());
    // Here the right button cancels and the left one confirms, the reverse of the card for a
    // published notice.
    dialog()->rightBtnClicked();
    env.runUntilIdle();
    EXPECT_EQ(list->localTaskArr().size(), 1u);
    pending()->deleteButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(dialog());
    dialog()->leftBtnClicked();
    env.runUntilIdle();
    EXPECT_TRUE(list->localTaskArr().empty());
    // The manager gives back nothing when no notice task is left, so this shows the task left the
    // queue and not merely the list.
    EXPECT_FALSE(VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Notice));
    EXPECT_EQ(list->table()->numberOfSections(), 1);
    EXPECT_EQ(ids(*list), (std::vector<long long> { 1 }));
    // Still the first send and the one retry; deleting the task sends nothing more.
    EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 2u);
}

// A refused delete while the list reloads: whichever answer comes first, the notice shows once,
// where the server lists it.
TEST_F(NoticeListFlowTest, ARefusedDeleteDuringAReloadShowsTheNoticeOnce)
{
    // The responders read these flags as each request comes in, so the test can change what is
    // held without installing them again. Sharing ownership keeps the flags alive for as long as
    // the responders hold them.
    auto holdReload = std::make_shared<std::atomic<bool>>(false);
    auto holdDelete = std::make_shared<std::atomic<bool>>(false);
    server.respond("POST", "app/garden/getNoticeList", [holdReload](const FakeSchoolServer::Request&) {
        Answer answer = Answer::envelope(page({ 1, 2, 3 }));
        answer.stall = holdReload->load();
        return answer;
    });
    server.respond("GET", "notice.do?deleteNotice", [holdDelete](const FakeSchoolServer::Request&) {
        Answer answer = Answer::envelope({ { "result", 1 }, { "failInfo", "无权删除" } });
        answer.stall = holdDelete->load();
        return answer;
    });
    for (const bool refusalLast : { true, false }) {
        SCOPED_TRACE(refusalLast ? "the refusal comes last" : "the refusal comes first");
        env.toasts.clear();
        // Both flags are lowered before the list opens, or the hold left from the previous round
        // would stall its first load.
        holdReload->store(false);
        holdDelete->store(false);
        auto list = openList();
        ASSERT_EQ(ids(*list), (std::vector<long long> { 1, 2, 3 }));
        // Exactly one of the two answers is held: the refusal in the first round, the reload in
        // the second.
        holdDelete->store(refusalLast);
        holdReload->store(!refusalLast);
        // Requests add up over both rounds, so the wait below counts from here. In the first round
        // one load has been made, giving 1, and the wait is for 3.
        const std::size_t asked = countOf("POST", "app/garden/getNoticeList") + countOf("GET", "notice.do?deleteNotice");
        list->table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
        ASSERT_TRUE(cell);
        window->tapAt(cell->deleteButton()->convertPoint(cell->deleteButton()->bounds().center(), window.get()));
        ASSERT_TRUE(dialog());
        dialog()->rightBtnClicked();
        // The row goes as soon as the card is confirmed, before the server has answered.
        EXPECT_EQ(ids(*list), (std::vector<long long> { 1, 3 }));
        // Pulling the table down starts the reload while the deletion is still under way.
        list->table()->dragBy({ 0, 160 });
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/garden/getNoticeList") + countOf("GET", "notice.do?deleteNotice") == asked + 2; }));
        auto refused = [&] { return std::find(env.toasts.begin(), env.toasts.end(), "无权删除") != env.toasts.end(); };
        // The answer that is not held is in first.
        ASSERT_TRUE(waitFor([&] { return refusalLast ? !list->listPager().isLoading() : refused(); }));
        env.runUntilIdle();
        server.releaseStalls();
        // Waiting for no request in flight, besides the two outcomes, means no late answer can
        // change the rows after they are checked.
        ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading() && refused() && BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
        // The reload already lists notice 2, so the refusal must not insert it a second time. In
        // the other order, the reload must replace the row that was put back.
        EXPECT_EQ(ids(*list), (std::vector<long long> { 1, 2, 3 }));
        // Notices are in the last section whether or not a pending section stands before them.
        // Counting rows there checks the table as well as the array.
        EXPECT_EQ(list->table()->numberOfRowsInSection(list->table()->numberOfSections() - 1), 3);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// The pending section goes once the queue holds no notice task any more.
TEST_F(NoticeListFlowTest, ThePendingSectionGoesWhenTheQueueEmpties)
{
    server.answer("POST", "app/garden/getNoticeList", Answer::envelope(page({ 1 })));
    auto list = openList();
    auto task = queuedNotice();
    // Marked as failed by hand, so the row can be shown without a server answer to noticeAdd.
    task->isFailed = true;
    list->publishInBackgroundTassk();
    EXPECT_EQ(list->table()->numberOfSections(), 2);
    // Deletes straight from the queue, past the list, which still has its pending section until
    // the notification makes it read the queue again.
    VLBackgroundTaskManager::sharedInstance()->deleteTask(task->taskId);
    NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::restartNotification);
    EXPECT_EQ(list->table()->numberOfSections(), 1);
    // Section 0 now holds the published notice, where the pending row was before.
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 1);
}

}
}
