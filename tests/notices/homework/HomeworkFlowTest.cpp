// The homework road: a teacher publishes text only and then with two pictures through the queue; a
// parent answers with a recorded video whose PUT fails and is retried; the forms' checks and the
// answers of their direct requests.
#include "tests/notices/homework/HomeworkFixture.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/CollectionView.h"
#include "tests/support/Drawings.h"

namespace vorlo::test {
namespace {

// Drives the publish and answer forms, the homework list and the background queue together against
// the fixture's server, then compares toasts, screens, queued tasks and posted bodies. Text
// without media leaves the form as a direct request, while pictures or a video become a queued
// task that uploads first and posts afterwards. Tests hold or refuse answers through m_store to
// look at the state in between; such a switch has to be set before the send and cleared before
// releaseStalls(). The queue's notifications are gathered as text in reports, which is how a test
// learns the outcome of a task.
class HomeworkFlowTest : public HomeworkFixture {
protected:
    HomeworkFlowTest()
    {
        m_reports = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification,
            [this](const Notification& notification) { reports.push_back(json::description(notification.object)); });
    }
    // Compares the whole text, so a caller spells out type, task id and outcome: "4#12#1" is
    // answer task 12 failed, "4#12#0" the same task published. Reports are not cleared, so an
    // earlier one still matches.
    bool reported(const std::string& text) const { return std::find(reports.begin(), reports.end(), text) != reports.end(); }

    // Goes through the list's own button, so the form comes with the class and delegate the list
    // gives it. The EXPECT does not stop the test: a list that refuses makes this return null.
    std::shared_ptr<VLSubmitHomeworkViewController> openPublishForm(HomeworkViewController& list)
    {
        list.rightBtn()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
        auto form = top<VLSubmitHomeworkViewController>();
        EXPECT_TRUE(form);
        return form;
    }
    // Builds the form through the screen registry with arguments, as a screen that opens it by
    // name would, and not through an initializer. The class is fixed to 5; the caller keeps the
    // opener to read its counters afterwards.
    std::shared_ptr<VLSubmitHomeworkViewController> openAnswerForm(const std::shared_ptr<PublishRefreshDelegate>& opener, const Json& homeworkId)
    {
        ScreenArgs args(Json { { "homeworkId", homeworkId }, { "classId", 5 } });
        args.setOpener<PublishRefreshDelegate>(opener);
        auto form = std::dynamic_pointer_cast<VLSubmitHomeworkViewController>(AppSeams::shared().screens.make("VLSubmitHomeworkViewController", args));
        EXPECT_TRUE(form);
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        return form;
    }
    static std::string subtitle(const HomeworkItem& item)
    {
        // The label may hold either kind of text; the attributed one wins when both could be read.
        return item.subTitle->attributedText() ? item.subTitle->attributedText()->string() : item.subTitle->text();
    }
    // The form as it shows with the keyboard down.
    void drawForm(VLMediaFormViewController& form, const std::string& path)
    {
        form.tapBegin();
        env.advanceBy(seconds(1));
        // photoList is a weak reference, so the window is still drawn if the grid is gone.
        if (auto grid = form.photoList.lock())
            grid->layoutIfNeeded();
        window->layoutIfNeeded();
        ViewRenderer::writePng(*window, path, 2);
    }
    // Returns once the main loop is idle, which may be before the server has answered. Tests that
    // need the answer follow this with waitFor.
    void send(VLMediaFormViewController& form)
    {
        form.rightBtn()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
    }

    std::vector<std::string> reports;
    // Declared after reports and therefore destroyed before it, so the token goes while the vector
    // its callback fills still exists.
    ObserverToken m_reports;
};

TEST_F(HomeworkFlowTest, ATeacherPublishesAndAParentAnswersWithAVideoWhosePutIsRetried)
{
    // One old record keeps the list from being empty, since an empty list takes no pending rows on
    // top.
    addRecord("2015-05-11 10:00:00");
    auto list = openList();

    // Text only: posted at once, the list reloads its first page, no toast beyond the reminder.
    auto form = openPublishForm(*list);
    // The publish button raises this flag on its way to the form.
    EXPECT_TRUE(AppDelegate::shared()->flags().isHomeWork);
    EXPECT_EQ(form->titleLabel()->text(), "布置作业");
    type(*form->textViewTitle, "背诵古诗");
    type(*form->textViewContent, "背诵《静夜思》");
    drawForm(*form, test::drawingPath("hwpub/publish-form.png"));
    env.toasts.clear();
    // Counted before sending, so the wait below needs a page request made after the publish and is
    // not met by the one that opened the list.
    const std::size_t pages = pagingDates().size();
    send(*form);
    ASSERT_TRUE(waitFor([&] { return top<HomeworkViewController>() == list && pagingDates().size() > pages; }));
    waitForList(*list);
    EXPECT_EQ(env.toasts, std::vector<std::string> { "作业发布后不能删除,只能修改" });
    Json body = server.requestsTo("POST", "app/garden/homeworkAdd").at(0).json();
    EXPECT_EQ(body["title"], "背诵古诗");
    EXPECT_EQ(body["content"], "背诵《静夜思》");
    EXPECT_EQ(body["classId"], 5);
    EXPECT_EQ(body["userId"], kTeacherId);
    EXPECT_TRUE(body.contains("imei"));
    // The published homework comes back from the server under today, above the day of the
    // 2015-05-11 record: two groups.
    ASSERT_EQ(list->homeworkData().size(), 2u);
    EXPECT_EQ(list->homeworkData()[0].publishDate, today());

    // Two pictures: a homework task, shown at once as a pending row on top of today.
    form = openPublishForm(*list);
    type(*form->textViewTitle, "画画");
    type(*form->textViewContent, "画一幅春天");
    form->selectComplete(std::vector<PickedPhoto> { cameraFile(60, 40), cameraFile(40, 60) }, SelectPhotoPopDelegrate::resultCamera);
    // Two pictures and the cell for adding another.
    EXPECT_EQ(form->photoList.lock()->numberOfItemsInSection(0), 3);
    drawForm(*form, test::drawingPath("hwpub/publish-form-pictures.png"));
    env.toasts.clear();
    // Must be set before the send; otherwise the queue could finish the task before its fields and
    // its pending row are examined.
    m_store->holdSigning = true;
    send(*form);
    // The list reloads as it shows again; the queue's signing request waits meanwhile.
    env.advanceBy(seconds(1));
    waitForList(*list);
    EXPECT_EQ(env.toasts, std::vector<std::string> { "作业发布后不能删除,只能修改" });
    EXPECT_EQ(top<HomeworkViewController>(), list);
    auto tasks = queued(VLBackgroundTask::Homework);
    ASSERT_EQ(tasks.size(), 1u);
    // This reference keeps the task readable after the queue has dropped it; its id is needed for
    // the report further down.
    const auto task = tasks[0];
    EXPECT_EQ(task->taskTitle, "画画");
    EXPECT_EQ(task->recieveClassId, 5);
    EXPECT_EQ(task->senderId, kTeacherId);
    EXPECT_EQ(task->firstTextShowInList, "画一幅春天");
    ASSERT_TRUE(task->firstImageShowInList);
    EXPECT_EQ(task->firstImageShowInList->size().width, task->firstImageShowInList->size().height) << "a camera picture is cut square";
    // The text comes first and the pictures follow in the order they were chosen: 1 + 2 items.
    ASSERT_EQ(task->contentArr.size(), 3u);
    EXPECT_EQ(task->contentArr[0]->dataType, VLBackgroundTaskData::Text);
    EXPECT_EQ(task->contentArr[0]->content, "画一幅春天");
    for (int i : { 1, 2 })
        EXPECT_EQ(task->contentArr[i]->dataType, VLBackgroundTaskData::Picture);
    auto row = dayCell(*list, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(subtitle(*row->itemViews().at(0)), "发送中");
    EXPECT_EQ(row->itemViews()[0]->title->text(), "画画");
    ViewRenderer::writePng(*window, test::drawingPath("hwpub/homework-list-pending.png"), 2);

    // The queue uploads the pictures and posts the homework; the row goes and page 1 reloads.
    const std::size_t before = pagingDates().size();
    // The switch goes off before the stalls are released, so that signing requests made after this
    // point are not held again.
    m_store->holdSigning = false;
    server.releaseStalls();
    // Both halves are needed: the report says the task is done, and the larger page count says the
    // list has asked again because of it.
    ASSERT_TRUE(waitFor([&] { return reported("1#" + std::to_string(task->taskId) + "#0") && pagingDates().size() > before; }));
    waitForList(*list);
    EXPECT_TRUE(toasted("发布成功"));
    EXPECT_TRUE(list->localTaskArr().empty());
    body = server.requestsTo("POST", "app/garden/homeworkAdd").at(1).json();
    // Each picture makes two PUTs, thumbnail first. With two pictures, names 0 and 2 are
    // thumbnails and names 1 and 3 the pictures, and both joined lists in the body keep that
    // pairing.
    auto names = putNames();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(body["url"], names[1] + "," + names[3]);
    EXPECT_EQ(body["thumbnailUrl"], names[0] + "," + names[2]);
    EXPECT_EQ(body["photoType"], 0);
    EXPECT_EQ(body["classId"], 5);
    EXPECT_EQ(body["title"], "画画");
    EXPECT_TRUE(hasPrefix(names[1], "/homeworkv3/image")) << names[1];
    // taskOf gives something only for a row backed by a queue task, so after the reload the rows
    // must all be server records.
    for (const auto& group : list->homeworkData())
        for (const auto& item : group.item)
            EXPECT_FALSE(HomeworkDayGroup::taskOf(item));
    EXPECT_EQ(HomeworkItem::titleOf(std::get<Json>(list->homeworkData()[0].item[0])), "画画");

    // A parent opens the homework and answers with a recorded video of 45 s.
    dayCell(*list, 0)->itemViews().at(0)->btn->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    ASSERT_EQ(detailArgs.size(), 1u);
    // The detail screen gets the id as text, while the answer form below is given the number 702.
    EXPECT_EQ(detailArgs[0]["data"], "702");
    signInParent();
    UserInfo::sharedUserInfo()->babyId = 808;
    // The answer form is opened without the publish button, so the flag is raised by hand to show
    // that choosing the recorder lowers it.
    AppDelegate::shared()->flags().isHomeWork = true;
    auto opener = std::make_shared<Opener>();
    auto answer = openAnswerForm(opener, 702);
    EXPECT_TRUE(answer->isAnswer());
    EXPECT_EQ(answer->titleLabel()->text(), "提交作业");
    EXPECT_EQ(answer->contentHint->text(), "请输入作业内容");
    EXPECT_TRUE(answer->contentLab.lock()->isHidden());
    // With no media chosen yet, cell 0 is the one for adding.
    tapGridCell(*answer->photoList.lock(), 0);
    formSeams.chooseUpload(0);
    EXPECT_EQ(formSeams.recorderLimits, std::vector<double> { 60 });
    EXPECT_FALSE(AppDelegate::shared()->flags().isHomeWork);
    // The delegate is held weakly by the seams. The test pops the recorder's screen and then hands
    // the recording over through this delegate, standing in for the recorder.
    auto recorder = formSeams.recorderDelegate.lock();
    ASSERT_TRUE(recorder);
    navigation->popViewController(false);
    env.runUntilIdle();
    const auto video = recordedVideo();
    recorder->didFinishRecorde(video, "answer.mp4", 45);
    // 45 seconds are shown as minutes and seconds, "00:45".
    EXPECT_EQ(answer->videoTime.lock()->text(), "00:45");
    type(*answer->textViewContent, "我背会了");
    drawForm(*answer, test::drawingPath("hwpub/answer-form.png"));
    // Set before sending, so the first upload attempt is the one that fails.
    m_store->failVideo = true;
    send(*answer);
    // The opener counts queued answers in background and directly posted ones in direct; a video
    // has to take the queue.
    EXPECT_EQ(opener->background, 1);
    EXPECT_NE(top<VLSubmitHomeworkViewController>(), answer);
    auto answers = queued(VLBackgroundTask::Feedback);
    ASSERT_EQ(answers.size(), 1u);
    const auto feedback = answers[0];
    EXPECT_EQ(feedback->homeworkId, 702);
    EXPECT_EQ(feedback->babyId, 808);
    EXPECT_TRUE(feedback->taskTitle.empty());
    ASSERT_EQ(feedback->contentArr.size(), 2u);
    EXPECT_EQ(feedback->contentArr[0]->content, "我背会了");
    EXPECT_EQ(feedback->contentArr[1]->dataType, VLBackgroundTaskData::Video);
    // The item carries the full path of the recording, not the display name "answer.mp4" given
    // along with it.
    EXPECT_EQ(feedback->contentArr[1]->fileName, video.string());
    EXPECT_TRUE(feedback->firstImageShowInList) << "the video's first frame";

    // The video's PUT fails: the task is reported failed; retried, it is published.
    const std::string id = std::to_string(feedback->taskId);
    // The streamed lambda runs only if the wait fails; it then prints the reports and log lines
    // gathered so far.
    ASSERT_TRUE(waitFor([&] { return reported("4#" + id + "#1"); })) << [&] { std::string all; for (auto& r : reports) all += r + " "; for (auto& l : env.logLines) all += l + "\n"; return all; }();
    EXPECT_TRUE(feedback->isFailed);
    // The answer is posted only after its upload, so a failed PUT must leave no commit behind.
    EXPECT_EQ(countOf("POST", "app/garden/homeworkCommit"), 0u);
    m_store->failVideo = false;
    // A retry keeps the task and its id, so the next report differs from the failure only in its
    // last field: 0 in place of 1.
    VLBackgroundTaskManager::sharedInstance()->retryTask(feedback->taskId);
    ASSERT_TRUE(waitFor([&] { return reported("4#" + id + "#0"); }));
    body = server.requestsTo("POST", "app/garden/homeworkCommit").at(0).json();
    EXPECT_EQ(body["content"], "我背会了");
    EXPECT_EQ(body["homeworkId"], 702);
    EXPECT_EQ(body["babyId"], 808);
    // A video is sent as photoType 1 with a logo picture beside it; the two pictures published
    // earlier went as photoType 0 with thumbnails.
    EXPECT_EQ(body["photoType"], 1);
    EXPECT_TRUE(hasPrefix(body.value("url", ""), "/homeworkv3/video")) << body;
    EXPECT_TRUE(hasPrefix(body.value("videoLogoUrl", ""), "/homeworkv3/logo")) << body;
    EXPECT_TRUE(queued(VLBackgroundTask::Feedback).empty());
}

TEST_F(HomeworkFlowTest, ThePublishChecksRefuseBeforeSendingAndAFailedSendKeepsTheForm)
{
    auto list = openList();
    auto form = openPublishForm(*list);
    struct Case {
        const char* name;
        std::string title;
        std::string content;
        std::vector<std::string> toasts;
    };
    // The order of the checks shows in the toasts. Missing content stops the send before the
    // reminder appears, while the length checks come after it. Each long text is one over its
    // limit: 31 against 30, 5001 against 5000.
    const std::vector<Case> cases { { "a title alone", "标题", "", { "请输入内容" } },
        { "a long title", std::string(31, 't'), "内容", { "作业发布后不能删除,只能修改", "作业标题最多输入30字" } },
        { "a long text", "标题", std::string(5001, 'c'), { "作业发布后不能删除,只能修改", "作业内容最多输入5000字" } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set as the form would read them, past the editors' own cuts.
        form->textViewTitle->setText(c.title);
        form->textViewContent->setText(c.content);
        env.toasts.clear();
        send(*form);
        EXPECT_EQ(env.toasts, c.toasts);
        EXPECT_FALSE(form->isThreadRunning());
        EXPECT_EQ(top<VLSubmitHomeworkViewController>(), form);
    }
    // Counted over the three cases together: none of them reached the server.
    EXPECT_EQ(countOf("POST", "app/garden/homeworkAdd"), 0u);

    // Refused by the server: its text, the form stays and sends again; a second tap meanwhile does nothing.
    // The refusal waits until the test has tapped twice.
    m_store->addResult = 3;
    m_store->holdAdd = true;
    form->textViewTitle->setText("标题");
    form->textViewContent->setText("内容");
    send(*form);
    EXPECT_TRUE(form->isThreadRunning());
    ASSERT_TRUE(form->activityView);
    EXPECT_TRUE(form->activityView->superview()) << "the waiting box shows while the request runs";
    // The second tap falls while isThreadRunning() is true and must be ignored. The count is
    // checked again after the refusal, which would catch a second request that arrived late.
    send(*form);
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/garden/homeworkAdd") == 1; }));
    m_store->holdAdd = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
    EXPECT_EQ(countOf("POST", "app/garden/homeworkAdd"), 1u);
    EXPECT_TRUE(toasted("作业发布失败"));
    EXPECT_FALSE(form->activityView->superview());
    EXPECT_EQ(top<VLSubmitHomeworkViewController>(), form);
    // The same form with the same text is accepted now, which makes two requests in total and
    // closes the form.
    m_store->addResult = 0;
    send(*form);
    ASSERT_TRUE(waitFor([&] { return top<HomeworkViewController>() == list; }));
    EXPECT_EQ(countOf("POST", "app/garden/homeworkAdd"), 2u);
}

TEST_F(HomeworkFlowTest, OpenedFromTheScoreTasksThroughAClassListADirectPublishReturnsPastTheList)
{
    // left is the number of screens remaining from a stack of three: root, a screen in between,
    // and the form. 2 means only the form was closed, 1 that the screen in between went with it.
    struct Case {
        const char* name;
        bool fromScoreTasks;
        Json classId;
        std::size_t left;
    };
    // Both conditions are needed to go back two screens: the score tasks' flag and a class other
    // than the user's own, which is 5. Either one alone closes just the form.
    for (const Case& c : { Case { "another class", true, 9, 1 }, Case { "the user's class", true, 5, 2 }, Case { "the homework list", false, 9, 2 } }) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<ViewController>();
        show(root);
        navigation->pushViewController(std::make_shared<ViewController>(), false);
        AppDelegate::shared()->flags().isPopNewViewController = c.fromScoreTasks;
        auto form = VLSubmitHomeworkViewController::initWithTitle("", c.classId);
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        // The title stays empty and the publish still goes through, so content is the only
        // required field.
        form->textViewContent->setText("内容");
        send(*form);
        ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == c.left; }));
        // The expected depth may be passed on the way to a smaller one; the extra second shows
        // that no later pop follows.
        env.advanceBy(seconds(1));
        EXPECT_EQ(navigation->viewControllers().size(), c.left);
        EXPECT_FALSE(AppDelegate::shared()->flags().isPopNewViewController);
        // The server's record of requests grows over the cases, so the last entry is the one of
        // this case.
        EXPECT_EQ(server.requestsTo("POST", "app/garden/homeworkAdd").back().json()["classId"], c.classId);
    }
}

TEST_F(HomeworkFlowTest, AParentsTextAnswerIsPostedAtOnceWithTheHomeworkAndTheChild)
{
    signInParent();
    UserInfo::sharedUserInfo()->babyId = 808;
    show(std::make_shared<ViewController>());
    auto opener = std::make_shared<Opener>();
    auto answer = openAnswerForm(opener, 701);
    // Sent while empty: the form refuses with a toast and stays open for the text typed next.
    send(*answer);
    EXPECT_TRUE(toasted("请输入内容"));
    type(*answer->textViewContent, "完成了");
    env.toasts.clear();
    send(*answer);
    ASSERT_TRUE(waitFor([&] { return opener->direct == 1; }));
    // Unlike a direct publish, which shows only its reminder, a direct answer says that it
    // succeeded.
    EXPECT_EQ(env.toasts, std::vector<std::string> { "发布成功" });
    EXPECT_NE(top<VLSubmitHomeworkViewController>(), answer);
    Json body = server.requestsTo("POST", "app/garden/homeworkCommit").at(0).json();
    EXPECT_EQ(body["content"], "完成了");
    EXPECT_EQ(body["homeworkId"], 701);
    EXPECT_EQ(body["babyId"], 808);
    EXPECT_EQ(body["userId"], 3003);
    // A first answer has no feedback id; only a changed one sends it.
    EXPECT_FALSE(body.contains("feedbackId"));
}

// An answer the server has published is told to the opener even when the form was left before the
// answer came; the left form shows nothing and closes nothing.
TEST_F(HomeworkFlowTest, ADirectAnswerPublishedAfterLeavingIsStillTold)
{
    signInParent();
    UserInfo::sharedUserInfo()->babyId = 808;
    show(std::make_shared<ViewController>());
    auto opener = std::make_shared<Opener>();
    auto answer = openAnswerForm(opener, 701);
    type(*answer->textViewContent, "完成了");
    auto late = Answer::envelope({ { "result", 0 } });
    // The answer has to be stalled and registered before the send, so that the form can be left
    // while its request is out.
    late.stall = true;
    server.answer("POST", "app/garden/homeworkCommit", late);
    env.toasts.clear();
    send(*answer);
    // Leaving earlier could close the form before its request had reached the server, which is a
    // different situation.
    ASSERT_TRUE(waitForRequests("POST", "app/garden/homeworkCommit", 1));
    navigation->popViewController(false);
    env.runUntilIdle();
    auto below = navigation->topViewController();
    // Gives up the test's own reference, so the news must reach the opener without the test
    // keeping the form alive.
    answer.reset();
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return opener->direct == 1; }));
    env.runUntilIdle();
    EXPECT_TRUE(env.toasts.empty());
    // Catches a late answer that would pop whatever screen is now on top.
    EXPECT_EQ(navigation->topViewController(), below);
}

TEST_F(HomeworkFlowTest, EditorsCutAtTheirLimitsWithTheirToasts)
{
    // kept is counted in UTF-16 units, and a null toast means that none may appear.
    struct Case {
        const char* name;
        bool answer;
        bool title;
        std::string typed;
        std::size_t kept;
        const char* toast;
    };
    const std::string pair = "😀";
    // The title and the answer speak up only when something is cut, the publish text already on
    // reaching 5000. In the last case 999 letters, a pair of two units and one more letter make
    // 1002 units; a cut at 1000 would split the pair, so the whole pair goes and 999 stay.
    const std::vector<Case> cases { { "title of 35", false, true, std::string(35, 't'), 30, "作业标题最多输入30字" },
        { "title of 30", false, true, std::string(30, 't'), 30, nullptr },
        { "text reaching 5000", false, false, std::string(5000, 'c'), 5000, "作业内容最多输入5000字" },
        { "text of 4999", false, false, std::string(4999, 'c'), 4999, nullptr },
        { "answer of 1001", true, false, std::string(1001, 'a'), 1000, "作业内容最多输入1000字" },
        { "answer of 1000", true, false, std::string(1000, 'a'), 1000, nullptr },
        { "answer with a pair at the cut", true, false, std::string(999, 'a') + pair + "b", 999, "作业内容最多输入1000字" } };
    show(std::make_shared<ViewController>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = c.answer ? VLSubmitHomeworkViewController::initWithId(701, Json()) : VLSubmitHomeworkViewController::initWithTitle("", Json());
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        auto& editor = c.title ? form->textViewTitle : form->textViewContent;
        env.toasts.clear();
        type(*editor, c.typed);
        EXPECT_EQ(utf16Length(editor->text()), c.kept);
        EXPECT_EQ(env.toasts, c.toast ? std::vector<std::string> { c.toast } : std::vector<std::string> {});
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    // Return ends the title's editing and is not typed.
    auto form = VLSubmitHomeworkViewController::initWithTitle("", Json());
    navigation->pushViewController(form, false);
    env.runUntilIdle();
    type(*form->textViewTitle, "标题");
    form->textViewTitle->tapReturnKey();
    EXPECT_EQ(form->textViewTitle->text(), "标题");
    EXPECT_FALSE(form->textViewTitle->isEditing());
}

}
}
