// The saved queue across processes: a queue saved by one process is loaded by another, and a
// process killed at any moment while it saves leaves the old or the new queue, never a torn one.
#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/HttpRequestData.h"
#include "tests/core/BackgroundTaskFixture.h"

#include "platform/foundation/Random.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlo {
namespace {

using test::BackgroundTaskFixture;

// The child's own requests go nowhere: it never runs its loop to hear them.
void prepareChild()
{
    // The address must be in the environment before the settings are reloaded, or the child would
    // keep the one inherited from its parent.
    setenv("VORLO_BASE_URL", "http://127.0.0.1:9/", 1);
    Settings::reload();
    test::signIn(1234, 0);
}

// Ends the child with SIGKILL after `micros` microseconds, wherever it is.
void killSelfAfter(long micros)
{
    // The handler raises SIGKILL itself so that the parent sees that signal in the exit status. An
    // unhandled SIGALRM would also end the child, but with a different signal.
    std::signal(SIGALRM, [](int) { kill(getpid(), SIGKILL); });
    itimerval timer {};
    // The microsecond field must stay below one million, hence the split: 1,234,567 becomes 1
    // second and 234,567 microseconds. The interval stays zero, so the timer fires once. A delay
    // of zero would leave it disarmed.
    timer.it_value.tv_sec = micros / 1'000'000;
    timer.it_value.tv_usec = micros % 1'000'000;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

// Collects the child and returns its raw status for the WIF macros. A wait interrupted by a signal
// is repeated, as otherwise the status would still be zero and read as a clean exit.
int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

// The title and the text are both derived from the id, so a reader of the saved queue can
// recompute what a task must contain.
std::shared_ptr<VLBackgroundTask> textHomework(long id)
{
    auto task = VLBackgroundTask::create();
    task->taskType = VLBackgroundTask::Homework;
    task->taskId = id;
    task->taskTitle = "task " + std::to_string(id);
    auto item = std::make_shared<VLBackgroundTaskData>();
    item->content = "text of " + std::to_string(id);
    task->contentArr.push_back(item);
    return task;
}

TEST(BackgroundTaskProcessTest, QueueSavedByOneProcessIsPublishedByTheNext)
{
    test::TestEnvironment env;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        killSelfAfter(20'000'000); // a safety net: the child never hangs the test
        prepareChild();
        auto queue = VLBackgroundTaskManager::create();
        auto notice = VLBackgroundTask::create();
        notice->taskType = VLBackgroundTask::Notice;
        notice->taskId = 777001;
        notice->taskTitle = "from the first process";
        auto picture = std::make_shared<VLBackgroundTaskData>();
        picture->dataType = VLBackgroundTaskData::Picture;
        picture->picture = std::make_shared<ImageView>(test::testPicture(30, 20));
        notice->contentArr.push_back(picture);
        queue->addTaskToQueue(notice);
        queue->addTaskToQueue(textHomework(777002));
        queue->saveBackgroundTasksToSandbox();
        // Leaves without running destructors or exit handlers. The child is a copy of the test
        // process and must not tear down the environment or go on into the parent's checks.
        _exit(0);
    }
    int status = waitFor(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto& server = test::uploadServer();
    server.clearScripts();
    server.clearRequests();
    std::string base = server.baseUrl();
    // Answers signing by mapping every requested name to an upload address on this same server, so
    // the PUT that follows can be observed here.
    server.respond("POST", "member.do?ossUrl", [base](const test::FakeSchoolServer::Request& request) {
        Json urls = Json::object();
        Json body = request.json();
        for (const auto& key : body["keys"])
            urls[key["name"].get<std::string>()] = base + "oss?name=" + percentEncode(key["name"].get<std::string>());
        return test::FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
    });
    server.answer("PUT", "oss", test::FakeSchoolServer::Answer::text("", "text/plain", 200));
    server.answer("POST", "app/garden/noticeAdd", test::FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    server.answer("POST", "app/garden/homeworkAdd", test::FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    std::vector<std::string> notes;
    auto token = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification,
        [&](const Notification& note) { notes.push_back(note.object.get<std::string>()); });
    // The same user as in the child, signed in before loading, because the saved queue belongs to
    // a user id and type.
    test::signIn(1234, 0);
    auto queue = VLBackgroundTaskManager::create();
    queue->loadBackgroundTasksFromSandbox();
    ASSERT_EQ(queue->taskArr().size(), 2u);
    // Taken before the loop runs, while the task is still queued. The picture was only in an image
    // view in the first process, so saving must have turned it into a file with a name.
    std::string cached = queue->taskArr()[0]->contentArr[0]->fileName;
    EXPECT_TRUE(VLBackgroundTask::isQueueCacheFile(cached));
    ASSERT_TRUE(env.runUntil([&] { return notes.size() == 2; }, seconds(20)));
    // The notes come in the order the tasks were added: the notice of type 0, then the homework of
    // type 1, both with outcome 0.
    EXPECT_EQ(notes, (std::vector<std::string> { "0#777001#0", "1#777002#0" }));
    auto puts = server.requestsTo("PUT", "oss");
    // Only the notice has a picture, so the text homework must not cause an upload.
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].body.substr(0, 2), "\xFF\xD8"); // the cached JPEG
    EXPECT_EQ(server.requestsTo("POST", "app/garden/homeworkAdd").at(0).json()["content"], "text of 777002");
    // Once the task is published, its cached picture must be gone from the sandbox.
    EXPECT_FALSE(Sandbox::fileExists(cached));
    UserInfo::clearUserInfo();
}

TEST(BackgroundTaskProcessTest, KilledWhileSavingLeavesTheOldOrTheNewQueue)
{
    test::TestEnvironment env;
    test::signIn(1234, 0);
    auto path = VLBackgroundTaskManager::cacheTaskLocalPath();
    Json list = Json::array();
    for (long id = 100001; id <= 100003; ++id)
        list.push_back(VLBackgroundTask::convertTaskDataToDictionary(*textHomework(id)));
    // A known queue of three tasks is on disk before the first kill, so even a child that dies
    // before saving leaves something to compare.
    ASSERT_TRUE(PropertyList::write(list, path));
    const std::size_t initial = list.size();

    // 40 rounds of kills at random points; should a loaded machine let no child finish a save in
    // them, further rounds allow each child a longer life, up to one generous deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    long longest = 200'000;
    for (int round = 0; round < 40 || (list.size() == initial && std::chrono::steady_clock::now() < deadline); ++round) {
        // After round 39 the limit doubles each time up to the cap: 400,000, 800,000, 1,600,000,
        // 3,200,000 and then 5,000,000 microseconds.
        if (round >= 40)
            longest = std::min(longest * 2, 5'000'000L);
        long delay = static_cast<long>(Random::uniform(1'000, longest));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            prepareChild();
            // The first request parameters make the device identifier; the clock starts after.
            HttpRequestData warmUp;
            killSelfAfter(delay);
            // There is no way out of this loop but the kill. Ids start at 200000 in round 0 and
            // 201000 in round 1, apart from the initial 100001 to 100003 and, below a thousand
            // saves a round, from each other.
            for (long next = 200000 + round * 1000;; ++next) {
                // A new manager each time makes every pass a full load, add and save, so the file
                // grows by one task per completed pass.
                auto queue = VLBackgroundTaskManager::create();
                queue->loadBackgroundTasksFromSandbox();
                queue->addTaskToQueue(textHomework(next));
                queue->saveBackgroundTasksToSandbox();
            }
        }
        int status = waitFor(child);
        // Any other ending, such as a crash or a normal exit, means the child failed by itself and
        // the round proves nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        auto reloaded = PropertyList::read(path);
        ASSERT_TRUE(reloaded && reloaded->is_array()) << "round " << round << ": the saved queue does not read";
        ASSERT_GE(reloaded->size(), list.size()) << "round " << round << ": tasks were lost";
        // Tasks are only appended, so the previous queue must be an unchanged beginning of the new
        // one, in the same order.
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_EQ((*reloaded)[i], list[i]) << "round " << round << ", task " << i;
        // Checks the new entries as well: each must convert back to a task whose single text
        // matches its own id, which a half-written entry would not.
        for (const auto& entry : *reloaded) {
            auto task = VLBackgroundTask::convertDictionaryToTaskData(entry);
            ASSERT_GT(task->taskId, 0);
            ASSERT_EQ(task->contentArr.size(), 1u);
            ASSERT_EQ(task->contentArr[0]->content, "text of " + std::to_string(task->taskId));
        }
        // The next round builds on whatever this child left, so a task that was saved once must
        // survive all later kills.
        list = *reloaded;
    }
    // The children did save, so the kills fell among real writes.
    EXPECT_GT(list.size(), initial);
    UserInfo::clearUserInfo();
}

}
}
