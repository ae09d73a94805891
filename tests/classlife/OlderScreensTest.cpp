// The older course and recipe screens: their cursors, the folded and unfolded rows (the default
// title, the cut text, the bounded picture, the icons), a refused delete, and the one-picture
// publish pages' requests and answers.
#include "tests/classlife/CourseFixture.h"
#include "tests/support/SampleSchool.h"

#include "classlife/courses/CourseCell.h"
#include "classlife/courses/CourseViewController.h"
#include "classlife/courses/PublishCourseViewController.h"
#include "classlife/recipes/PublishRecipeViewController.h"
#include "classlife/recipes/RecipeViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

#include <cstdlib>

namespace vorlo::test {
namespace {

// Runs the older course and recipe lists, the cell they share and the two publish pages against a
// fake school server, and checks both what the screens show and what they ask for. Answers are
// scripted before a screen is pushed or a button tapped, because `open` waits only for loading to
// stop and the request must find its answer ready. The list tests build records with `row`, hand
// them out through `scriptList`, then read the rows back through `cellAt` and `heightOf`. Course
// and recipe cases mostly go through the same steps, with the id key, target address or screen
// type switched.
class OlderScreensTest : public CourseFixture {
protected:
    OlderScreensTest()
    {
        // The two rights cover editing courses and editing recipes. The plain controller shown
        // next is the root that the tests push onto and pop back to.
        signInTeacher("course:info:edit,sch:food:edit");
        show(std::make_shared<ViewController>());
    }
    static Json row(const char* idKey, int id, Json extra = Json::object())
    {
        // The fixed send time is what the default title is made from, so a row with an empty
        // `sendTitle` reads 2015年3月8日. The teacher signed in is the sender unless `extra` says
        // otherwise.
        Json record = { { idKey, id }, { "sendTitle", "标题" + std::to_string(id) }, { "sendTime", "2015-03-08 10:00:00" }, { "content", "内容" },
            { "senderId", kTeacherId } };
        // `update` overwrites keys that are already there, so `extra` can replace a default as
        // well as add a field: `{ "senderId", 9 }` turns the row into someone else's post.
        record.update(extra);
        return record;
    }
    // The pages in order: the first for cursor 0, each next one for the last id of the one before,
    // an empty page for any other cursor.
    void scriptList(const char* target, const std::string& idKey, std::vector<Json> pages)
    {
        // The handler runs long after this call has returned, so it holds its own copies of the
        // pages and the key.
        server.respond("GET", target, [pages, idKey](const FakeSchoolServer::Request& request) {
            const std::string cursor = request.queryValue("id").value_or("0");
            Json page = Json::array();
            if (cursor == "0")
                page = pages.front();
            // With pages of ids [5, 1234] and [3], cursor "0" gets the first, "1234" the second,
            // and "3" or "5" an empty page. The emptiness check must come first, since `back()` of
            // an empty array is not allowed.
            for (std::size_t i = 1; i < pages.size(); ++i)
                if (!pages[i - 1].empty() && json::text(pages[i - 1].back(), idKey) == cursor)
                    page = pages[i];
            return Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
        });
    }
    template<class Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> list)
    {
        // Pushing the screen starts its first load, and the pager tells when that is over. The
        // wait is an EXPECT because a function that returns a value cannot use ASSERT.
        navigation->pushViewController(list, false);
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        env.runUntilIdle();
        return list;
    }
    std::shared_ptr<CourseCell> cellAt(OlderPostListController& list, int row)
    {
        // The row is scrolled to the top and laid out first, so that its cell exists when it is
        // asked for. The result is null if the cell is of another type.
        list.table()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Top, false);
        list.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CourseCell>(list.table()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    // Asks the screen itself rather than the table, so the answer follows a fold or unfold at
    // once, also for rows that are not laid out.
    double heightOf(OlderPostListController& list, int row) { return *list.heightForRowAtIndexPath(*list.table(), IndexPath::forRow(row, 0)); }
};

// Both lists go through one sequence: first page, footer load, unfolding the second row, refresh.
// Opening the second row by a tap before the refresh is what proves that the refresh folds it
// again.
TEST_F(OlderScreensTest, ListsPageByTheLastRowsIdAndUnfoldOnlyTheFirstRow)
{
    struct Case {
        const char* name;
        const char* target;
        const char* idKey;
        int lastId;
    };
    for (const Case& c : { Case { "courses", "course.do?list", "courseId", 1234 }, Case { "recipes", "food.do?list", "foodId", 77 } }) {
        SCOPED_TRACE(c.name);
        // Requests are counted below, so those of the case before must be gone.
        server.clearRequests();
        // The first page's last id is neither its first id nor related to the page after it. A
        // cursor taken from the first row, 5, would get an empty page, and the list would never
        // reach three rows.
        scriptList(c.target, c.idKey, { Json::array({ row(c.idKey, 5), row(c.idKey, c.lastId) }), Json::array({ row(c.idKey, 3) }) });
        show(std::make_shared<ViewController>());
        std::shared_ptr<OlderPostListController> list;
        if (std::string(c.idKey) == "courseId")
            list = open(std::make_shared<CourseViewController>());
        else
            list = open(std::make_shared<RecipeViewController>());
        ASSERT_EQ(list->courseData().size(), 2u);
        list->tableFooterLoad();
        ASSERT_TRUE(waitFor([&] { return list->courseData().size() == 3 && !list->listPager().isLoading(); }));
        auto asked = server.requestsTo("GET", c.target);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].queryValue("id"), "0");
        EXPECT_EQ(asked[1].queryValue("id"), std::to_string(c.lastId));
        // The course list asks for the class shown; the recipe list names the school in the
        // class's place too.
        EXPECT_EQ(asked[0].queryValue("classId"), std::string(c.idKey) == "courseId" ? "5" : "3");
        EXPECT_EQ(asked[0].queryValue("schoolId"), "3");
        // Only the first row of the first page opens; folded rows are 90 points.
        EXPECT_GT(heightOf(*list, 0), 90);
        EXPECT_EQ(heightOf(*list, 1), 90);
        EXPECT_EQ(heightOf(*list, 2), 90);
        auto second = cellAt(*list, 1);
        ASSERT_TRUE(second);
        ASSERT_TRUE(tapOn(*second->btnOpen));
        EXPECT_GT(heightOf(*list, 1), 90);
        // After the list is refreshed it starts from 0 again, the new first row open.
        list->refreshContentList(Json::object());
        // The list held three rows before the refresh, so a size of two means the first page
        // replaced them rather than being appended.
        ASSERT_TRUE(waitFor([&] { return list->courseData().size() == 2 && !list->listPager().isLoading(); }));
        EXPECT_EQ(server.requestsTo("GET", c.target).back().queryValue("id"), "0");
        // Whether a row is unfolded is kept in its record under "open", so fresh records lose the
        // earlier tap.
        EXPECT_EQ(json::intValue(list->courseData()[1], "open"), 0);
        navigation->popToRootViewController(false);
    }
}

// Sets up a cell directly, without a list. Empty titles get a sentence built from the date, the
// first index gets its own icon, and the buttons show only on an unfolded row that the signed-in
// teacher sent.
TEST_F(OlderScreensTest, ARowsTitleTextPictureIconsAndButtons)
{
    Screen::main().setSize({ 320, 568 });
    // The rows name their pictures by relative paths such as pic/wide.png, so the base address has
    // to point to the fake server before a row is set.
    UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
    servePicture("wide.png", 1000, 500);
    servePicture("tall.png", 500, 1000);
    // Month and day lose their leading zero: "03-08" becomes 3月8日.
    EXPECT_EQ(CourseCell::createDefaultTitle("于%d年%d月%d日发布了课程", "2015-03-08 10:00:00"), "于2015年3月8日发布了课程");
    struct Case {
        const char* name;
        Json row;
        bool recipe;
        int index;
        std::string title;
        // Counted in UTF-16 units: 内容 is 2, and the text of 6000 letters is cut to 5000.
        std::size_t textLength;
        // Zero means the width is not checked. The 1000 by 500 picture ends 240 wide and the 500
        // by 1000 one 120, which fits a longer side bounded at 240 with the proportions kept.
        double pictureWidth;
        const char* icon;
        bool buttons;
    };
    const std::string longText(6000, 'a');
    const Case cases[] {
        { "a course without a title", row("courseId", 1, { { "sendTitle", "" }, { "open", 1 } }), false, 0, "于2015年3月8日发布了课程", 2, 0, "course-icon", true },
        { "a long text", row("courseId", 2, { { "content", longText }, { "open", 1 } }), false, 1, "标题2", 5000, 0, "course-icon-2", true },
        { "a wide picture", row("courseId", 3, { { "url", "pic/wide.png" }, { "open", 1 }, { "senderId", 9 } }), false, 1, "标题3", 2, 240, "course-icon-2", false },
        { "a tall picture", row("courseId", 4, { { "url", "pic/tall.png" }, { "open", 1 } }), false, 2, "标题4", 2, 120, "course-icon-2", true },
        { "the first recipe", row("foodId", 5, { { "sendTitle", "" }, { "open", 1 } }), true, 0, "于2015年3月8日发布了食谱", 2, 0, "food-icon", true },
        { "another recipe", row("foodId", 6, { { "open", 0 } }), true, 1, "标题6", 2, 0, "food-icon-2", false },
    };
    // One cell serves all the cases, as a reused table cell would, so each row must also clear
    // what the one before left, such as the tall picture before the recipe without one.
    auto cell = std::make_shared<CourseCell>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.recipe)
            cell->setFoodData(c.row, c.index, 1);
        else
            cell->setData(c.row, c.index, 1);
        // The picture's height counts in the cell's height, so nothing is measured until it has
        // loaded and the work posted by that is done.
        ASSERT_TRUE(env.runUntil([&] { return !cell->picture()->isLoadingImage(); }, seconds(30)));
        env.runUntilIdle();
        EXPECT_EQ(cell->title->text(), c.title);
        EXPECT_EQ(utf16Length(cell->emojiContent->emojiText()), c.textLength);
        EXPECT_EQ(pictureName(cell->icon->image()), c.icon);
        EXPECT_EQ(!cell->btnModify->isHidden(), c.buttons);
        if (c.pictureWidth > 0) {
            EXPECT_EQ(cell->picture()->frame().width(), c.pictureWidth);
        }
        if (cell->state() == 1) {
            // An unfolded cell adds up text, picture and buttons plus a fixed 75 and drops the
            // fraction. A folded one says 85, while the lists give such a row 90.
            EXPECT_EQ(cell->cellHeight(), static_cast<int>(cell->content->frame().height() + 75 + cell->picture()->frame().height() + cell->btnModify->frame().height()));
        } else {
            EXPECT_EQ(cell->cellHeight(), 85);
        }
    }
}

// The row leaves the list as soon as the delete is confirmed, before the server has answered. A
// refusal must put it back in its old place, not at the end.
TEST_F(OlderScreensTest, ARefusedDeleteComesBack)
{
    scriptList("course.do?list", "courseId", { Json::array({ row("courseId", 5), row("courseId", 6) }) });
    Answer refused = Answer::envelope({ { "result", 1 }, { "failInfo", "不能删除" } });
    // Holding the answer back keeps the moment between the tap and the refusal open, so that the
    // shortened list can be seen.
    refused.stall = true;
    server.answer("GET", "course.do?delete", refused);
    auto list = open(std::make_shared<CourseViewController>());
    ASSERT_EQ(list->courseData().size(), 2u);
    auto first = cellAt(*list, 0);
    ASSERT_TRUE(tapOn(*first->btnDelete));
    env.advanceBy(seconds(1));
    ASSERT_TRUE(dialog());
    // On this card the left button confirms; the newer screens confirm with the right one.
    ASSERT_TRUE(tapOn(*dialog()->leftBtn()));
    ASSERT_TRUE(waitForRequests("GET", "course.do?delete", 1));
    EXPECT_EQ(list->courseData().size(), 1u);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return toasted("不能删除"); }));
    ASSERT_EQ(list->courseData().size(), 2u);
    EXPECT_EQ(json::intValue(list->courseData()[0], "courseId"), 5);
    EXPECT_EQ(server.requestsTo("GET", "course.do?delete").front().queryValue("courseId"), "5");
}

// Each kind of answer is played to both pages. Only result 0 closes the page; after the others it
// stays open with its toast, so the user keeps what was entered.
TEST_F(OlderScreensTest, ThePublishPagesSendOneRequestAndFollowItsAnswer)
{
    Answer dropped = Answer::envelope({ { "result", 0 } });
    dropped.dropConnection = true;
    struct Case {
        const char* name;
        Answer answer;
        std::string courseToast;
        std::string recipeToast;
        bool closes;
    };
    const Case cases[] {
        { "done", Answer::envelope({ { "result", 0 } }), "发布成功", Bundle::localizedString("TOAST_ACTION_SUCCESS", ""), true },
        { "signed in elsewhere", Answer::envelope({ { "result", 5 } }), "此账号已在其他手机登录，请退出重新登录！", "此账号已在其他手机登录，请退出重新登录！", false },
        { "refused", Answer::envelope({ { "result", 3 } }), "发布失败，请稍后重试", Bundle::localizedString("TOAST_ACTION_FAILD", ""), false },
        // An answer that is no envelope reaches the page as a failure.
        { "no envelope", Answer::text("", "text/plain", 200), "发布失败，请稍后重试", Bundle::localizedString("TOAST_ACTION_FAILD", ""), false },
        { "transport failure", dropped, "发布失败，请稍后重试", Bundle::localizedString("TOAST_ACTION_FAILD", ""), false },
    };
    for (const Case& c : cases) {
        for (bool recipe : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (recipe ? " recipe" : " course"));
            server.clearRequests();
            env.toasts.clear();
            const char* target = recipe ? "food.do?save" : "course.do?save";
            server.answer("POST", target, c.answer);
            show(std::make_shared<ViewController>());
            std::shared_ptr<OlderPostPublishPage> page;
            if (recipe)
                page = PublishRecipeViewController::initWithTitle("");
            else
                page = PublishCourseViewController::initWithTitle("", Json(30));
            navigation->pushViewController(page, false);
            env.runUntilIdle();
            EXPECT_EQ(page->titleView->isHidden(), recipe);
            if (!recipe)
                type(*page->textViewTitle, "标题");
            type(*page->textViewContent, "内容");
            page->showSelectImage(picture(40, 30));
            page->rightBtn()->sendActions(ControlEvent::TouchUpInside);
            // The second tap follows without the loop running in between, so the first must
            // already have marked the page as busy; otherwise two posts would be counted below.
            page->rightBtn()->sendActions(ControlEvent::TouchUpInside);
            ASSERT_TRUE(waitFor([&] { return !page->isThreadRunning(); }));
            env.runUntilIdle();
            ASSERT_EQ(countOf("POST", target), 1u);
            std::size_t images = 0;
            auto fields = fieldsOf(server.requestsTo("POST", target).front(), images);
            EXPECT_EQ(images, 1u);
            EXPECT_EQ(fields["content"], "内容");
            // A recipe has no title: its title view is hidden and the field is left out
            // altogether, not sent empty.
            EXPECT_EQ(fields.count("sendTitle"), recipe ? 0u : 1u);
            EXPECT_EQ(fields["classId"], recipe ? "5" : "30");
            EXPECT_TRUE(toasted(recipe ? c.recipeToast : c.courseToast)) << (env.toasts.empty() ? "" : env.toasts.back());
            EXPECT_EQ(navigation->topViewController() != page, c.closes);
        }
    }
}

TEST_F(OlderScreensTest, ThePublishPagesLimits)
{
    auto course = PublishCourseViewController::initWithTitle("", Json());
    navigation->pushViewController(course, false);
    env.runUntilIdle();
    struct Case {
        bool title;
        std::size_t length;
        std::size_t kept;
        const char* toast;
    };
    // Each limit is tried at its last allowed length and one past it: 100 letters stay without a
    // toast, 101 become 100 with one.
    for (const Case& c : { Case { true, 100, 100, nullptr }, Case { true, 101, 100, "课程标题最多输入100字" }, Case { false, 5000, 5000, nullptr },
             Case { false, 5001, 5000, "课程内容最多输入5000字" } }) {
        SCOPED_TRACE(c.length);
        env.toasts.clear();
        TextView& view = c.title ? *course->textViewTitle : *course->textViewContent;
        view.setText(std::string(c.length, 'a'));
        course->textViewDidChange(view);
        EXPECT_EQ(utf16Length(view.text()), c.kept);
        // "-" stands in where no toast is expected; no page shows such a text, so `toasted` has to
        // be false.
        EXPECT_EQ(toasted(c.toast ? c.toast : "-"), c.toast != nullptr);
    }
    // A recipe's page: a paste to 5003 keeps 5000 with the toast; nothing at all is refused.
    auto recipe = PublishRecipeViewController::initWithTitle("");
    navigation->pushViewController(recipe, false);
    env.runUntilIdle();
    recipe->textViewContent->setText(std::string(4990, 'c'));
    type(*recipe->textViewContent, std::string(13, 'd'));
    EXPECT_EQ(utf16Length(recipe->textViewContent->text()), 5000u);
    EXPECT_TRUE(toasted("食谱内容最多输入5000字"));
    recipe->textViewContent->setText("");
    recipe->sendBtnClick();
    EXPECT_TRUE(toasted(Bundle::localizedString("TOAST_NO_CONTENT", "TOAST_NO_CONTENT")));
}

TEST_F(OlderScreensTest, TheOlderScreensAreDrawn)
{
    UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
    server.serveFolder("pictures/", SampleSchool::defaultFolder() / "pictures");
    // One row has a picture and an emoji code, the other an empty title, so the drawing covers the
    // loaded picture as well as the default sentence.
    scriptList("food.do?list", "foodId", { Json::array({ row("foodId", 5, { { "url", "pictures/photo1.jpg" }, { "content", "今天的午餐[微笑]" } }), row("foodId", 6, { { "sendTitle", "" } }) }) });
    auto list = open(std::make_shared<RecipeViewController>());
    // The rows are laid out again once their pictures came.
    // A row that lays out its picture posts the table's reloads, so the loop is drained once more
    // after the pictures are in before the rows are read.
    ASSERT_TRUE(env.runUntil([&] {
        env.runUntilIdle();
        if (!picturesIn())
            return false;
        env.runUntilIdle();
        window->layoutIfNeeded();
        // Both rows must be on screen at once, since the height of a laid-out cell is read below.
        return list->table()->visibleCells().size() == 2;
    }, seconds(30)));
    // Each row stands below the one before, at its laid-out height.
    EXPECT_EQ(list->table()->contentSize().height, heightOf(*list, 0) + heightOf(*list, 1));
    EXPECT_EQ(list->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->frame().height(), heightOf(*list, 0));
    const auto path = env.root() / "older-recipes.png";
    ASSERT_TRUE(ViewRenderer::writePng(*window, path, 2));
    // The sandbox copy is made on every run; the copy to a folder of one's own only when the
    // variable is set, and that folder must exist.
    if (const char* folder = std::getenv("COURSE_SHOTS"))
        std::filesystem::copy_file(path, std::filesystem::path(folder) / "older-recipes.png", std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(tapOn(*list->rightBtn()));
    auto page = top<PublishRecipeViewController>();
    ASSERT_TRUE(page);
    type(*page->textViewContent, "南瓜粥");
    page->tapBegin();
    window->layoutIfNeeded();
    const auto form = env.root() / "older-recipe-publish.png";
    ASSERT_TRUE(ViewRenderer::writePng(*window, form, 2));
    if (const char* folder = std::getenv("COURSE_SHOTS"))
        std::filesystem::copy_file(form, std::filesystem::path(folder) / "older-recipe-publish.png", std::filesystem::copy_options::overwrite_existing);
}

}
}
