// The modify form: what a changed homework or answer sends, directly or as a queued task whose kept
// pictures are not uploaded again, and a failed pending answer changed and sent once.
#include "tests/notices/homework/HomeworkFixture.h"

#include "core/background/VLBackgroundTaskManager.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/CollectionView.h"
#include "tests/support/Drawings.h"

namespace vorlo::test {
namespace {

// Opens the modify form on a record, changes it, and checks what is sent and which way it goes. A
// text change, even with a kept video, is posted directly, while kept pictures or new media turn
// the change into a queued task that lists kept pictures as already uploaded. A record made from a
// failed queued answer also carries that task's id, so sending replaces the old task and does not
// add a second one. The opener counts which way was taken, and the server's answers are held
// wherever a queued task has to be read before it finishes.
class HomeworkModifyTest : public HomeworkFixture {
protected:
    std::shared_ptr<VLHomeworkModifyViewController> openForm(const Json& record)
    {
        // The navigation is set up once, so a test that opens several forms pushes them all on the
        // same stack.
        if (!navigation)
            show(std::make_shared<ViewController>());
        ScreenArgs args(Json { { "obj", record } });
        args.setOpener<PublishRefreshDelegate>(opener);
        auto form = std::dynamic_pointer_cast<VLHomeworkModifyViewController>(AppSeams::shared().screens.make("VLHomeworkModifyViewController", args));
        EXPECT_TRUE(form);
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        return form;
    }
    void send(VLMediaFormViewController& form)
    {
        form.rightBtn()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
    }
    static std::vector<std::string> itemNames(const VLBackgroundTask& task)
    {
        std::vector<std::string> names;
        // A picture not yet uploaded has no server path to compare and shows as "(new)". The other
        // items give their content, which is the text or the path of a kept picture.
        for (const auto& item : task.contentArr)
            names.push_back(item->dataType == VLBackgroundTaskData::Picture && !item->uploadSuccess ? "(new)" : item->content);
        return names;
    }

    // An answer task of homework 702 (feedback 90) with the text and then `items`.
    static std::shared_ptr<VLBackgroundTask> answerTask(long taskId, const std::string& text,
        std::vector<std::shared_ptr<VLBackgroundTaskData>> items = {})
    {
        auto task = VLBackgroundTask::create();
        task->taskType = VLBackgroundTask::Feedback;
        task->taskId = taskId;
        task->homeworkId = 702;
        task->feedbackId = 90;
        task->babyId = 808;
        auto content = std::make_shared<VLBackgroundTaskData>();
        content->content = text;
        // The text has to be the first item, with the media after it, as in tasks the forms make
        // themselves.
        task->contentArr = { content };
        task->contentArr.insert(task->contentArr.end(), items.begin(), items.end());
        return task;
    }
    static std::shared_ptr<VLBackgroundTaskData> pictureItem(const std::filesystem::path& file)
    {
        auto photo = std::make_shared<VLBackgroundTaskData>();
        photo->dataType = VLBackgroundTaskData::Picture;
        // Only the path is stored here; the file need not exist, which one test uses for a picture
        // that cannot be read.
        photo->asset = file;
        return photo;
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(HomeworkModifyTest, ChangesWithoutKeptPicturesOrNewMediaArePostedDirectly)
{
    // expected names the keys that must match; other keys are allowed, apart from the media and
    // title keys checked at the end of the loop.
    struct Case {
        const char* name;
        bool teacher;
        Json record;
        std::string content;
        const char* path;
        Json expected;
        std::vector<std::string> toasts;
    };
    // The kept video goes back under url although the record calls it urls, and a homework without
    // a title sends an empty one. An answer record that has only feedbackId 55 uses 55 for
    // homeworkId as well.
    const std::vector<Case> cases {
        { "homework text", true, { { "id", 31 }, { "classId", 6 }, { "title", "旧标题" }, { "content", "旧内容" } }, "新内容", "app/garden/homeworkAdd",
            { { "title", "旧标题" }, { "content", "新内容" }, { "classId", 6 }, { "homeworkId", 31 } }, { "作业发布后不能删除,只能修改" } },
        { "homework with a kept video", true,
            { { "id", 32 }, { "classId", 6 }, { "content", "视频" }, { "urls", "/homeworkv3/v.mp4" }, { "videoLogoUrl", "/homeworkv3/v.jpg" } }, "新视频说明",
            "app/garden/homeworkAdd",
            { { "title", "" }, { "content", "新视频说明" }, { "classId", 6 }, { "homeworkId", 32 }, { "photoType", 1 }, { "videoLogoUrl", "/homeworkv3/v.jpg" },
                { "url", "/homeworkv3/v.mp4" } },
            { "作业发布后不能删除,只能修改" } },
        { "answer with only a feedback id", false, { { "feedbackId", 55 }, { "content", "旧答案" } }, "新答案", "app/garden/homeworkCommit",
            { { "content", "新答案" }, { "homeworkId", 55 }, { "feedbackId", 55 }, { "babyId", 808 }, { "userId", 3003 } }, { "发布成功" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.teacher)
            signInTeacher(kHomeworkRights);
        else
            signInParent();
        UserInfo::sharedUserInfo()->babyId = 808;
        // Emptied for each case, so that request 0 below belongs to this one; the opener's
        // counters start again for the same reason.
        server.clearRequests();
        *opener = Opener();
        auto form = openForm(c.record);
        EXPECT_EQ(form->isAnswer(), !c.teacher);
        EXPECT_EQ(form->textViewContent->text(), c.record["content"]);
        form->textViewContent->setText(c.content);
        env.toasts.clear();
        send(*form);
        // direct rises once the server has accepted the change; background staying 0 shows that
        // the queue was not used.
        ASSERT_TRUE(waitFor([&] { return opener->direct == 1; }));
        EXPECT_EQ(opener->background, 0);
        EXPECT_EQ(env.toasts, c.toasts);
        EXPECT_NE(top<VLHomeworkModifyViewController>(), form);
        Json body = server.requestsTo("POST", c.path).at(0).json();
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(body[key], value) << key;
        // The common parameters carry the session's class; no other key of the record goes along.
        for (const char* absent : { "photoType", "title", "videoLogoUrl", "url" }) {
            // Keys the case expects were compared above; the rest of these four must be missing
            // altogether, not merely empty.
            if (!c.expected.contains(absent)) {
                EXPECT_FALSE(body.contains(absent)) << absent;
            }
        }
        EXPECT_TRUE(body.contains("imei"));
    }
}

TEST_F(HomeworkModifyTest, KeptPicturesTravelAsUploadedItemsOfAQueuedTask)
{
    auto form = openForm({ { "id", 33 }, { "classId", 6 }, { "title", "画画" }, { "content", "旧" }, { "urls", "/homeworkv3/a.jpg,/homeworkv3/b.jpg" },
        { "thumbnailUrl", "/homeworkv3/as.jpg,/homeworkv3/bs.jpg" } });
    // Two kept pictures and the cell for adding.
    EXPECT_EQ(form->photoList.lock()->numberOfItemsInSection(0), 3);
    ViewRenderer::writePng(*window, test::drawingPath("hwpub/modify-form.png"), 2);
    form->textViewContent->setText("只改文字");
    // Nothing is uploaded, so the queue posts at once: its answer waits until the task is read.
    m_store->holdAdd = true;
    send(*form);
    EXPECT_EQ(opener->background, 1);
    EXPECT_NE(top<VLHomeworkModifyViewController>(), form);
    // The copies in this vector keep the task readable after the queue has let it go.
    auto tasks = queued(VLBackgroundTask::Homework);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->homeworkId, 33);
    EXPECT_EQ(tasks[0]->recieveClassId, 6);
    // The text leads and the kept pictures follow in the record's order. Thumbnails are paired by
    // position, so the second picture, b.jpg, carries bs.jpg.
    EXPECT_EQ(itemNames(*tasks[0]), (std::vector<std::string> { "只改文字", "/homeworkv3/a.jpg", "/homeworkv3/b.jpg" }));
    EXPECT_EQ(tasks[0]->contentArr[2]->thumbnailOssUrl, "/homeworkv3/bs.jpg");
    EXPECT_TRUE(tasks[0]->contentArr[1]->uploadSuccess);
    ASSERT_TRUE(waitForRequests("POST", "app/garden/homeworkAdd", 1));
    m_store->holdAdd = false;
    server.releaseStalls();
    // The task leaves the queue only after its post was answered, so an empty queue means that the
    // body below was accepted.
    ASSERT_TRUE(waitFor([&] { return queued(VLBackgroundTask::Homework).empty(); }));
    Json body = server.requestsTo("POST", "app/garden/homeworkAdd").at(0).json();
    EXPECT_EQ(body["url"], "/homeworkv3/a.jpg,/homeworkv3/b.jpg");
    EXPECT_EQ(body["thumbnailUrl"], "/homeworkv3/as.jpg,/homeworkv3/bs.jpg");
    EXPECT_EQ(body["homeworkId"], 33);
    EXPECT_EQ(body["classId"], 6);
    EXPECT_EQ(body["content"], "只改文字");
    // Neither an upload nor a request for storage may happen when all pictures are kept.
    EXPECT_EQ(countOf("PUT", "oss"), 0u);
    EXPECT_EQ(countOf("POST", "member.do?ossUrl"), 0u);
}

TEST_F(HomeworkModifyTest, ADeletedKeptPictureLeavesAndANewOneComesAfterTheKeptOnes)
{
    auto form = openForm({ { "id", 34 }, { "classId", 6 }, { "content", "旧" }, { "urls", "/h/a.jpg,/h/b.jpg,/h/c.jpg" },
        { "thumbnailUrl", "/h/as.jpg,/h/bs.jpg,/h/cs.jpg" } });
    auto grid = form->photoList.lock();
    auto second = gridCell(*grid, 1);
    ASSERT_TRUE(second);
    // Deleting cell 1 has to remove entry 1 from both lists. If only the picture left, c.jpg would
    // be paired with bs.jpg from then on.
    second->deleBtn.lock()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(form->changePhotoArr, (std::vector<std::string> { "/h/a.jpg", "/h/c.jpg" }));
    EXPECT_EQ(form->changeThumbnailUrlArr, (std::vector<std::string> { "/h/as.jpg", "/h/cs.jpg" }));
    form->selectComplete(std::vector<PickedPhoto> { cameraFile(50, 40) }, SelectPhotoPopDelegrate::resultCamera);
    // Two kept pictures, one new one and the cell for adding.
    EXPECT_EQ(grid->numberOfItemsInSection(0), 4);
    // Keeps the new picture from being uploaded, so it still reads as "(new)" when the task is
    // examined.
    m_store->holdSigning = true;
    send(*form);
    auto tasks = queued(VLBackgroundTask::Homework);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(itemNames(*tasks[0]), (std::vector<std::string> { "旧", "/h/a.jpg", "/h/c.jpg", "(new)" }));
    ASSERT_TRUE(tasks[0]->firstImageShowInList) << "the new picture's";
    m_store->holdSigning = false;
    server.releaseStalls();
    // The homework is posted after its uploads, so once this request is there the list of PUTs is
    // complete.
    ASSERT_TRUE(waitForRequests("POST", "app/garden/homeworkAdd", 1));
    Json body = server.requestsTo("POST", "app/garden/homeworkAdd").at(0).json();
    auto names = putNames();
    ASSERT_EQ(names.size(), 2u) << "only the new picture and its thumbnail";
    // The kept paths come first and the uploaded one is appended. The thumbnail was PUT before the
    // picture, hence name 0 for thumbnailUrl and name 1 for url.
    EXPECT_EQ(body["url"], "/h/a.jpg,/h/c.jpg," + names[1]);
    EXPECT_EQ(body["thumbnailUrl"], "/h/as.jpg,/h/cs.jpg," + names[0]);
}

TEST_F(HomeworkModifyTest, AnAnswerEmptiedOfTextWithANewVideoIsQueuedWithItsFeedbackId)
{
    signInParent();
    UserInfo::sharedUserInfo()->babyId = 808;
    auto form = openForm({ { "id", 702 }, { "feedbackId", 90 }, { "content", "旧答案" } });
    // Empty text without media is refused and the form stays; with the video added below, the same
    // empty text is accepted.
    form->textViewContent->setText("");
    send(*form);
    EXPECT_TRUE(toasted("请输入内容"));
    const auto video = recordedVideo();
    form->didFinishRecorde(video, "answer.mp4", 12);
    m_store->holdSigning = true;
    send(*form);
    auto tasks = queued(VLBackgroundTask::Feedback);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->feedbackId, 90);
    EXPECT_EQ(tasks[0]->homeworkId, 702);
    EXPECT_EQ(tasks[0]->babyId, 808);
    ASSERT_EQ(tasks[0]->contentArr.size(), 2u);
    // The text item is kept even when empty, so the media still begins at index 1.
    EXPECT_EQ(tasks[0]->contentArr[0]->content, "");
    EXPECT_EQ(tasks[0]->contentArr[1]->fileName, video.string());
    EXPECT_EQ(opener->background, 1);
}

TEST_F(HomeworkModifyTest, AFailedPendingAnswerShowsItsContentAndIsReplacedNotSentTwice)
{
    signInParent();
    UserInfo::sharedUserInfo()->babyId = 808;
    // An answer task whose storage is refused: it fails with its picture not uploaded.
    m_store->failSigning = true;
    auto task = answerTask(4242, "旧答案", { pictureItem(cameraFile(60, 40)) });
    std::vector<std::string> reports;
    // The callback writes to reports by reference; the token is declared after the vector and so
    // is destroyed first.
    auto token = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification,
        [&](const Notification& n) { reports.push_back(json::description(n.object)); });
    VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
    ASSERT_TRUE(waitFor([&] { return task->isFailed; }));

    // The dictionary made from the task serves as the form's record; the pending task id checked
    // below comes from it.
    auto form = openForm(VLBackgroundTask::convertTaskDataToDictionary(*task));
    EXPECT_TRUE(form->isAnswer());
    EXPECT_EQ(form->pendingTaskId(), 4242);
    EXPECT_EQ(form->textViewContent->text(), "旧答案");
    // The picture never reached the server, so it returns as a local photo to be uploaded and not
    // as a kept path.
    ASSERT_EQ(form->photoArr.size(), 1u);
    EXPECT_EQ(form->photoList.lock()->numberOfItemsInSection(0), 2);
    ViewRenderer::writePng(*window, test::drawingPath("hwpub/modify-failed-answer.png"), 2);
    // Storage works again but is held at once, so that the replacement stays in the queue while it
    // is examined.
    m_store->failSigning = false;
    m_store->holdSigning = true;
    form->textViewContent->setText("新答案");
    send(*form);
    auto tasks = queued(VLBackgroundTask::Feedback);
    ASSERT_EQ(tasks.size(), 1u) << "the failed task is gone";
    EXPECT_NE(tasks[0], task);
    EXPECT_EQ(tasks[0]->feedbackId, 90);
    EXPECT_EQ(tasks[0]->homeworkId, 702);
    EXPECT_EQ(itemNames(*tasks[0]), (std::vector<std::string> { "新答案", "(new)" }));
    const std::string id = std::to_string(tasks[0]->taskId);
    m_store->holdSigning = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return std::find(reports.begin(), reports.end(), "4#" + id + "#0") != reports.end(); }));
    // One commit in total: the old task posted nothing, and the replacement posted once.
    ASSERT_EQ(countOf("POST", "app/garden/homeworkCommit"), 1u);
    Json body = server.requestsTo("POST", "app/garden/homeworkCommit").at(0).json();
    EXPECT_EQ(body["content"], "新答案");
    EXPECT_EQ(body["feedbackId"], 90);
    EXPECT_TRUE(hasPrefix(body.value("url", ""), "/homeworkv3/image")) << body;
    EXPECT_TRUE(queued(VLBackgroundTask::Feedback).empty());
    // Retrying the old task's id does nothing: it is no longer in the queue.
    VLBackgroundTaskManager::sharedInstance()->retryTask(4242);
    env.runUntilIdle();
    EXPECT_TRUE(queued(VLBackgroundTask::Feedback).empty());
}

// A failed pending answer changed and sent directly stays queued until the server takes the
// change: refused, or its connection lost, and then back, the answer is still there to send.
TEST_F(HomeworkModifyTest, APendingAnswerStaysQueuedUntilItsDirectChangeIsAccepted)
{
    signInParent();
    Answer lost = Answer::text("", "application/json");
    // The connection breaks without an answer, so the form cannot know that the change was taken,
    // and the task has to stay.
    lost.dropConnection = true;
    struct Case {
        const char* what;
        Answer answer;
        bool kept;
    };
    const std::vector<Case> cases { { "refused", Answer::envelope({ { "result", 1 }, { "failInfo", "提交失败" } }), true }, { "lost", lost, true },
        { "accepted", Answer::envelope({ { "result", 0 } }), false } };
    // Raised before each use, so the cases run as 6101, 6102 and 6103 and cannot be mistaken for
    // one another.
    long taskId = 6100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto task = answerTask(++taskId, "旧答案");
        // Marked failed before it is queued. The count below allows one commit per case, and that
        // one has to be the form's.
        task->isFailed = true;
        VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
        server.answer("POST", "app/garden/homeworkCommit", c.answer);
        auto form = openForm(VLBackgroundTask::convertTaskDataToDictionary(*task));
        ASSERT_EQ(form->pendingTaskId(), taskId);
        form->textViewContent->setText("新答案");
        // Requests are not cleared between the cases, so the wait is for one more than before.
        const std::size_t commits = countOf("POST", "app/garden/homeworkCommit");
        send(*form);
        // The request's arrival alone is not enough: the form decides about the old task when the
        // answer is in, which is when it stops running.
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/garden/homeworkCommit") == commits + 1 && !form->isThreadRunning(); }));
        env.runUntilIdle();
        // A refused or lost change leaves the form open and an accepted one closes it; going to
        // the root suits both.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        bool queuedStill = false;
        for (const auto& left : queued(VLBackgroundTask::Feedback))
            queuedStill = queuedStill || left->taskId == taskId;
        EXPECT_EQ(queuedStill, c.kept);
        // The first two cases leave their task in the queue, and it must not reach the next case.
        VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
    }
}

// A pending answer's picture in the queue's cache goes on to the replacement task as the same file,
// which the queue keeps while that task is queued and removes with it; a picture that can no longer
// be read is said, and the form goes on without it.
TEST_F(HomeworkModifyTest, APendingAnswersPicturesGoOnToItsReplacement)
{
    signInParent();
    // Held from the start, so the replacement keeps its picture not uploaded and stays queued
    // until it is deleted.
    m_store->holdSigning = true;
    auto kept = pictureItem(cameraFile(60, 40));
    // The second picture points at a file that does not exist; it is the one counted in the toast
    // below.
    auto task = answerTask(6201, "旧答案", { kept, pictureItem(env.root() / "no-such-picture.jpg") });
    task->savePicturesToSandbox();
    // Copied now, because the replacement is later compared with exactly this path.
    const std::string cached = kept->fileName;
    ASSERT_TRUE(VLBackgroundTask::isQueueCacheFile(cached));
    task->isFailed = true;
    VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);

    auto form = openForm(VLBackgroundTask::convertTaskDataToDictionary(*task));
    EXPECT_TRUE(toasted("有1张图片已无法读取，请重新添加"));
    ASSERT_EQ(form->photoArr.size(), 1u);
    send(*form);
    auto tasks = queued(VLBackgroundTask::Feedback);
    ASSERT_EQ(tasks.size(), 1u) << "the replacement alone";
    EXPECT_NE(tasks[0]->taskId, 6201);
    ASSERT_EQ(tasks[0]->contentArr.size(), 2u);
    // The same path and not a second copy, so removing the old task must not have removed the
    // file.
    EXPECT_EQ(tasks[0]->contentArr[1]->fileName, cached);
    EXPECT_TRUE(std::filesystem::exists(cached)) << "kept while the replacement is queued";
    VLBackgroundTaskManager::sharedInstance()->deleteTask(tasks[0]->taskId);
    EXPECT_FALSE(std::filesystem::exists(cached)) << "removed with it";
    // Lets the held request finish before the test ends; the switch goes off first, so that
    // nothing is held again.
    m_store->holdSigning = false;
    server.releaseStalls();
}

}
}
