// The queue across sign-outs and sign-ins: whose tasks run, and what an answer that comes after a
// logout does.
#include "core/background/VLBackgroundTaskManager.h"
#include "tests/core/BackgroundTaskFixture.h"

namespace vorlo {
namespace {

using test::BackgroundTaskFixture;
using test::FakeSchoolServer;

class BackgroundTaskSessionTest : public BackgroundTaskFixture {
protected:
    // User 1234 publishes a homework whose add request is held by the server, then logs out.
    void logoutWithAddRequestOut(int lateResult = 0)
    {
        // The server takes the request but holds its answer until releaseStalls(), which the tests
        // call after the change of user.
        answerAdd("app/garden/homeworkAdd", lateResult, true);
        m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 313131, "held", { textItem("x") }));
        // The request has to be at the server before the save below, or the tests would cover a
        // task that was still waiting.
        ASSERT_TRUE(runUntil([&] { return posts("app/garden/homeworkAdd").size() == 1; }));
        m_queue->saveBackgroundTasksToSandbox();
        ASSERT_EQ(savedQueue(1234, 0).size(), 1u);
        // A repeated post would now be answered at once, so a second publish shows up in the
        // request counts.
        answerAdd("app/garden/homeworkAdd", 0);
    }
};

TEST_F(BackgroundTaskSessionTest, LateSuccessAfterLogoutLeavesTheOwnersFileAndTellsNobodyElse)
{
    logoutWithAddRequestOut();
    test::signIn(5678, 1);
    m_queue->loadBackgroundTasksFromSandbox();
    server().releaseStalls();
    // User 5678 is signed in by now, so the empty list shows that the answer reached the file of
    // user 1234, type 0.
    ASSERT_TRUE(runUntil([&] { return savedQueue(1234, 0) == Json::array(); }));
    EXPECT_TRUE(m_toasts.empty());
    EXPECT_TRUE(m_taskNotes.empty());

    test::signIn(1234, 0);
    m_queue->loadBackgroundTasksFromSandbox();
    EXPECT_FALSE(m_queue->existUncompletedTask());
    settle();
    EXPECT_EQ(posts("app/garden/homeworkAdd").size(), 1u);
}

TEST_F(BackgroundTaskSessionTest, OwnerBackBeforeTheLateAnswerIsNotPublishedTwice)
{
    logoutWithAddRequestOut();
    test::signIn(1234, 0);
    m_queue->loadBackgroundTasksFromSandbox();
    ASSERT_EQ(m_queue->taskArr().size(), 1u);
    // Gives the reloaded task time to start while its first request is still out.
    m_env.runUntilIdle();
    server().releaseStalls();
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(1, 313131, 0) });
    EXPECT_EQ(m_toasts, std::vector<std::string> { "发布成功" });
    EXPECT_FALSE(m_queue->existUncompletedTask());
    settle();
    EXPECT_EQ(posts("app/garden/homeworkAdd").size(), 1u);
    EXPECT_FALSE(Sandbox::fileExists(VLBackgroundTaskManager::cacheTaskLocalPath()));
}

TEST_F(BackgroundTaskSessionTest, LateFailureAfterLogoutKeepsTheTaskForItsOwner)
{
    logoutWithAddRequestOut(1);
    test::signIn(5678, 1);
    m_queue->loadBackgroundTasksFromSandbox();
    server().releaseStalls();
    // A late failure gives no sign to wait for, so the condition stays false and the full 300 ms
    // pass before the checks.
    m_env.runUntil([] { return false; }, milliseconds(300));
    EXPECT_TRUE(m_taskNotes.empty());
    EXPECT_EQ(savedQueue(1234, 0).size(), 1u);
}

TEST_F(BackgroundTaskSessionTest, LoadingAnotherUsersQueueSavesThePreviousOwnersTasksFirst)
{
    stallSigning();
    m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 414141, "mine", { pictureFromFile(writeJpeg("a.jpg")) }));
    test::signIn(5678, 1);
    // No save is called here: loading has to write the old owner's task out before it replaces the
    // queue.
    m_queue->loadBackgroundTasksFromSandbox();
    EXPECT_FALSE(m_queue->existUncompletedTask());
    Json saved = savedQueue(1234, 0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["taskId"], 414141);
    // From here signing and adding would both be answered, so a task still running for user 1234
    // could reach the server and be counted.
    scriptSigning();
    answerAdd("app/garden/homeworkAdd", 0);
    server().releaseStalls();
    settle();
    EXPECT_TRUE(posts("app/garden/homeworkAdd").empty());
    EXPECT_TRUE(m_taskNotes.empty());
}

TEST_F(BackgroundTaskSessionTest, TaskIsNotPublishedUnderAnotherSignedInUser)
{
    scriptSigning({}, 0, true);
    answerAdd("app/garden/homeworkAdd", 0);
    m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 515151, "mine", { pictureFromFile(writeJpeg("a.jpg")) }));
    ASSERT_TRUE(runUntil([&] { return signings().size() == 1; }));
    // The session changes under the running task without the queue being told.
    test::signIn(5678, 1);
    server().releaseStalls();
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(1, 515151, 1) });
    // The picture's uploads still go through; the changed user stops only the add request, and the
    // note ends in 1 where a published task gives 0.
    EXPECT_EQ(puts().size(), 2u);
    settle();
    EXPECT_TRUE(posts("app/garden/homeworkAdd").empty());
}

}
}
