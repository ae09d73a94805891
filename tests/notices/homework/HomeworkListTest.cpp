// The homework list: day groups per page and the paging time, the end of the list, row titles,
// pending rows of the queue's homework tasks and the queue's reports.
#include "tests/notices/homework/HomeworkFixture.h"

#include "core/network/BaseService.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/Drawings.h"

namespace vorlo::test {
namespace {

// Opens the homework list on stored records and on tasks waiting in the queue, and checks how both
// are merged into day groups, rows and table heights. A pending task becomes a row above today's
// records once the first page has loaded, and reports posted by the queue change or remove that
// row by task id. Pages are asked by date, each from a day before the last record shown, until an
// empty page ends the list. Tasks are queued before the list opens, and waitForList has to follow
// each load before its rows are read.
class HomeworkListTest : public HomeworkFixture {
protected:
    // A homework task of the queue that stays "发送中": its storage request is held by the server.
    std::shared_ptr<VLBackgroundTask> pendingTask(long taskId, const std::string& title)
    {
        Answer held = Answer::envelope({ { "result", 0 }, { "resultInfo", Json::object() } });
        held.stall = true;
        // The held answer has to be in place before the task is queued, as the queue may ask for
        // storage at once.
        server.answer("POST", "member.do?ossUrl", held);
        auto task = VLBackgroundTask::create();
        task->taskType = VLBackgroundTask::Homework;
        task->taskId = taskId;
        task->taskTitle = title;
        // The text item keeps the default dataType, while the photo has to be marked as a picture.
        auto text = std::make_shared<VLBackgroundTaskData>();
        text->content = "内容";
        auto photo = std::make_shared<VLBackgroundTaskData>();
        photo->dataType = VLBackgroundTaskData::Picture;
        photo->asset = std::filesystem::path(cameraFile(40, 30));
        task->contentArr = { text, photo };
        VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
        return task;
    }
    static std::string subtitle(const HomeworkItem& item)
    {
        return item.subTitle->attributedText() ? item.subTitle->attributedText()->string() : item.subTitle->text();
    }
    // Posts the notification by hand, so the list's reaction is tested without the queue itself
    // having changed the task.
    void report(const Json& object) { NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, object); }
};

TEST_F(HomeworkListTest, RecordsOfADayMakeOneGroupPerPageAndTheNextPageStartsADayEarlier)
{
    addRecord("2015-05-12 10:00:00");
    addRecord("2015-05-12 08:00:00");
    addRecord("2015-05-11 17:00:00");
    auto list = openList();
    ASSERT_EQ(list->homeworkData().size(), 2u);
    EXPECT_EQ(list->homeworkData()[0].publishDate, "2015-05-12");
    EXPECT_EQ(list->homeworkData()[0].item.size(), 2u);
    // Only the newest day starts open; the others wait for a tap.
    EXPECT_TRUE(list->homeworkData()[0].isOpen());
    EXPECT_EQ(list->homeworkData()[1].publishDate, "2015-05-11");
    EXPECT_FALSE(list->homeworkData()[1].isOpen());
    EXPECT_EQ(list->homeworkTable()->numberOfRowsInSection(0), 2);
    // An open day with two homeworks takes 260, a closed one 60 whatever it holds.
    EXPECT_EQ(list->homeworkTable()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 260);
    EXPECT_EQ(list->homeworkTable()->rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 60);
    auto first = dayCell(*list, 0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->itemViews().size(), 2u);
    // The height the cell works out for itself has to agree with the row height the table was
    // given.
    EXPECT_EQ(first->cellHeight, 260);
    EXPECT_EQ(subtitle(*first->itemViews()[0]), "已有2位小朋友提交了作业");
    const auto query = server.requestsTo("GET", "homework.do?list").at(0);
    EXPECT_EQ(query.queryValue("classId"), "5");
    EXPECT_EQ(query.queryValue("schoolId"), "3");
    EXPECT_EQ(query.queryValue("userType"), "1");

    // A tap on the closed day opens it; its row opens the detail.
    dayCell(*list, 1)->btnOpen->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(list->homeworkData()[1].isOpen());
    dayCell(*list, 1)->itemViews().at(0)->btn->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    ASSERT_EQ(detailArgs.size(), 1u);
    EXPECT_EQ(detailArgs[0], (Json { { "data", "102" }, { "senderId", kTeacherId }, { "classId", 5 } }));

    // The next page asks from a day before the last record; that page is empty: the end.
    navigation->popViewController(false);
    // Showing the list again loads its first page; that load must end before the footer is asked
    // for the next one.
    waitForList(*list);
    list->footerRefreshing();
    waitForList(*list);
    // The last record is of 2015-05-11 17:00:00, so the next page is asked from 2015-05-10
    // 17:00:00, the same time one day earlier.
    EXPECT_EQ(pagingDates().back(), "2015-05-10 17:00:00");
    EXPECT_TRUE(list->isFinishLoad());
    EXPECT_TRUE(toasted("没有更多数据啦"));
    // Without a footer no further page can be pulled once the end is known.
    EXPECT_FALSE(list->homeworkTable()->footer());
    // Two days and the end row, which is 50 high.
    EXPECT_EQ(list->homeworkTable()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(list->homeworkTable()->rectForRowAtIndexPath(IndexPath::forRow(2, 0)).height(), 50);
    EXPECT_FALSE(list->timeLine());
    ViewRenderer::writePng(*window, test::drawingPath("hwpub/homework-list.png"), 2);
}

TEST_F(HomeworkListTest, AFirstPageWithoutRecordsShowsTheEmptyViewAndTheEndRowWithoutAToast)
{
    auto list = openList();
    EXPECT_TRUE(list->isFinishLoad());
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), list->view());
    // The end row alone, with no day above it.
    EXPECT_EQ(list->homeworkTable()->numberOfRowsInSection(0), 1);
    // The toast belongs to a later page that turns out empty; a first page without records shows
    // the empty view in its place.
    EXPECT_FALSE(toasted("没有更多数据啦"));
}

TEST_F(HomeworkListTest, RowsShowTheTitleCutAfterFifteenCharactersOrTheTeachersLine)
{
    struct Case {
        Json title;
        std::string shown;
    };
    // Fifteen characters stay whole; the sixteenth brings the cut and the dots. An empty or
    // missing title gives way to the teacher's line. The title with the emoji has 14 characters,
    // or 15 UTF-16 units, and stays whole.
    const std::vector<Case> cases { { "一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四五" },
        { "一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五..." }, { "", "王老师发布了新的作业" },
        { nullptr, "王老师发布了新的作业" }, { "😀二三四五六七八九十一二三四", "😀二三四五六七八九十一二三四" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Json record = { { "teacherName", "王" } };
        // A null in the table stands for a record without the key, not for one with a null value.
        if (!c.title.is_null())
            record["title"] = c.title;
        EXPECT_EQ(HomeworkItem::titleOf(record), c.shown);
    }
}

TEST_F(HomeworkListTest, PendingTasksGoOnTopOfTodayOrIntoANewDayAndNotIntoAnEmptyList)
{
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> days;
        std::size_t firstRows;
    };
    const std::string now = today();
    // Today's record shares its group with the pending row, so two rows; with only an older record
    // a new day is made for the task, so one row. Without records no group is made at all,
    // although the task is queued.
    const std::vector<Case> cases { { "today", { now + " 08:00:00", "2015-05-11 10:00:00" }, { now, "2015-05-11" }, 2 },
        { "older", { "2015-05-11 10:00:00" }, { now, "2015-05-11" }, 1 }, { "empty", {}, {}, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The lock covers only the reset; the braces end it before addRecord is called.
            std::lock_guard lock(m_store->mutex);
            m_store->records = Json::array();
        }
        for (const auto& date : c.records)
            addRecord(date);
        // The cases use the same task id, 7, so the previous one has to leave the queue first.
        VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
        pendingTask(7, "春游作业");
        auto list = openList();
        std::vector<std::string> days;
        for (const auto& group : list->homeworkData())
            days.push_back(group.publishDate);
        EXPECT_EQ(days, c.days);
        // There is no first group to look into in the empty case.
        if (c.days.empty())
            continue;
        ASSERT_EQ(list->localTaskArr().size(), 1u);
        const auto& first = list->homeworkData()[0];
        ASSERT_EQ(first.item.size(), c.firstRows);
        // taskOf is null for a server record, so this proves that the task's row stands above the
        // record of the same day.
        ASSERT_TRUE(HomeworkDayGroup::taskOf(first.item[0]));
        EXPECT_EQ(HomeworkDayGroup::taskOf(first.item[0])->taskId, 7);
        auto cell = dayCell(*list, 0);
        EXPECT_EQ(cell->itemViews()[0]->title->text(), "春游作业");
        EXPECT_EQ(subtitle(*cell->itemViews()[0]), "发送中");
        EXPECT_TRUE(cell->itemViews()[0]->reSend->isHidden());
        // The next appearance shows the task once.
        list->viewWillAppear(false);
        waitForList(*list);
        // Counted over the groups together, so a second copy under another day would be noticed
        // too.
        std::size_t shown = 0;
        for (const auto& group : list->homeworkData())
            shown += std::count_if(group.item.begin(), group.item.end(), [](const auto& row) { return HomeworkDayGroup::taskOf(row); });
        EXPECT_EQ(shown, 1u);
    }
}

TEST_F(HomeworkListTest, AFailureReportMarksItsRowAndRetryRetriesTheTaskOfThatRow)
{
    addRecord("2015-05-11 10:00:00");
    // Task 8 is queued first and takes row 0, task 7 takes row 1. Reporting on 7 therefore shows
    // that the row is found by id and not by its place.
    auto other = pendingTask(8, "第一个");
    auto task = pendingTask(7, "第二个");
    auto list = openList();
    ASSERT_EQ(list->localTaskArr().size(), 2u);
    // Reports that are not of a homework task, or not of three fields, change nothing.
    for (const Json& object : { Json("0#7#1"), Json("4#7#1"), Json("2#7#1"), Json("3#7#1"), Json("1#7"), Json("1#7#1#0"), Json(42), Json() }) {
        SCOPED_TRACE(object.dump());
        // The texts all name task 7, which does have a row, so only their type or number of fields
        // can keep them from marking it.
        report(object);
        EXPECT_FALSE(task->isFailed);
    }
    // Type 1 is a homework task, 7 its id, and the last 1 says that it failed.
    report("1#7#1");
    EXPECT_TRUE(task->isFailed);
    EXPECT_FALSE(other->isFailed);
    auto cell = dayCell(*list, 0);
    EXPECT_EQ(subtitle(*cell->itemViews()[1]), "发送失败，重发");
    EXPECT_FALSE(cell->itemViews()[1]->reSend->isHidden());
    EXPECT_TRUE(cell->itemViews()[0]->reSend->isHidden());
    cell->itemViews()[1]->reSend->sendActions(ControlEvent::TouchUpInside);
    // The retry takes effect within the tap: the failed mark goes and the retry mark is set before
    // sendActions returns.
    EXPECT_FALSE(task->isFailed);
    EXPECT_TRUE(task->isRetry);
    EXPECT_FALSE(other->isRetry);
    // The cell is fetched again, because the one held above may no longer be the one the table
    // shows.
    EXPECT_EQ(subtitle(*dayCell(*list, 0)->itemViews()[1]), "发送中");
    // A row still sending retries nothing.
    dayCell(*list, 0)->itemViews()[0]->reSend->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(other->isRetry);
}

TEST_F(HomeworkListTest, ASuccessReportReloadsTheFirstPageWithoutTheFinishedTask)
{
    addRecord("2015-05-11 10:00:00");
    pendingTask(7, "春游作业");
    auto list = openList();
    ASSERT_EQ(list->homeworkData().size(), 2u);
    // Taken before the report, so that exactly one reload can be demanded below.
    const std::size_t pages = pagingDates().size();
    // The queue still lists the task when its success is reported: the row goes all the same.
    report("1#7#0");
    waitForList(*list);
    EXPECT_EQ(pagingDates().size(), pages + 1);
    // Today's group held only the pending task, so it disappears with it and the older day
    // remains.
    ASSERT_EQ(list->homeworkData().size(), 1u);
    EXPECT_EQ(list->homeworkData()[0].publishDate, "2015-05-11");
    EXPECT_TRUE(list->localTaskArr().empty());
}

TEST_F(HomeworkListTest, OnlyATeacherWithTheEditRightGetsThePublishButton)
{
    struct Case {
        const char* name;
        int userType;
        const char* rights;
        bool opens;
    };
    // Both the user type and the right count: a parent who carries the same rights string is still
    // refused.
    for (const Case& c : { Case { "teacher with the right", 1, kHomeworkRights, true }, Case { "teacher without", 1, "sch:homework:view", false },
             Case { "parent", 0, kHomeworkRights, false } }) {
        SCOPED_TRACE(c.name);
        signIn(c.userType == 1 ? kTeacherId : 3003, c.userType, c.rights);
        auto app = AppDelegate::shared();
        // The case that opens the form raises this flag, so it is lowered before each one.
        app->flags().isHomeWork = false;
        auto list = openList();
        list->rightBtn()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
        auto form = top<VLSubmitHomeworkViewController>();
        EXPECT_EQ(static_cast<bool>(form), c.opens);
        EXPECT_EQ(app->flags().isHomeWork, c.opens);
        if (form) {
            EXPECT_FALSE(form->isAnswer());
            EXPECT_EQ(form->selectClassId, 5);
            // The list makes itself the form's delegate, which is how it hears of a publish.
            EXPECT_EQ(form->delegate.lock(), std::static_pointer_cast<PublishRefreshDelegate>(list));
        }
    }
}

}
}

namespace vorlo::test {
namespace {

// Back on the list while its next page is out: the first page is asked at once, and whichever answer
// comes first, the list ends as that first page alone; the later page never shows as the list.
TEST_F(HomeworkListTest, AFirstPageAskedWhileALaterPageIsOutIsTheWholeList)
{
    // Shared with the responder, which may run on another thread and keeps its own reference;
    // hence an atomic behind a shared pointer. 0 holds neither page.
    auto held = std::make_shared<std::atomic<int>>(0); // 1: the first page is held, 2: the later page
    server.respond("GET", "homework.do?list", [held](const FakeSchoolServer::Request& request) {
        // Dates in this form sort as text. The later page is asked from 2015-05-11 10:00:00, a day
        // before the only record, and so falls below the bound; a request without a date would
        // count as the later page too.
        const bool later = request.queryValue("date").value_or("") < "2015-05-12";
        Json record = { { "id", later ? 201 : 101 }, { "publishId", kTeacherId }, { "publishDate", later ? "2015-05-01 09:00:00" : "2015-05-12 10:00:00" },
            { "title", later ? "旧作业" : "新作业" }, { "teacherName", "王" }, { "teacherLogo", "/logo/t.jpg" }, { "submitNum", 1 } };
        Answer answer = Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ record }) } });
        answer.stall = held->load() == (later ? 2 : 1);
        return answer;
    });
    for (const int hold : { 1, 2 }) {
        SCOPED_TRACE(hold == 1 ? "the first page answers last" : "the later page answers last");
        // The opening load must not be held, or the list would never get its first record.
        held->store(0);
        auto list = openList();
        ASSERT_EQ(list->homeworkData().size(), 1u);
        held->store(hold);
        const std::size_t asked = pagingDates().size();
        // The footer sends the later page; pushing and popping a screen makes the list appear
        // again and ask for its first page meanwhile.
        list->homeworkTable()->footer()->beginRefreshing();
        navigation->pushViewController(std::make_shared<ViewController>(), false);
        navigation->popViewController(false);
        ASSERT_TRUE(waitFor([&] { return pagingDates().size() == asked + 2; })) << "the first page goes while the later one is out";
        // One request left in flight means the other page has already been answered, which fixes
        // the order of the two answers before the held one is released.
        ASSERT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() == 1; }));
        env.runUntilIdle();
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading() && BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
        ASSERT_EQ(list->homeworkData().size(), 1u);
        EXPECT_EQ(list->homeworkData()[0].publishDate, "2015-05-12");
        // One day's row: neither the older homework nor an end row has been added.
        EXPECT_EQ(list->homeworkTable()->numberOfRowsInSection(0), 1);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

}
}
