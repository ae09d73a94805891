/*
 * Drives the background task queue against a fake school server and checks the order of the tasks,
 * failure and retry, the restart when the network returns, and the saving of unfinished work
 * between sign-ins. A case scripts the server's answers first, adds tasks, runs the event loop
 * until the expected number of notes has come in, and then compares those notes, the requests
 * received and the queue's contents. Notes read type#id#result, where 0 is success. Stalled
 * answers hold a task in mid-run, which is how the cases look at a queue that is still busy.
 */
#include "core/background/VLBackgroundTaskManager.h"
#include "tests/core/BackgroundTaskFixture.h"

#include "platform/foundation/Reachability.h"

#include <set>

namespace vorlo {
namespace {

using test::BackgroundTaskFixture;
using test::FakeSchoolServer;

class VLBackgroundTaskManagerTest : public BackgroundTaskFixture {
protected:
    // Text alone needs no signing or upload, so such a task goes straight to its homeworkAdd
    // request.
    TaskPtr homework(long id, const std::string& title) { return makeTask(VLBackgroundTask::Homework, id, title, { textItem(title) }); }
    // Titles in order of arrival at the server show which task ran when, and a title that comes
    // twice shows a task that was sent twice.
    std::vector<std::string> addTitles()
    {
        std::vector<std::string> titles;
        for (const auto& post : posts("app/garden/homeworkAdd"))
            titles.push_back(post.json()["title"].get<std::string>());
        return titles;
    }
};

TEST_F(VLBackgroundTaskManagerTest, TasksRunOneAfterAnotherWhateverTheFirstOutcome)
{
    // Scripted answers are used up in order: the first task gets result 1 and fails, the second
    // gets 0 and succeeds.
    server().enqueue("POST", "app/garden/homeworkAdd", FakeSchoolServer::Answer::envelope({ { "result", 1 } }));
    server().enqueue("POST", "app/garden/homeworkAdd", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    m_queue->addTaskToQueue(homework(111111, "first"));
    m_queue->addTaskToQueue(homework(222222, "second"));
    EXPECT_EQ(m_queue->taskArr().size(), 2u);
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(m_taskNotes, (std::vector<std::string> { note(1, 111111, 1), note(1, 222222, 0) }));
    EXPECT_EQ(addTitles(), (std::vector<std::string> { "first", "second" }));
    // The failed one stays, so the queue is not emptied.
    EXPECT_TRUE(m_queue->existUncompletedTask());
    auto pending = m_queue->loadBackgroundTasksByTaskType(VLBackgroundTask::Homework);
    ASSERT_TRUE(pending.has_value());
    ASSERT_EQ(pending->size(), 1u);
    EXPECT_EQ(pending->at(0)->taskId, 111111);
    // A type with nothing pending gives no value rather than an empty list.
    EXPECT_FALSE(m_queue->loadBackgroundTasksByTaskType(VLBackgroundTask::Course).has_value());
}

TEST_F(VLBackgroundTaskManagerTest, SecondTaskWaitsForTheFirstToReport)
{
    // The third argument holds the answer back, so the first task stays in mid-run.
    answerAdd("app/garden/homeworkAdd", 0, true);
    m_queue->addTaskToQueue(homework(111111, "first"));
    m_queue->addTaskToQueue(homework(222222, "second"));
    ASSERT_TRUE(runUntil([&] { return posts("app/garden/homeworkAdd").size() == 1; }));
    // Running until idle gives a wrongly started second task the chance to show itself.
    m_env.runUntilIdle();
    EXPECT_EQ(addTitles(), std::vector<std::string> { "first" });
    // Set before the release, so that the second task's request is answered at once instead of
    // being held as well.
    answerAdd("app/garden/homeworkAdd", 0);
    server().releaseStalls();
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(addTitles(), (std::vector<std::string> { "first", "second" }));
    EXPECT_FALSE(m_queue->existUncompletedTask());
}

TEST_F(VLBackgroundTaskManagerTest, RepeatedIdsAreDrawnAgain)
{
    // Held answers keep the tasks in the queue, so their ids are still taken when the next one is
    // added.
    answerAdd("app/garden/homeworkAdd", 0, true);
    auto first = homework(123456, "a");
    auto second = homework(123456, "b");
    auto third = homework(0, "c");
    m_queue->addTaskToQueue(first);
    m_queue->addTaskToQueue(second);
    m_queue->addTaskToQueue(third);
    // The queue writes the new id into the task itself: the first keeps 123456, the second gets
    // another for the duplicate, and the third gets one because 0 is no usable id.
    std::set<long> ids { first->taskId, second->taskId, third->taskId };
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(first->taskId, 123456);
    EXPECT_GT(third->taskId, 0);
}

TEST_F(VLBackgroundTaskManagerTest, RetrySucceedsWithoutStartingAnotherTask)
{
    server().enqueue("POST", "app/garden/noticeAdd", FakeSchoolServer::Answer::envelope({ { "result", 1 } }));
    server().enqueue("POST", "app/garden/noticeAdd", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Notice, 345678, "n", { textItem("x") }));
    ASSERT_TRUE(runUntilNotes(1));
    m_queue->retryTask(345678);
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(m_taskNotes.back(), "0#345678#0");
    EXPECT_EQ(m_toasts, std::vector<std::string> { "发布成功" });
    // A retry does not move the queue on, so the finished task waits for the next addition.
    EXPECT_TRUE(m_queue->existUncompletedTask());
    EXPECT_TRUE(m_queue->taskArr().at(0)->isComplete);
    EXPECT_FALSE(m_queue->loadBackgroundTasksByTaskType(VLBackgroundTask::Notice).has_value());
}

TEST_F(VLBackgroundTaskManagerTest, NetworkReturnRestartsUnfinishedTasks)
{
    answerAdd("app/garden/homeworkAdd", 1);
    m_queue->addTaskToQueue(homework(111111, "a"));
    ASSERT_TRUE(runUntilNotes(1));
    ASSERT_TRUE(m_queue->taskArr().at(0)->isFailed);

    // The network watch as the application delegate sets it up.
    auto& monitor = Reachability::sharedMonitor();
    // Starting out unreachable makes the later change to WiFi the event that restarts the queue,
    // not the start of the monitor.
    monitor.setProbe([] { return ReachabilityStatus::NotReachable; });
    auto queue = m_queue;
    auto token = monitor.addStatusObserver([queue](ReachabilityStatus status) {
        bool reachable = status == ReachabilityStatus::ReachableViaWiFi || status == ReachabilityStatus::ReachableViaWWAN;
        if (reachable && queue->existUncompletedTask())
            queue->restartAllTask();
    });
    monitor.startMonitoring();
    m_env.runUntilIdle();
    EXPECT_EQ(m_restarts, 0);
    // The new answer has to be in place before the status changes, since the restart sends the
    // request again.
    answerAdd("app/garden/homeworkAdd", 0);
    monitor.setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(m_taskNotes.back(), note(1, 111111, 0));
    EXPECT_NE(m_log.find("网络恢复，后台任务自动重新开启"), std::string::npos);
    EXPECT_FALSE(m_queue->existUncompletedTask());
    // The monitor is shared by the process, so its probe and test status are taken back for later
    // cases.
    monitor.stopMonitoring();
    monitor.setTestStatus(std::nullopt);
    monitor.setProbe(nullptr);
}

TEST_F(VLBackgroundTaskManagerTest, NetworkReturnLeavesAnUploadingTaskRunningOnce)
{
    answerAdd("app/garden/homeworkAdd", 1);
    m_queue->addTaskToQueue(homework(111111, "fails"));
    ASSERT_TRUE(runUntilNotes(1));
    answerAdd("app/garden/homeworkAdd", 0);
    // The picture's signing is held, which keeps this second task uploading while the first stands
    // failed.
    scriptSigning({}, 0, true);
    m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 222222, "uploading", { pictureFromFile(writeJpeg("a.jpg")) }));
    // The failed task is first in the queue, so a network return starts it; the uploading one goes on.
    m_queue->restartAllTask();
    EXPECT_EQ(m_restarts, 1);
    EXPECT_FALSE(m_queue->taskArr().at(0)->isFailed);
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(m_taskNotes.back(), note(1, 111111, 0));
    // A release frees only the requests that have arrived: wait for the uploading task's signing.
    ASSERT_TRUE(runUntil([&] { return !signings().empty(); }));
    server().releaseStalls();
    ASSERT_TRUE(runUntilNotes(3));
    EXPECT_EQ(m_taskNotes.back(), note(1, 222222, 0));
    // Extra time for a duplicate run to surface; the titles then show two sends for the failed
    // task and one for the uploading one.
    settle();
    EXPECT_EQ(addTitles(), (std::vector<std::string> { "fails", "fails", "uploading" }));
}

TEST_F(VLBackgroundTaskManagerTest, NetworkReturnWithOnlyCompleteTasksEmptiesTheQueueQuietly)
{
    server().enqueue("POST", "app/garden/homeworkAdd", FakeSchoolServer::Answer::envelope({ { "result", 1 } }));
    server().enqueue("POST", "app/garden/homeworkAdd", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    m_queue->addTaskToQueue(homework(111111, "a"));
    ASSERT_TRUE(runUntilNotes(1));
    // A retried task stays in the queue after it succeeds, which leaves a queue of complete tasks
    // only.
    m_queue->retryTask(111111);
    ASSERT_TRUE(runUntilNotes(2));
    m_queue->restartAllTask();
    EXPECT_FALSE(m_queue->existUncompletedTask());
    EXPECT_EQ(m_restarts, 0);
}

TEST_F(VLBackgroundTaskManagerTest, SaveWritesUnfinishedTasksAndTheirPicturesForTheNextSignIn)
{
    stallSigning();
    auto notice = makeTask(VLBackgroundTask::Notice, 100001, "n", { textItem("x"), pictureInView() });
    notice->isSendToInformation = true;
    notice->informationImage = test::testPicture(50, 50);
    auto work = makeTask(VLBackgroundTask::Homework, 100002, "h", { pictureFromFile(writeJpeg("src.jpg")) });
    m_queue->addTaskToQueue(notice);
    m_queue->addTaskToQueue(work);
    // Saving also stops the runs and empties the queue, so no task is left in memory for the next
    // user.
    m_queue->saveBackgroundTasksToSandbox();
    EXPECT_FALSE(m_queue->existUncompletedTask());
    Json saved = savedQueue(1234, 0);
    ASSERT_TRUE(saved.is_array());
    ASSERT_EQ(saved.size(), 2u);
    std::set<std::string> files { saved[0]["contentArr"][1]["fileName"], saved[0]["informationImagePath"],
        saved[1]["contentArr"][0]["fileName"] };
    EXPECT_EQ(files.size(), 3u);
    for (const auto& file : files) {
        EXPECT_TRUE(VLBackgroundTask::isQueueCacheFile(file)) << file;
        EXPECT_TRUE(Sandbox::fileExists(file)) << file;
    }
    // A picture that came from a file is copied byte for byte, not encoded again.
    EXPECT_EQ(Sandbox::readFile(saved[1]["contentArr"][0]["fileName"].get<std::string>()), Sandbox::readFile(Sandbox::documents() / "src.jpg"));

    // The stopped runs' late answers change nothing; the next sign-in sends both.
    scriptSigning();
    answerAdd("app/garden/noticeAdd", 0);
    answerAdd("app/garden/homeworkAdd", 0);
    server().releaseStalls();
    // A fresh manager stands in for the next sign-in; loading starts the tasks without a further
    // call.
    auto next = VLBackgroundTaskManager::create();
    next->loadBackgroundTasksFromSandbox();
    ASSERT_EQ(next->taskArr().size(), 2u);
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(m_taskNotes, (std::vector<std::string> { note(0, 100001, 0), note(1, 100002, 0) }));
    EXPECT_FALSE(next->existUncompletedTask());
    EXPECT_FALSE(Sandbox::fileExists(VLBackgroundTaskManager::cacheTaskLocalPath()));
    for (const auto& file : files)
        EXPECT_FALSE(Sandbox::fileExists(file)) << file;
    // One request only: the stopped run, whose signing answer was released above, did not go on to
    // post as well.
    EXPECT_EQ(posts("app/garden/noticeAdd").size(), 1u);
}

TEST_F(VLBackgroundTaskManagerTest, EmptyQueueSavesAnEmptyList)
{
    answerAdd("app/garden/homeworkAdd", 1);
    m_queue->addTaskToQueue(homework(111111, "a"));
    ASSERT_TRUE(runUntilNotes(1));
    m_queue->deleteTask(111111);
    // Deleting an id that is not in the queue does nothing.
    m_queue->deleteTask(999999);
    m_queue->saveBackgroundTasksToSandbox();
    EXPECT_EQ(savedQueue(1234, 0), Json::array());
}

TEST_F(VLBackgroundTaskManagerTest, QueuesAreKeptPerUserAndType)
{
    // User id and user type are joined into the name, 87 and 1 giving 871, so one account's two
    // roles do not overwrite each other's list.
    EXPECT_EQ(VLBackgroundTaskManager::cacheTaskLocalPath({ 87, 1 }).filename(), "backgroundTask871.plist");
    EXPECT_EQ(VLBackgroundTaskManager::cacheTaskLocalPath({ 87, 0 }).filename(), "backgroundTask870.plist");
    stallSigning();
    test::signIn(87, 0);
    m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 100001, "parent", { pictureInView() }));
    m_queue->saveBackgroundTasksToSandbox();
    test::signIn(87, 1);
    m_queue->loadBackgroundTasksFromSandbox();
    m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 100002, "teacher", { pictureInView() }));
    m_queue->saveBackgroundTasksToSandbox();
    std::string parentFile = savedQueue(87, 0)[0]["contentArr"][0]["fileName"];
    std::string teacherFile = savedQueue(87, 1)[0]["contentArr"][0]["fileName"];
    // The signed-in user is still the one of type 1, so loading and removing touch that list and
    // its picture alone.
    m_queue->loadBackgroundTasksFromSandbox();
    m_queue->removeAllTasks();
    EXPECT_FALSE(Sandbox::fileExists(VLBackgroundTaskManager::cacheTaskLocalPath({ 87, 1 })));
    EXPECT_FALSE(Sandbox::fileExists(teacherFile));
    EXPECT_TRUE(Sandbox::fileExists(parentFile));
    EXPECT_EQ(savedQueue(87, 0).size(), 1u);
}

TEST_F(VLBackgroundTaskManagerTest, DeletingRemovesOnlyTheQueuesOwnCacheFiles)
{
    auto folder = VLBackgroundTask::cacheFolder();
    ASSERT_TRUE(Sandbox::createDirectory(folder));
    // Of the four paths, this one alone meets both conditions for removal: it lies in the cache
    // folder and has the prefix and number form of the queue's names.
    auto own = folder / "homework123456.jpg";
    auto foreignName = folder / "precious.jpg";
    auto outside = Sandbox::documents() / "homework654321.jpg";
    // Starts with the cache folder's text but resolves to its parent, so comparing path prefixes
    // would not be enough.
    auto sneaky = folder.string() + "/../homework111111.jpg";
    for (const auto& path : { own, foreignName, outside, std::filesystem::path(Sandbox::documents() / "homework111111.jpg") })
        ASSERT_TRUE(Sandbox::writeFile(path, "not a picture"));
    Json items = Json::array();
    for (const std::string& name : { own.string(), foreignName.string(), outside.string(), sneaky })
        items.push_back({ { "dataType", 1 }, { "content", "" }, { "fileName", name }, { "uploadSuccess", false }, { "thumbnailOssUrl", "" } });
    Json list = Json::array({ { { "taskId", 424242 }, { "taskType", 1 }, { "contentArr", items } } });
    ASSERT_TRUE(PropertyList::write(list, VLBackgroundTaskManager::cacheTaskLocalPath()));
    m_queue->loadBackgroundTasksFromSandbox();
    ASSERT_TRUE(runUntilNotes(1)); // the first picture does not read: failed
    m_queue->deleteTask(424242);
    EXPECT_FALSE(Sandbox::fileExists(own));
    EXPECT_TRUE(Sandbox::fileExists(foreignName));
    EXPECT_TRUE(Sandbox::fileExists(outside));
    EXPECT_TRUE(Sandbox::fileExists(Sandbox::documents() / "homework111111.jpg"));
}

}
}
