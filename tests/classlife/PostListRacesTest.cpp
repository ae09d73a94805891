// The course and recipe lists and details when answers cross: a refused delete whose post a
// pull-down brought back shows it once, a detail that deleted its post closes with the screens it
// opened and takes no modify meanwhile, and a comment sent while a comment page loads ends with the
// first page shown once.
#include "tests/classlife/CourseFixture.h"

#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/recipes/CookBookDetailController.h"
#include "classlife/recipes/VLRecipeCell.h"
#include "classlife/recipes/VLRecipeViewController.h"

#include "core/network/BaseService.h"
#include "core/network/VLSessionManager.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/text/InputTextView.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

namespace vorlo::test {
namespace {

// Holds back chosen server answers so that a second action overtakes the first, then checks that
// the course and recipe screens end in one consistent state. Each test scripts or flags the
// stalled answer first, starts the slow request, acts while it is out, and then calls
// `releaseStalls` and waits for `settled`. The handlers set up by the constructor read and count
// through the shared `Races` object, under its lock, because they run on the server's threads.
// Comment ids are made so that they tell which page they came from and whether it was fetched
// before or after a comment was sent.
class PostListRacesTest : public CourseFixture {
protected:
    PostListRacesTest()
    {
        signInTeacher(std::string(kCourseRights) + ",sch:food:edit");
        // The handler takes its own share of `m_races`, so what it reads lives as long as the
        // handler does. The member is already set here, since default initializers run before the
        // constructor's body.
        server.respond("POST", "app/garden/getFoodList", [races = m_races](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(races->mutex);
            // Only page 1 has recipes; a further page is empty, which leaves the two recipes as
            // the whole list.
            return Answer::envelope({ { "result", 0 }, { "resultInfo", json::integerValue(request.json(), "pageIndex") == 1 ? races->recipes : Json::array() } });
        });
        for (const char* target : { "app/garden/getCourseCommentList", "app/garden/getFoodCommentList" }) {
            server.respond("POST", target, [races = m_races](const FakeSchoolServer::Request& request) {
                const auto page = json::integerValue(request.json(), "pageIndex");
                Json rows = Json::array();
                std::lock_guard lock(races->mutex);
                for (long long n = 1; n <= 3; ++n)
                    rows.push_back({ { "id", page * 100 + n + (page == 1 ? races->commentsSent : 0) * 10 }, { "nickname", "家长" }, { "content", "好" },
                        { "isOpen", 1 }, { "reply", Json::array() } });
                Answer answer = Answer::envelope({ { "result", 0 }, { "resultInfo", rows } });
                // Page 1 is never held, so the first page asked again after a comment can overtake
                // a stalled page 2.
                answer.stall = page == 2 && races->holdSecondPage;
                return answer;
            });
        }
        for (const char* target : { "app/garden/courseSaveReply", "app/garden/foodSaveReply" }) {
            server.respond("POST", target, [races = m_races](const FakeSchoolServer::Request&) {
                std::lock_guard lock(races->mutex);
                // The counter is raised before the success answer goes out, so a first page asked
                // for after that answer already has the new ids.
                ++races->commentsSent;
                return Answer::envelope({ { "result", 0 } });
            });
        }
        server.answer("POST", "app/garden/courseDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", course(801) } }));
        server.answer("POST", "app/garden/foodDetail",
            Answer::envelope({ { "result", 0 }, { "resultInfo", { { "foodId", 601 }, { "sendTitle", "午餐" }, { "senderId", kTeacherId }, { "url", "" } } } }));
        show(std::make_shared<ViewController>());
    }

    static Answer stalled(Json envelope)
    {
        // The answer is complete but waits on the server until `releaseStalls`, which leaves a
        // test time to act while the request is out.
        Answer answer = Answer::envelope(std::move(envelope));
        answer.stall = true;
        return answer;
    }
    // No request is out any more and every answer has been handled.
    bool settled()
    {
        // The screens' requests go through two clients, so both must be empty. The loop is then
        // drained, because an answer can leave work posted after its request stopped counting.
        auto business = VLSessionManager::sharedBusinessSession()->session().client();
        const bool quiet = waitFor([&] { return BaseService::sharedClient()->inFlightCount() == 0 && business->inFlightCount() == 0; });
        env.runUntilIdle();
        return quiet;
    }
    // Confirms the delete card shown by a tap on `button`.
    void deleteBy(const Button& button)
    {
        ASSERT_TRUE(tapOn(button));
        // The card gets a second to come up before it is looked for. A failed ASSERT in here ends
        // only this helper, not the test that called it.
        env.advanceBy(seconds(1));
        ASSERT_TRUE(dialog());
        ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    }
    template<class Detail>
    std::shared_ptr<VLCourseDetailCell> contentRow(Detail& detail)
    {
        // The cell is looked up anew on each call, after scrolling to the top, so a caller does
        // not go on using one that the table has replaced.
        detail.table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
        detail.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLCourseDetailCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }

    // What the server answers, shared with its answering threads.
    struct Races {
        // Guards `recipes` and `commentsSent`. `holdSecondPage` is atomic instead, because the
        // test switches it without taking the lock.
        std::mutex mutex;
        Json recipes = Json::array({ Json { { "foodId", 61 }, { "sendTitle", "午餐61" }, { "senderId", kTeacherId }, { "url", "" } },
            Json { { "foodId", 62 }, { "sendTitle", "午餐62" }, { "senderId", kTeacherId }, { "url", "" } } });
        int commentsSent { 0 };
        std::atomic<bool> holdSecondPage { false };
    };
    std::shared_ptr<Races> m_races = std::make_shared<Races>();
};

// Two ways of bringing the post back meet here: the refresh, which still has it, and the refusal,
// which restores it. The second must notice that the post is already listed, or three courses
// would become four.
TEST_F(PostListRacesTest, ARefusedDeleteThatAPullDownBroughtBackShowsThePostOnce)
{
    struct Case {
        const char* name;
        const char* deleteTarget;
        // The functions pass the screen as its base type so that one loop can serve both lists.
        // The others cast it to the type their own case's `open` made, so they must not be mixed
        // between cases.
        std::function<std::shared_ptr<ViewController>()> open;
        std::function<std::shared_ptr<Button>(ViewController&)> firstDelete;
        std::function<std::shared_ptr<TableView>(ViewController&)> table;
        std::function<std::vector<long long>(ViewController&)> shown;
    };
    addCourses(3);
    const Case cases[] = {
        { "courses", "course.do?delete", [&] { return std::static_pointer_cast<ViewController>(openList()); },
            [&](ViewController& screen) { return row(static_cast<VLCourseController&>(screen), VLCourseController::kCourseSection, 0)->deleteButton; },
            [](ViewController& screen) { return static_cast<VLCourseController&>(screen).tableView(); },
            [](ViewController& screen) {
                std::vector<long long> ids;
                for (const Json& course : static_cast<VLCourseController&>(screen).array())
                    ids.push_back(json::integerValue(course, "courseId"));
                return ids;
            } },
        { "recipes", "food.do?delete",
            [&] {
                auto list = std::make_shared<VLRecipeViewController>();
                navigation->pushViewController(list, false);
                EXPECT_TRUE(settled());
                return std::static_pointer_cast<ViewController>(list);
            },
            [](ViewController& screen) {
                auto& list = static_cast<VLRecipeViewController&>(screen);
                list.foodTable()->layoutIfNeeded();
                return std::dynamic_pointer_cast<VLRecipeCell>(list.foodTable()->cellForRowAtIndexPath(IndexPath::forRow(0, list.recipeSection())))->deleteBtn;
            },
            [](ViewController& screen) { return static_cast<VLRecipeViewController&>(screen).foodTable(); },
            [](ViewController& screen) {
                std::vector<long long> ids;
                for (const Json& recipe : static_cast<VLRecipeViewController&>(screen).recipeArr())
                    ids.push_back(json::integerValue(recipe, "foodId"));
                return ids;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.toasts.clear();
        // The refusal has to be in place and held before the tap; answered at once, it would
        // restore the post before the pull-down.
        server.answer("GET", c.deleteTarget, stalled({ { "result", 1 }, { "failInfo", "不能删除" } }));
        auto screen = c.open();
        const auto before = c.shown(*screen);
        ASSERT_EQ(before.size(), c.name == std::string("courses") ? 3u : 2u);
        deleteBy(*c.firstDelete(*screen));
        ASSERT_TRUE(waitForRequests("GET", c.deleteTarget, 1));
        // The post is taken out on confirmation, with the answer still held.
        EXPECT_EQ(c.shown(*screen).size(), before.size() - 1);
        // The server still has the post: the refreshed first page brings it back before the refusal.
        pullDown(*c.table(*screen));
        ASSERT_TRUE(waitFor([&] { return c.shown(*screen) == before; }));
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return toasted("不能删除"); }));
        ASSERT_TRUE(settled());
        // Compares the ids in order, so a duplicate, a missing post and a post put back in the
        // wrong place would each fail.
        EXPECT_EQ(c.shown(*screen), before);
        EXPECT_EQ(c.table(*screen)->numberOfRowsInSection(c.name == std::string("courses") ? VLCourseController::kCourseSection : 0),
            static_cast<int>(before.size()));
        server.clearRequests();
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// The detail has another screen on top of it when its delete succeeds. Popping only the top screen
// would show the detail of a post that is gone, so both have to go.
TEST_F(PostListRacesTest, ADeletedCourseClosesItsDetailWithWhatTheDetailOpenedAndTakesNoModifyMeanwhile)
{
    addCourses(3);
    auto list = openList();
    ASSERT_TRUE(tapOn(*row(*list, VLCourseController::kCourseSection, 0)));
    auto detail = top<VLCourseDetailController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(settled());
    // Success is held back here, to leave time for the two taps that follow while the delete is
    // out.
    server.answer("GET", "course.do?delete", stalled({ { "result", 0 } }));
    auto content = contentRow(*detail);
    ASSERT_TRUE(content);
    deleteBy(*content->deleteButton);
    ASSERT_TRUE(waitForRequests("GET", "course.do?delete", 1));
    // While the delete is out, "修改" opens nothing; the read records (a teacher's header row) open.
    content = contentRow(*detail);
    ASSERT_TRUE(tapOn(*content->reviseButton));
    env.advanceBy(seconds(1));
    EXPECT_EQ(navigation->topViewController(), detail);
    detail->table()->layoutIfNeeded();
    auto header = detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, VLCourseDetailController::kHeaderSection));
    ASSERT_TRUE(header);
    ASSERT_TRUE(tapOn(*header));
    env.advanceBy(seconds(1));
    // One entry means the records screen was opened once; the tap on the modify button must not
    // have put anything between it and the detail.
    ASSERT_EQ(recordArgs.size(), 1u);
    auto records = navigation->topViewController();
    ASSERT_NE(records, detail);
    // Done: the records and the detail go, and the list shows without the course.
    server.releaseStalls();
    // The list on top again means that both screens above it were closed, not just the records.
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == list; }));
    env.advanceBy(seconds(1));
    EXPECT_TRUE(detail->hasBeenLeft());
    EXPECT_TRUE(records->hasBeenLeft());
    EXPECT_EQ(list->dataSource().size(), 2u);
}

// Sending a comment reloads the first page while page 2 is still out. The old page 2 answer then
// belongs to a list that has been replaced, so its rows and its step forward must both be dropped.
TEST_F(PostListRacesTest, ACommentSentWhileACommentPageLoadsEndsWithTheFirstPageOnce)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ViewController>()> make;
        std::function<const ListPager&(ViewController&)> pager;
        std::function<std::vector<long long>(ViewController&)> shown;
    };
    const Case cases[] = {
        { "course", [] { return std::static_pointer_cast<ViewController>(std::make_shared<VLCourseDetailController>(Json(801))); },
            [](ViewController& screen) -> const ListPager& { return static_cast<VLCourseDetailController&>(screen).listPager(); },
            [](ViewController& screen) {
                std::vector<long long> ids;
                for (const auto& comment : static_cast<VLCourseDetailController&>(screen).listArray())
                    ids.push_back(json::integerValue(comment.a_id));
                return ids;
            } },
        { "recipe",
            [] {
                auto detail = std::make_shared<CookBookDetailController>();
                detail->setRecipeID("601");
                return std::static_pointer_cast<ViewController>(detail);
            },
            [](ViewController& screen) -> const ListPager& { return static_cast<CookBookDetailController&>(screen).listPager(); },
            [](ViewController& screen) {
                std::vector<long long> ids;
                for (const auto& comment : static_cast<CookBookDetailController&>(screen).listArray())
                    ids.push_back(json::integerValue(comment.a_id));
                return ids;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(m_races->mutex);
            // The counter is shared by the course and the recipe cases; left at 1, the second case
            // would start with 111 instead of 101.
            m_races->commentsSent = 0;
        }
        auto screen = c.make();
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(settled());
        auto& detail = static_cast<VorloNoticeBaseViewController&>(*screen);
        ASSERT_EQ(c.shown(*screen), (std::vector<long long> { 101, 102, 103 }));
        // Has to be set before the pull-up, or page 2 would be answered straight away and nothing
        // would cross.
        m_races->holdSecondPage = true;
        pullUp(*detail.table());
        // Makes sure page 2 is really the page being loaded before the comment goes out.
        ASSERT_TRUE(waitFor([&] { return c.pager(*screen).isLoading() && c.pager(*screen).loading()->page == 2; }));
        type(*detail.inputTextView()->textView(), "新评论");
        ASSERT_TRUE(tapOn(*detail.inputTextView()->sendBtn()));
        // The comment is in; the post and the first page come again while page 2 is still out.
        ASSERT_TRUE(waitFor([&] { return !c.shown(*screen).empty() && c.shown(*screen).front() == 111; }));
        // The flag is cleared before the release, so that the page 2 asked for later is answered
        // at once.
        m_races->holdSecondPage = false;
        server.releaseStalls();
        ASSERT_TRUE(settled());
        EXPECT_EQ(c.shown(*screen), (std::vector<long long> { 111, 112, 113 }));
        // Still 2, not 3: had the late answer moved the pager on, the next pull-up would skip 201
        // to 203.
        EXPECT_EQ(c.pager(*screen).nextPage(), 2);
        // The next pull-up asks page 2 again, and it counts.
        pullUp(*detail.table());
        ASSERT_TRUE(settled());
        EXPECT_EQ(c.shown(*screen), (std::vector<long long> { 111, 112, 113, 201, 202, 203 }));
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

}
}
