// The recipe screens: the list's rows by owner and role, its empty and last pages, the queue's
// reports and a refused delete; the publish and modify forms' limits and what they send; the
// detail's praise, comments, hides, roles and refresh; and the screens drawn with the sample
// school's recipes.
#include "core/network/SendLedger.h"
#include "tests/classlife/CourseFixture.h"
#include "tests/support/SamplePosts.h"
#include "tests/support/SampleSchool.h"

#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLCourseListCell.h"
#include "classlife/recipes/CookBookDetailController.h"
#include "classlife/recipes/VLPublishRecipeViewController.h"
#include "classlife/recipes/VLRecipeCell.h"
#include "classlife/recipes/VLRecipeMotifyViewController.h"
#include "classlife/recipes/VLRecipeViewController.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "core/media/ImageUtils.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

namespace vorlo::test {
namespace {

// Doubles as the value the row test compares each case's rights with, so a case has the right only
// when it passes this whole string.
constexpr const char* kFoodRights = "sch:food:edit";

// Fixture whose scripted server answers read one shared RecipeStore. A test changes a recipe, the
// detail or a result code through the references at the end of the class, and the next request to
// the scripted handlers sees the change without being scripted again. The usual order is to set
// the store, open a screen with openList() or openDetail(), then tap and wait for requests.
class RecipeScreensTest : public CourseFixture {
protected:
    // The teacher is signed in before any screen is shown, and the answers are scripted before a
    // test can open one. A test that needs another user signs in again and opens its screens
    // afresh.
    RecipeScreensTest()
        : m_recipeStore(std::make_shared<RecipeStore>())
    {
        signInTeacher(kFoodRights);
        show(std::make_shared<ViewController>());
        scriptRecipes();
    }

    // The extra fields are merged over the defaults, so a key present in both takes the extra
    // value: recipe(602, senderId 2100) keeps the two pictures and the teacher's nickname but
    // belongs to another sender. No "photoType" is set here, which matters to the modify form's
    // test.
    static Json recipe(int id, Json extra = Json::object())
    {
        Json row = { { "foodId", id }, { "sendTitle", "午餐" + std::to_string(id) }, { "content", "番茄炒蛋" }, { "senderId", kTeacherId },
            { "nickname", "王老师" }, { "logoUrl", "/logo/t.jpg" }, { "level", 3 }, { "formatTime", "05-12 11:30" }, { "browseNum", 5 },
            { "url", "r/1.jpg,r/2.jpg" }, { "thumbnailUrl", "r/t1.jpg,r/t2.jpg" } };
        row.update(extra);
        return row;
    }
    void scriptRecipes()
    {
        // The answers read the shared store, never the test: an answer still on its way when the
        // test ends finds what it needs.
        server.respond("POST", "app/garden/getFoodList", [store = m_store, recipes = m_recipeStore](const FakeSchoolServer::Request& request) {
            // Page 1 gives the stored recipes and every other page an empty array, so the list has
            // exactly one page with rows and a request for page 2 plays the page after the last.
            const auto page = static_cast<std::size_t>(json::integerValue(request.json(), "pageIndex"));
            std::lock_guard lock(store->mutex);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", page == 1 ? recipes->recipes : Json::array() } });
        });
        server.respond("POST", "app/garden/foodDetail", [store = m_store, recipes = m_recipeStore](const FakeSchoolServer::Request&) {
            std::lock_guard lock(store->mutex);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", recipes->detail } });
        });
        // The comment list is fixed and does not look at the page or the recipe. Its one comment
        // has id 71, which the reply sent in the main road test must carry as "replyId".
        server.answer("POST", "app/garden/getFoodCommentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ comment(71) }) } }));
        server.respond("POST", "app/garden/foodPraise", [recipes = m_recipeStore](const FakeSchoolServer::Request&) {
            // A refusal waits for releaseStalls, so that the page shows the praise before it.
            Answer answer = Answer::envelope(result(recipes->praiseResult));
            answer.stall = recipes->praiseResult != 0;
            return answer;
        });
        // The result is read when the request comes in, not when the answer is scripted, so a test
        // may turn to refusals halfway through. The delete below works the same way.
        server.respond("POST", "app/garden/replyShieldOpen", [recipes = m_recipeStore](const FakeSchoolServer::Request&) { return Answer::envelope(result(recipes->shieldResult)); });
        server.answer("POST", "app/garden/foodSaveReply", Answer::envelope({ { "result", 0 } }));
        server.answer("POST", "app/garden/foodAdd", Answer::envelope({ { "result", 0 } }));
        server.respond("GET", "food.do?delete", [recipes = m_recipeStore](const FakeSchoolServer::Request&) { return Answer::envelope(result(recipes->deleteResult)); });
    }
    // The failure text is sent with a result of 0 as well; the tests expect its toast only after a
    // result other than 0.
    static Json result(int value) { return { { "result", value }, { "failInfo", "不行" } }; }
    static Json comment(int id)
    {
        return { { "id", id }, { "nickname", "林小雨妈妈" }, { "content", "好吃" }, { "createTime", "05-12 12:30" }, { "userId", 2001 }, { "userType", 0 },
            { "isOpen", 1 }, { "reply", Json::array() } };
    }

    // Returns once the first page has been answered and the work it left has run, so a caller can
    // read the rows at once. It pushes without animation onto the current stack; a test that opens
    // a second list pops the first.
    std::shared_ptr<VLRecipeViewController> openList()
    {
        auto list = std::make_shared<VLRecipeViewController>();
        navigation->pushViewController(list, false);
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        env.runUntilIdle();
        return list;
    }
    // Scrolls before asking for the cell, so that a row below the visible part has one, and lays
    // the table out so that the scroll has taken effect. The result is null when the row has no
    // cell or one of another type. The section depends on the queue: recipes are section 0 until a
    // pending task takes that place.
    std::shared_ptr<VLRecipeCell> rowOf(VLRecipeViewController& list, int section, int index)
    {
        list.foodTable()->scrollToRowAtIndexPath(IndexPath::forRow(index, section), TableViewScrollPosition::Middle, false);
        list.foodTable()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLRecipeCell>(list.foodTable()->cellForRowAtIndexPath(IndexPath::forRow(index, section)));
    }
    // Waits for both the recipe and at least one comment, as the two come from separate requests.
    // A test that scripts an empty comment list would therefore fail here at the wait, even with
    // the page correctly shown.
    std::shared_ptr<CookBookDetailController> openDetail(const std::string& id = "601")
    {
        auto detail = std::make_shared<CookBookDetailController>();
        detail->setRecipeID(id);
        navigation->pushViewController(detail, false);
        EXPECT_TRUE(waitFor([&] { return !detail->dataSource().empty() && !detail->listArray().empty() && !detail->listPager().isLoading(); }));
        env.runUntilIdle();
        return detail;
    }
    // Does not scroll, so it is meant for a page still at its top. Tests ask for the cell again
    // after each answer rather than keep the old pointer, since a reload may put another cell in
    // the row.
    std::shared_ptr<VLCourseDetailCell> contentRow(CookBookDetailController& detail)
    {
        detail.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLCourseDetailCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }
    // Speaks to the list as the background queue does, through the notification centre, so a test
    // can send any report without a real upload. The fields are separated by "#": type, task id,
    // then the outcome, where 1 is a failure and 0 a success.
    void report(const std::string& text)
    {
        NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, Json(text));
        env.runUntilIdle();
    }
    // The failed mark is set again after queueing, so the task reads as failed whatever queueing
    // did to it. The returned pointer is the task the list works on too: the test clears its mark
    // and sees a report set it again.
    std::shared_ptr<VLBackgroundTask> pendingRecipe(long id)
    {
        auto task = VLBackgroundTask::create();
        task->taskType = VLBackgroundTask::Recipe;
        task->taskId = id;
        task->taskTitle = "待发送";
        task->isFailed = true;
        task->contentArr.push_back(std::make_shared<VLBackgroundTaskData>());
        VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
        task->isFailed = true;
        return task;
    }

    // What the recipe answers hold, shared with the server's threads.
    struct RecipeStore {
        // The row test's expected heights follow this order: 601 and 603 belong to the signed-in
        // teacher and 602 to user 2100, while 603 alone has a video cover and so shows the play
        // mark.
        Json recipes = Json::array({ recipe(601), recipe(602, { { "senderId", 2100 } }), recipe(603, { { "videoLogoUrl", "r/v.jpg" } }) });
        // The starting point of the praise checks: 4 praises and not yet praised, so one counted
        // praise reads "5". The script never raises the number, so a refresh always brings back 4
        // and "0".
        Json detail = { { "title", "午餐" }, { "content", "番茄炒蛋" }, { "senderId", kTeacherId }, { "nickname", "王老师" }, { "formatTime", "05-12" },
            { "photoType", 0 }, { "url", "r/1.jpg" }, { "praiseNum", 4 }, { "isPraise", "0" }, { "readAmount", 6 }, { "notReadAmount", 2 },
            { "browseNum", 9 } };
        // The result codes are atomic because the test changes them while the server's threads may
        // be reading them.
        std::atomic<int> praiseResult { 0 };
        std::atomic<int> shieldResult { 0 };
        std::atomic<int> deleteResult { 0 };
    };
    // Must stay declared above the references below: members are initialised in the order of
    // declaration, and each reference binds to a field of the object this points to. The scripted
    // answers hold their own share of it, so it can outlive the fixture.
    std::shared_ptr<RecipeStore> m_recipeStore;
    Json& m_recipes = m_recipeStore->recipes;
    Json& m_detail = m_recipeStore->detail;
    std::atomic<int>& m_praiseResult = m_recipeStore->praiseResult;
    std::atomic<int>& m_shieldResult = m_recipeStore->shieldResult;
    std::atomic<int>& m_deleteResult = m_recipeStore->deleteResult;
};

// A row gains 45 points, from 321 to 366, exactly where the modify button shows. That takes three
// things together: the user is a teacher, has the recipe right and is the recipe's sender. Each
// case after the first drops one of them.
TEST_F(RecipeScreensTest, RowsAre366ForTheSendersOwnAndOtherwise321)
{
    struct Case {
        const char* name;
        long long userId;
        int userType;
        const char* rights;
        std::vector<double> heights;
    };
    // Traced for the first case: senders are teacher, 2100, teacher, which gives 366, 321, 366.
    // Signed in as 2100 the pattern turns round to 321, 366, 321. Without the right, or as a
    // parent with the same id, no row matches.
    for (const Case& c : { Case { "the sender with the right", kTeacherId, 1, kFoodRights, { 366, 321, 366 } },
             Case { "the sender without the right", kTeacherId, 1, "", { 321, 321, 321 } }, Case { "a parent with the sender's id", kTeacherId, 0, kFoodRights, { 321, 321, 321 } },
             Case { "another teacher", 2100, 1, kFoodRights, { 321, 366, 321 } } }) {
        SCOPED_TRACE(c.name);
        signIn(c.userId, c.userType, c.rights);
        // A fresh root for each case, so the list is built after the sign-in and never carries
        // over the last user's role.
        show(std::make_shared<ViewController>());
        auto list = openList();
        ASSERT_EQ(list->recipeArr().size(), 3u);
        // Comparing two truths checks both directions: the publish picture must be there for a
        // teacher with the right and must be missing for everyone else.
        EXPECT_EQ(pictureName(list->rightBtn()->backgroundImageForState(ControlState::Normal)) == "btn_publish_bg",
            c.userType == 1 && std::string(c.rights) == kFoodRights);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list->heightForRowAtIndexPath(*list->foodTable(), IndexPath::forRow(i, 0)), c.heights[static_cast<std::size_t>(i)]) << i;
            auto cell = rowOf(*list, 0, i);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->modifyBtn->isHidden(), c.heights[static_cast<std::size_t>(i)] == 321) << i;
            EXPECT_EQ(cell->playImage->isHidden(), i != 2) << i;
        }
    }
}

TEST_F(RecipeScreensTest, TheListsEmptyAndLastPagesReportsAndARefusedDelete)
{
    // No recipes and no tasks: the empty panel; a page after the last: the toast, the page kept.
    m_recipes = Json::array();
    auto list = openList();
    EXPECT_TRUE(ListEmptyView::current() && ListEmptyView::current()->superview() == list->view());
    navigation->popToRootViewController(false);
    m_recipes = Json::array({ recipe(601), recipe(602) });
    list = openList();
    // One loaded page makes the next one 2. The footer then asks for page 2 and gets the empty
    // array; the number must still be 2 afterwards, or a later pull would skip a page.
    ASSERT_EQ(list->listPager().nextPage(), 2);
    list->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return toasted("没有更多数据啦"); }));
    EXPECT_EQ(list->listPager().nextPage(), 2);
    EXPECT_EQ(list->recipeArr().size(), 2u);

    // A refused delete puts the row back at its place, with the toast.
    m_deleteResult = 1;
    auto first = rowOf(*list, 0, 0);
    ASSERT_TRUE(tapOn(*first->deleteBtn));
    env.advanceBy(seconds(1));
    ASSERT_TRUE(dialog());
    ASSERT_TRUE(tapOn(*dialog()->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return toasted("不行"); }));
    ASSERT_EQ(list->recipeArr().size(), 2u);
    // The count alone would also pass if the row had been put back at the end, so the id in the
    // first place is checked: 601, then 602.
    EXPECT_EQ(json::integerValue(list->recipeArr()[0], "foodId"), 601);
    EXPECT_EQ(server.requestsTo("GET", "food.do?delete").front().queryValue("foodId"), "601");

    // A failed pending row: resend only then; the queue's reports by type and form.
    auto task = pendingRecipe(123456);
    // Brings the queued task into the list. Pending tasks then form section 0 and the recipes move
    // to section 1, so rowOf(0, 0) now means the pending row and no longer recipe 601.
    list->publishInBackgroundTassk();
    ASSERT_EQ(list->numberOfSectionsInTableView(*list->foodTable()), 2);
    auto pending = rowOf(*list, 0, 0);
    EXPECT_EQ(pending->sending->text(), "发送失败");
    EXPECT_FALSE(pending->reSend->isHidden());
    // The counts of list requests below start from zero here; without this the two earlier
    // openings would be counted as reloads.
    server.clearRequests();
    // The first report has the right task id but type 2, which is not the recipes' type; the
    // second has the right type but lacks the outcome field. Neither may touch the row or reload
    // the list.
    for (const char* ignored : { "2#123456#0", "3#123456" })
        report(ignored);
    EXPECT_EQ(list->localTaskArr().size(), 1u);
    EXPECT_EQ(countOf("POST", "app/garden/getFoodList"), 0u);
    // Cleared by hand so that the check after the next report proves the report itself set the
    // mark. The success report that follows removes the row and asks for the list again.
    task->isFailed = false;
    report("3#123456#1");
    EXPECT_TRUE(task->isFailed);
    report("3#123456#0");
    EXPECT_TRUE(list->localTaskArr().empty());
    EXPECT_TRUE(waitForRequests("POST", "app/garden/getFoodList", 1));
    // The queue is a shared instance that lives on after this test, so it is emptied to keep the
    // task from appearing in the next test's list.
    VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
}

TEST_F(RecipeScreensTest, TheFormsLimitsAndWhatTheySend)
{
    auto form = VLPublishRecipeViewController::initWithTitle("");
    navigation->pushViewController(form, false);
    env.runUntilIdle();
    struct Case {
        bool title;
        std::size_t length;
        bool toast;
    };
    // Each limit is tried at its last allowed length and one above: 30 letters stay without a
    // toast, 31 are cut to 30 with one, and the same goes for 5000 and 5001. An "a" is one UTF-16
    // unit, so the length in the case is also the length measured.
    for (const Case& c : { Case { true, 30, false }, Case { true, 31, true }, Case { false, 5000, false }, Case { false, 5001, true } }) {
        SCOPED_TRACE(std::to_string(c.length));
        TextView& view = c.title ? *form->textViewTitle : *form->textViewContent;
        // Without this, a toast from the case before could satisfy or spoil the check of this one.
        env.toasts.clear();
        view.setText(std::string(c.length, 'a'));
        // The change is reported by hand because the text is set from code here and not typed.
        form->textViewDidChange(view);
        EXPECT_EQ(utf16Length(view.text()), std::min<std::size_t>(c.length, c.title ? 30 : 5000));
        EXPECT_EQ(toasted(c.title ? "食谱标题最多输入30字" : "食谱内容最多输入5000字"), c.toast);
    }
    // Return in the title moves no line break in; a title alone is refused.
    form->textViewTitle->setText("午餐");
    form->textViewContent->setText("");
    form->textViewTitle->tap();
    form->textViewTitle->tapReturnKey();
    EXPECT_EQ(form->textViewTitle->text(), "午餐");
    ASSERT_TRUE(tapOn(*form->rightBtn()));
    EXPECT_TRUE(toasted(Bundle::localizedString("TOAST_NO_CONTENT", "TOAST_NO_CONTENT")));
    // Text only: one "foodAdd" with the title and text, no "foodId", however often tapped.
    form->textViewContent->setText("番茄炒蛋");
    // The two taps follow each other with no wait between them, so the second comes before the
    // form has seen an answer to the first. The count is read after the form has left the stack,
    // when a second request would have had its chance to go out.
    form->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    form->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != form; }));
    ASSERT_EQ(countOf("POST", "app/garden/foodAdd"), 1u);
    Json body = bodiesTo("app/garden/foodAdd").back();
    EXPECT_EQ(body["title"], "午餐");
    EXPECT_FALSE(body.contains("foodId"));

    // A kept video goes directly with its cover and path.
    auto change = VLRecipeMotifyViewController::initWithObj(recipe(603, { { "url", "v/3.mp4" }, { "videoLogoUrl", "v/3.jpg" } }), 603);
    navigation->pushViewController(change, false);
    env.runUntilIdle();
    ASSERT_TRUE(tapOn(*change->rightBtn()));
    // Two in all, as the text recipe published earlier in this test was the first.
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodAdd", 2));
    body = bodiesTo("app/garden/foodAdd").back();
    EXPECT_EQ(body["foodId"], 603);
    EXPECT_EQ(body["photoType"], 1);
    EXPECT_EQ(body["videoLogoUrl"], "v/3.jpg");
    EXPECT_EQ(body["url"], "v/3.mp4");
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != change; }));

    // One new picture on a picture recipe: a task of the text, the new picture, then the kept ones;
    // a kept picture without its thumbnail entry pairs with its own path.
    change = VLRecipeMotifyViewController::initWithObj(recipe(601, { { "url", "r/1.jpg,,r/2.jpg" }, { "thumbnailUrl", "r/t1.jpg" } }), 601);
    navigation->pushViewController(change, false);
    env.runUntilIdle();
    auto path = env.root() / "new.jpg";
    writeBytes(path, picture(200, 150)->jpegData(0.8));
    change->selectComplete(std::vector<PickedPhoto> { std::make_shared<Asset>(path, "assets-library://photo/9", AssetType::Photo, 0) },
        SelectPhotoPopDelegrate::resultLibrary);
    // The new picture's PUT waits, so the task is read as it was queued.
    scriptStorage([](int) { return heldPut(); });
    ASSERT_TRUE(tapOn(*change->rightBtn()));
    auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Recipe);
    ASSERT_TRUE(tasks && !tasks->empty());
    auto task = tasks->back();
    EXPECT_EQ(task->recipeId, 601);
    std::vector<std::string> items;
    // Turns each item into a short label so that order and kind are compared in one go. An item
    // not yet uploaded is the new picture; the kept ones are already marked as uploaded and show
    // their path and thumbnail.
    for (const auto& item : task->contentArr)
        items.push_back(item->dataType == VLBackgroundTaskData::Text ? "text"
                : !item->uploadSuccess                               ? "new"
                                                                     : item->content + "|" + item->thumbnailOssUrl);
    EXPECT_EQ(items, (std::vector<std::string> { "text", "new", "r/1.jpg|r/t1.jpg", "r/2.jpg|r/2.jpg" }));
    // The queue is emptied first, then storage gets its default script back, and last the held PUT
    // is let go, so no answer stays stalled after the test.
    VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
    scriptStorage();
    server.releaseStalls();
}

TEST_F(RecipeScreensTest, TheDetailPraisesOnceRollsBackRefusalsAndFollowsTheRole)
{
    auto detail = openDetail();
    auto asked = server.requestsTo("POST", "app/garden/foodDetail");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().json()["foodId"], "601");
    // Two praises, the second once the first is answered: +1 once, two requests; a refused one (on
    // a fresh record) goes back.
    auto content = contentRow(*detail);
    ASSERT_TRUE(tapOn(*content->praiseButton));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodPraise", 1));
    ASSERT_TRUE(waitFor([] { return !SendLedger::shared().isBusy(SendLedger::key("foodPraise", std::string("601"))); }));
    env.runUntilIdle();
    // The second tap is on a praised recipe. It still sends a request, but the number stays at 5:
    // the page counts one praise per record, not one per request.
    content = contentRow(*detail);
    ASSERT_TRUE(tapOn(*content->praiseButton));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodPraise", 2));
    // The refused praise below is sent only once the second one's answer has freed its key.
    ASSERT_TRUE(waitFor([] { return !SendLedger::shared().isBusy(SendLedger::key("foodPraise", std::string("601"))); }));
    env.runUntilIdle();
    EXPECT_EQ(detail->dataSource().front().praiseNum, "5");
    EXPECT_EQ(detail->dataSource().front().isPraise, "1");
    m_praiseResult = 1;
    // The scripted detail still says 4 and "0", so waiting for "4" shows that the fresh record has
    // replaced the praised one. Only then can the next tap raise the number again and have
    // something to roll back.
    detail->tableHeaderRefresh();
    ASSERT_TRUE(waitFor([&] { return !detail->dataSource().empty() && detail->dataSource().front().praiseNum == "4" && !detail->listPager().isLoading(); }));
    ASSERT_TRUE(tapOn(*contentRow(*detail)->praiseButton));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodPraise", 3));
    // Read while the refusal is still stalled: the page shows the praise before the server has
    // answered. After the release the number goes back to 4 and the mark to "0".
    EXPECT_EQ(detail->dataSource().front().praiseNum, "5");
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return toasted("不行"); }));
    EXPECT_EQ(detail->dataSource().front().praiseNum, "4");
    EXPECT_EQ(detail->dataSource().front().isPraise, "0");
    // A pull-down asks for the recipe before the comments.
    server.clearRequests();
    detail->tableHeaderRefresh();
    ASSERT_TRUE(waitForRequests("POST", "app/garden/getFoodCommentList", 1));
    const auto all = server.requests();
    // Gives the position of the first request whose path contains the text, or the size of the
    // list if there is none. A missing recipe request thus fails the comparison, and the wait
    // above makes sure the comment request is there.
    auto at = [&](const std::string& path) {
        return std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.path.find(path) != std::string::npos; }) - all.begin();
    };
    EXPECT_LT(at("app/garden/foodDetail"), at("app/garden/getFoodCommentList"));
    env.runUntilIdle();
    // The publisher hides a comment: "type" 1; refused, the comment shows again.
    m_shieldResult = 1;
    // Comments are in section 2, below the recipe in section 0 and the records row in section 1.
    detail->table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 2), TableViewScrollPosition::Middle, false);
    detail->table()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<VLCourseListCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 2)));
    ASSERT_TRUE(row);
    ASSERT_TRUE(tapOn(*row->openButton));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/replyShieldOpen", 1));
    auto shield = server.requestsTo("POST", "app/garden/replyShieldOpen").back().json();
    EXPECT_EQ(shield["type"], 1);
    // The request carries the state asked for, "0" for hidden, and not the present one. After the
    // refusal the comment must read "1" again.
    EXPECT_EQ(shield["isOpen"], "0");
    ASSERT_TRUE(waitFor([&] { return !detail->listArray().empty() && detail->listArray().front().isOpen == "1"; }));
    // The header by role: 100 for a teacher with the right, 40 for a parent, who opens no records.
    EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), IndexPath::forRow(0, 1)), 100);
    navigation->popToRootViewController(false);
    signInParent();
    detail = openDetail();
    EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), IndexPath::forRow(0, 1)), 40);
    EXPECT_FALSE(detail->showEditButton());
    detail->didSelectRowAtIndexPath(*detail->table(), IndexPath::forRow(0, 1));
    EXPECT_TRUE(recordArgs.empty());
    // A video with an empty "url" opens nothing.
    navigation->popToRootViewController(false);
    // Changed before the page is opened, because the recipe answer is made from the store when the
    // request arrives.
    m_detail["photoType"] = 1;
    m_detail["url"] = "";
    detail = openDetail();
    ImageView tapped;
    detail->imageClickAction(tapped, IndexPath::forRow(0, 0));
    EXPECT_TRUE(playerArgs.empty());
}

TEST_F(RecipeScreensTest, TheMainRoadPublishesResendsPraisesAndComments)
{
    // Video stills as the video layer gives them.
    ImageUtils::setVideoStillMaker([](const std::filesystem::path& file) { return VideoAsset::firstFrame(file); });
    // Both flags are shared with the storage script by pointer, so a PUT still being answered
    // after the test has returned finds them alive. They are read for each PUT, so a change
    // affects the later ones only.
    auto failPuts = std::make_shared<std::atomic<bool>>(false);
    // While set, the PUTs answer only after the server's releaseStalls().
    auto holdPuts = std::make_shared<std::atomic<bool>>(false);
    scriptStorage([failPuts, holdPuts](int) {
        Answer answer = Answer::text("", "text/plain", *failPuts ? 500 : 200);
        answer.stall = *holdPuts;
        return answer;
    });
    // A teacher with the recipe right, from the home page: the registry's entry without values.
    auto list = std::dynamic_pointer_cast<VLRecipeViewController>(AppSeams::shared().screens.make("VLRecipeViewController"));
    ASSERT_TRUE(list);
    navigation->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading() && list->recipeArr().size() == 3; }));

    // Text only: directly, then page 1 again.
    ASSERT_TRUE(tapOn(*list->rightBtn()));
    auto form = top<VLPublishRecipeViewController>();
    ASSERT_TRUE(form);
    type(*form->textViewTitle, "周二午餐");
    type(*form->textViewContent, "红烧鸡腿");
    // Taken before the tap, so that "pages + 1" below means exactly one reload after publishing.
    const std::size_t pages = countOf("POST", "app/garden/getFoodList");
    ASSERT_TRUE(tapOn(*form->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return top<VLRecipeViewController>() == list && countOf("POST", "app/garden/getFoodList") == pages + 1; }));
    EXPECT_TRUE(toasted("发布成功"));
    EXPECT_EQ(bodiesTo("app/garden/foodAdd").back()["content"], "红烧鸡腿");
    EXPECT_EQ(bodiesTo("app/garden/getFoodList").back()["pageIndex"], 1);

    // A recorded video: a pending row with its play mark; the video's PUT fails: "发送失败".
    ASSERT_TRUE(tapOn(*list->rightBtn()));
    form = top<VLPublishRecipeViewController>();
    ASSERT_TRUE(form);
    type(*form->textViewContent, "做水果沙拉");
    form->didFinishRecorde(recordedVideo(), "salad.mp4", 3);
    *failPuts = true;
    ASSERT_TRUE(tapOn(*form->rightBtn()));
    ASSERT_TRUE(waitFor([&] { return top<VLRecipeViewController>() == list && list->localTaskArr().size() == 1; }));
    auto task = list->localTaskArr().front();
    ASSERT_TRUE(waitFor([&] { return task->isFailed; }));
    env.runUntilIdle();
    auto pending = rowOf(*list, 0, 0);
    EXPECT_FALSE(pending->playImage->isHidden());
    EXPECT_EQ(pending->sending->text(), "发送失败");
    // The one request is the text recipe's: the video recipe is not posted while its upload has
    // failed.
    EXPECT_EQ(countOf("POST", "app/garden/foodAdd"), 1u);
    // Resend: "发送中" at once (its PUTs wait until that is read); done: the row goes and page 1
    // comes again.
    *failPuts = false;
    *holdPuts = true;
    const std::size_t before = countOf("POST", "app/garden/getFoodList");
    ASSERT_TRUE(tapOn(*pending->reSend));
    EXPECT_EQ(rowOf(*list, 0, 0)->sending->text(), "发送中");
    *holdPuts = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return list->localTaskArr().empty() && countOf("POST", "app/garden/getFoodList") > before; }));
    const Json added = bodiesTo("app/garden/foodAdd").back();
    EXPECT_EQ(added["photoType"], 1);
    // The recording was given no cover path, so a filled "videoLogoUrl" shows that a cover was
    // added on the way to the request.
    EXPECT_FALSE(json::text(added, "videoLogoUrl").empty());
    EXPECT_EQ(bodiesTo("app/garden/getFoodList").back()["pageIndex"], 1);

    // A parent opens the recipe from the home page, praises twice: +1 once, two requests.
    navigation->popToRootViewController(false);
    signInParent();
    auto detail = std::dynamic_pointer_cast<CookBookDetailController>(
        AppSeams::shared().screens.make("CookBookDetailController", Json { { "recipeID", "601" } }));
    ASSERT_TRUE(detail);
    navigation->pushViewController(detail, false);
    ASSERT_TRUE(waitFor([&] { return !detail->dataSource().empty() && !detail->listArray().empty() && !detail->listPager().isLoading(); }));
    ASSERT_TRUE(tapOn(*contentRow(*detail)->praiseButton));
    // The second praise goes once the first has answered: one that is out refuses another.
    ASSERT_TRUE(waitFor([] { return !SendLedger::shared().isBusy(SendLedger::key("foodPraise", std::string("601"))); }));
    ASSERT_TRUE(tapOn(*contentRow(*detail)->praiseButton));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodPraise", 2));
    EXPECT_EQ(detail->dataSource().front().praiseNum, "5");
    // A comment; another at 19 seconds is refused; at 20 it goes.
    auto comment = [&](const std::string& text) {
        type(*detail->inputTextView()->textView(), text);
        ASSERT_TRUE(tapOn(*detail->inputTextView()->sendBtn()));
    };
    comment("好吃");
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodSaveReply", 1));
    ASSERT_TRUE(waitFor([&] { return !detail->dataSource().empty() && !detail->listPager().isLoading(); }));
    // The time is kept when the send's answer comes, which can be after the reload was asked.
    ASSERT_TRUE(waitForCommentTimeNow("foodComment0_3003_601"));
    env.advanceBy(seconds(19));
    env.toasts.clear();
    comment("太快");
    EXPECT_EQ(countOf("POST", "app/garden/foodSaveReply"), 1u);
    ASSERT_FALSE(env.toasts.empty());
    // The refusal may use any of several texts, so the last toast is looked up among them instead
    // of being compared with one.
    EXPECT_NE(std::find(detail->commentTips().begin(), detail->commentTips().end(), env.toasts.back()), detail->commentTips().end());
    env.advanceBy(seconds(1));
    // Empties the box of the refused text, so that the reply below is typed into an empty one.
    detail->inputTextView()->textView()->setText("");
    // The second one answers the first comment.
    detail->table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 2), TableViewScrollPosition::Middle, false);
    detail->table()->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<VLCourseListCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 2)));
    ASSERT_TRUE(first);
    ASSERT_TRUE(tapOn(*first->replyButton));
    comment("谢谢老师");
    ASSERT_TRUE(waitForRequests("POST", "app/garden/foodSaveReply", 2));
    const auto replies = bodiesTo("app/garden/foodSaveReply");
    // A plain comment must not carry the key at all. The reply takes 71 from the row whose button
    // was tapped.
    EXPECT_FALSE(replies.front().contains("replyId"));
    EXPECT_EQ(replies.back()["replyId"], 71);
    EXPECT_EQ(replies.back()["foodId"], "601");

    // The publisher hides the comment: "isOpen" "0", "type" 1, and it stays hidden.
    navigation->popToRootViewController(false);
    // The publisher's page is opened anew after this sign-in, so it takes the teacher's role and
    // not the parent's. The shield result is still 0 here, so the hide is accepted.
    signInTeacher(kFoodRights);
    detail = openDetail();
    detail->table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 2), TableViewScrollPosition::Middle, false);
    detail->table()->layoutIfNeeded();
    first = std::dynamic_pointer_cast<VLCourseListCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 2)));
    ASSERT_TRUE(first);
    ASSERT_TRUE(tapOn(*first->openButton));
    ASSERT_TRUE(waitForRequests("POST", "app/garden/replyShieldOpen", 1));
    env.runUntilIdle();
    EXPECT_EQ(detail->listArray().front().isOpen, "0");
    VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
}

TEST_F(RecipeScreensTest, TheScreensShowTheSampleRecipes)
{
    // Removes the answers scripted by the fixture, so that the sample recipes are what the screens
    // get from here on.
    server.clearScripts();
    SamplePosts recipes = SamplePosts::recipes();
    ASSERT_TRUE(recipes.load(SampleSchool::defaultFolder()));
    recipes.install(server);
    server.serveFolder("pictures/", SampleSchool::defaultFolder() / "pictures");
    // Waits for the pictures to arrive before drawing, so that the image does not show half-loaded
    // rows. The file goes to the test's own folder; with COURSE_SHOTS set it is also copied there,
    // replacing one from an earlier run. That folder must already exist, as copy_file creates
    // none.
    auto draw = [&](const std::string& name) {
        EXPECT_TRUE(env.runUntil([&] { return picturesIn(); }, seconds(30)));
        window->layoutIfNeeded();
        const auto path = env.root() / (name + ".png");
        ASSERT_TRUE(ViewRenderer::writePng(*window, path, 2));
        if (const char* folder = std::getenv("COURSE_SHOTS"))
            std::filesystem::copy_file(path, std::filesystem::path(folder) / (name + ".png"), std::filesystem::copy_options::overwrite_existing);
    };
    auto list = openList();
    ASSERT_EQ(list->recipeArr().size(), 3u);
    draw("recipe-list");
    list->foodTable()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    auto detail = top<CookBookDetailController>();
    ASSERT_TRUE(detail);
    // The id is handed on by the tapped row, here the first sample recipe, and not set by the
    // test.
    EXPECT_EQ(detail->recipeID(), "601");
    ASSERT_TRUE(waitFor([&] { return detail->listArray().size() == 2 && !detail->listPager().isLoading(); }));
    draw("recipe-detail");
    navigation->popViewController(false);
    ASSERT_TRUE(tapOn(*list->rightBtn()));
    auto form = top<VLPublishRecipeViewController>();
    ASSERT_TRUE(form);
    type(*form->textViewTitle, "周二午餐");
    type(*form->textViewContent, "红烧鸡腿[微笑]");
    form->tapBegin();
    draw("recipe-publish");
}

}
}
