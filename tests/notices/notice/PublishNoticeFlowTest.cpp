// The publish road from the notice list: pictures uploaded while writing, a stalled upload that
// makes the notice a background task, the queue finishing it, and the notice read back by a parent.
#include "tests/notices/NoticeFixture.h"

#include "notices/notice/NoticeDetailViewController.h"
#include "notices/notice/VLNoticeListViewController.h"
#include "notices/notice/VLPublishNoticeViewController.h"
#include "widgets/cells/VLNoticeCell.h"

#include "core/protocols/ReleaseNoticeDelegate.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo::test {
namespace {

// Drives the list, the form and the detail through their own buttons and checks the JSON that
// reaches a scripted server. Posted notices land in a shared store, and the list and detail
// answers are built from that store, so what one screen sends another can read back. The receivers
// chooser and the picture popup are answered by helpers that hand a result to whoever opened them.
// The helpers build on each other: the list must be shown before the form is opened, and the
// chooser or popup must have been opened before its result is given.
class PublishNoticeFlowTest : public NoticeFixture {
protected:
    PublishNoticeFlowTest()
    {
        // The receivers chooser: a stand-in screen that remembers its opener.
        AppSeams::shared().screens.registerScreen("SelectClassViewController", [this](const ScreenArgs& args) {
            chooser = args.opener<ReleaseNoticeDelegate>();
            chooserValues = args.values;
            return std::make_shared<ViewController>();
        });
        server.answer("GET", "entrance.do?class", Answer::envelope({ { "result", 0 },
            { "resultInfo", Json::array({ { { "id", 5 }, { "className", "大一班" } }, { { "id", 6 }, { "className", "大二班" } } }) } }));
        // The server keeps what is published and lists it.
        // The answers share the store rather than the fixture: the server serves the whole test
        // binary, and a request still under way when a test ends must not reach a freed fixture.
        server.respond("POST", "app/garden/noticeAdd", [store = m_store](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            Json notice = request.json();
            // The id comes from the count before the insert: the first notice gets 9000, the
            // second 9001. Inserting at the front keeps the newest notice first in the list
            // answer.
            notice["id"] = 9000 + static_cast<int>(store->published.size());
            store->published.insert(store->published.begin(), notice);
            return Answer::envelope({ { "result", 0 } });
        });
        server.respond("POST", "app/garden/getNoticeList", [store = m_store](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            Json page = Json::array();
            // Pages after the first are empty, so loading more cannot show a notice twice. The
            // rows carry an empty "content"; the items themselves come only from the detail answer
            // below.
            if (request.json()["pageIndex"] == 1)
                for (const auto& notice : store->published)
                    page.push_back({ { "id", notice["id"] }, { "title", notice["title"] }, { "content", "" }, { "senderId", notice["senderId"] },
                        { "isTop", 1 }, { "formatTime", "2026-12-16 06:00" }, { "browseTimes", 0 } });
            return Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
        });
        server.respond("GET", "notice.do?notice", [store = m_store](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            // Ids are compared as text because the query value is text. A missing noticeId becomes
            // "", which equals no number, and so ends in the failure answer after the loop.
            for (const auto& notice : store->published)
                if (std::to_string(notice["id"].get<int>()) == request.queryValue("noticeId").value_or("")) {
                    Json items = Json::array();
                    for (const auto& item : notice["content"])
                        items.push_back({ { "TYPE", item["type"] }, { "content", item["content"] } });
                    return Answer::envelope({ { "result", 0 }, { "title", notice["title"] }, { "isTop", 1 }, { "photoContent", items },
                        { "senderId", notice["senderId"] }, { "browseTimes", 0 }, { "browseNumber", 0 } });
                }
            return Answer::envelope({ { "result", 1 }, { "failInfo", "没有这条通知" } });
        });
        server.answer("GET", "notice.do?commentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    }

    std::shared_ptr<VLNoticeListViewController> openList()
    {
        auto list = std::make_shared<VLNoticeListViewController>();
        show(list);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        return list;
    }
    std::shared_ptr<VLPublishNoticeViewController> openForm(VLNoticeListViewController& list)
    {
        list.rightBtn()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
        auto form = top<VLPublishNoticeViewController>();
        EXPECT_TRUE(form);
        return form;
    }
    void chooseEverybody(VLPublishNoticeViewController& form)
    {
        form.receiversButton()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
        // The opener is null if the form never opened the chooser. The ASSERT leaves only this
        // helper, so the calling test goes on after a failure here.
        auto opener = chooser.lock();
        ASSERT_TRUE(opener);
        opener->returnSelectClassInfo({ { "selectCount", 2 }, { "selectClassData", chooserValues["data"] }, { "selectClassId", "5,6" },
            { "selectTeacher", 0 }, { "isAllMember", 0 } });
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    void type(TextView& view, const std::string& text)
    {
        // insertText adds to what the view holds, so a second call on the content view continues
        // the text instead of replacing it.
        if (!view.isEditing())
            view.tap();
        view.insertText(text);
    }
    void pickPictures(std::vector<std::shared_ptr<Image>> images)
    {
        auto pop = photoPop.lock();
        ASSERT_TRUE(pop);
        pop->selectOk(images);
    }
    Json published()
    {
        std::lock_guard lock(m_store->mutex);
        return m_store->published;
    }

    std::weak_ptr<ReleaseNoticeDelegate> chooser;
    Json chooserValues;
    struct Store {
        std::mutex mutex;
        Json published = Json::array();
    };
    // Default member initialisers run before the constructor's body, so the store already exists
    // when the answers capture it, although it is declared last.
    std::shared_ptr<Store> m_store = std::make_shared<Store>();
};

TEST_F(PublishNoticeFlowTest, AStalledUploadQueuesTheNoticeAndTheQueueFinishesIt)
{
    scriptStorage([](int put) {
        // PUTs are counted from 1. The form stores pictures 1 and 2 and is held at 3, before the
        // cover is sent; number 4 is the queue's own first upload. Holding it keeps the task in
        // the list long enough for its row to be checked.
        Answer answer = Answer::text("", "text/plain", 200);
        // The form's third PUT, and the queue's first until the queued row is read.
        answer.stall = put == 3 || put == 4;
        return answer;
    });
    auto list = openList();
    auto form = openForm(*list);
    ASSERT_TRUE(waitFor([&] { return form->classData().size() == 2; }));
    EXPECT_EQ(form->classData()[0]["selectState"], 1);
    EXPECT_EQ(server.requestsTo("GET", "entrance.do?class").at(0).queryValue("schoolId"), "3");
    chooseEverybody(*form);
    EXPECT_EQ(chooserValues["data"].size(), 2u);
    EXPECT_EQ(form->receiversButton()->currentTitle(), "共计3个对象");
    type(*form->titleView(), "春游通知");
    type(*form->contentView(), "开头");
    form->selectPictureBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(popCalls.size(), 1u);
    EXPECT_EQ(popCalls[0].first, 9);
    pickPictures({ picture(40, 30), picture(30, 40), picture(50, 50) });
    // Text typed after the pictures becomes an item of its own, which is why five items are
    // expected later: text, three pictures, text.
    type(*form->contentView(), "结尾");
    form->homeButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(form->isHomeOn());
    // The static cast is unchecked, so the cover view's first recognizer has to be the tap
    // recognizer.
    std::static_pointer_cast<TapGestureRecognizer>(form->coverView()->gestureRecognizers().front())->tap({ 10, 10 });
    ASSERT_EQ(cropCalls.size(), 1u);
    EXPECT_EQ(cropCalls[0].first, 1);
    EXPECT_EQ(cropCalls[0].third, 1);
    pickPictures({ picture(80, 40) });

    // Two pictures stored, the third's PUT held by the server.
    ASSERT_TRUE(waitForRequests("PUT", "oss", 3));
    env.runUntilIdle();
    EXPECT_EQ(form->caculateUploadPictureAmount(), 2u);
    // Object names carry the time; the queue's names come later than the form's.
    env.clock().advance(seconds(1));
    form->rightButtonClickAction();
    env.runUntilIdle();
    // With an upload still missing, sending does not wait on the form: it returns to the list at
    // once, and the notice is shown there as a local task in row 0.
    EXPECT_EQ(top<VLNoticeListViewController>(), list);
    ASSERT_EQ(list->localTaskArr().size(), 1u);
    auto row = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->time()->text(), "发送中");
    EXPECT_EQ(row->title()->text(), "春游通知");
    EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 0u);
    // Both held PUTs have arrived once the fourth is seen, so the single release below covers them
    // both.
    ASSERT_TRUE(waitForRequests("PUT", "oss", 4));
    server.releaseStalls();

    // The queue uploads the third picture again and the cover, then posts the notice.
    std::size_t pagesBefore = countOf("POST", "app/garden/getNoticeList");
    ASSERT_TRUE(waitFor([&] { return list->localTaskArr().empty() && countOf("POST", "app/garden/getNoticeList") > pagesBefore; }));
    ASSERT_TRUE(waitFor([&] { return list->noticeArr().size() == 1; }));
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "发布成功"), env.toasts.end());
    auto body = server.requestsTo("POST", "app/garden/noticeAdd").at(0).json();
    ASSERT_EQ(body["content"].size(), 5u);
    EXPECT_EQ(body["content"][0], (Json { { "type", 0 }, { "content", "开头" } }));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(body["content"][i]["type"], 1);
        EXPECT_TRUE(hasPrefix(body["content"][i]["content"].get<std::string>(), "/noticev3/image")) << body["content"][i];
    }
    EXPECT_EQ(body["content"][4], (Json { { "type", 0 }, { "content", "结尾" } }));
    EXPECT_EQ(body["isHome"], 1);
    EXPECT_TRUE(hasPrefix(body.value("infoHomeUrl", ""), "/inforv3/image"));
    // The queue's post carries no "userClassId", while the direct post in the next test does.
    EXPECT_FALSE(body.contains("userClassId"));
    EXPECT_EQ(body["classId"], "5,6");
    EXPECT_EQ(body["isMember"], 0);
    EXPECT_EQ(body["isTeacher"], 0);
    EXPECT_EQ(body["title"], "春游通知");
    EXPECT_EQ(body["source"], "阳光幼儿园(王老师)");
    // The pictures carry the names their stored PUTs had, the stalled one the name of its retry.
    auto names = putNames();
    // The names are in PUT order: 0 and 1 are the two stored pictures, 2 the held one. The third
    // picture must not use name 2, since the queue uploaded it again under a new name.
    EXPECT_EQ(body["content"][1]["content"], names.at(0));
    EXPECT_EQ(body["content"][2]["content"], names.at(1));
    EXPECT_NE(body["content"][3]["content"], names.at(2));

    // A parent of a chosen class finds it and reads its items in order.
    signInParent();
    auto parentList = std::make_shared<VLNoticeListViewController>();
    show(parentList);
    ASSERT_TRUE(waitFor([&] { return parentList->noticeArr().size() == 1; }));
    EXPECT_EQ(parentList->noticeArr()[0]["title"], "春游通知");
    parentList->table()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    env.runUntilIdle();
    auto detail = top<NoticeDetailViewController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return detail->contentArr().size() == 5; }));
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(detail->contentArr()[i]["TYPE"], body["content"][i]["type"]);
        EXPECT_EQ(detail->contentArr()[i]["content"], body["content"][i]["content"]);
    }
}

// The two queued answers are used in order, the refusal for the first post and the success for the
// second. They take the place of the storing answer, so the store stays empty in this test.
TEST_F(PublishNoticeFlowTest, AllStoredPostsAtOnceARefusalKeepsTheFormAndADoubleTapSendsOnce)
{
    scriptStorage();
    server.enqueue("POST", "app/garden/noticeAdd", Answer::envelope({ { "result", 1 }, { "failInfo", "标题重复" } }));
    server.enqueue("POST", "app/garden/noticeAdd", Answer::envelope({ { "result", 0 } }));
    auto list = openList();
    auto form = openForm(*list);
    chooseEverybody(*form);
    type(*form->titleView(), "放假通知");
    type(*form->contentView(), "元旦放假三天");
    form->selectPictureBtn()->sendActions(ControlEvent::TouchUpInside);
    pickPictures({ picture(40, 30) });
    // The picture must be stored before sending; with an upload outstanding the notice would go to
    // the queue instead of being posted directly.
    ASSERT_TRUE(waitFor([&] { return form->caculateUploadPictureAmount() == 1; }));

    form->rightButtonClickAction();
    // The second tap comes while the first post is under way and must add no request, hence the
    // count of one below.
    form->rightButtonClickAction();
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
    EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 1u);
    EXPECT_EQ(env.toasts.back(), "标题重复");
    EXPECT_EQ(top<VLPublishNoticeViewController>(), form);
    EXPECT_EQ(form->titleView()->text(), "放假通知");
    EXPECT_EQ(form->selectPictures().size(), 1u);

    // The second attempt posts directly too: its picture is stored.
    std::size_t pagesBefore = countOf("POST", "app/garden/getNoticeList");
    form->rightButtonClickAction();
    ASSERT_TRUE(waitFor([&] { return top<VLNoticeListViewController>() == list; }));
    EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 2u);
    EXPECT_TRUE(VLBackgroundTaskManager::sharedInstance()->taskArr().empty());
    auto body = server.requestsTo("POST", "app/garden/noticeAdd").at(1).json();
    EXPECT_EQ(body["userClassId"], 5);
    EXPECT_EQ(body["sender"], "王老师");
    EXPECT_EQ(body["isHome"], 0);
    EXPECT_FALSE(body.contains("infoHomeUrl"));
    EXPECT_EQ(body["content"].size(), 2u);
    EXPECT_EQ(env.toasts.back(), "发布成功");
    ASSERT_TRUE(waitForRequests("POST", "app/garden/getNoticeList", pagesBefore + 1));
}

// The steps build on one form: each change settles the previous complaint, so the next check in
// line is the one that answers. The first step changes nothing and meets the receivers check. The
// last one fills in the text but also turns the home switch on without a cover picture, so even a
// complete notice is refused and nothing is posted.
TEST_F(PublishNoticeFlowTest, TheChecksRefuseInTheirOrder)
{
    auto list = openList();
    auto form = openForm(*list);
    struct Step {
        std::function<void()> change;
        const char* toast;
    };
    std::vector<Step> steps {
        { [] {}, "请选择发布对象！" },
        { [&] { chooseEverybody(*form); }, "发布标题不能为空" },
        { [&] { type(*form->titleView(), "标题"); }, "发布内容不能为空" },
        { [&] {
             type(*form->contentView(), "正文");
             form->homeButton()->sendActions(ControlEvent::TouchUpInside);
         },
            "请选择一张照片作为资讯广告图" },
    };
    for (const auto& step : steps) {
        step.change();
        form->rightButtonClickAction();
        EXPECT_EQ(env.toasts.back(), step.toast);
        EXPECT_FALSE(form->isThreadRunning());
    }
    EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 0u);
}

}
}
