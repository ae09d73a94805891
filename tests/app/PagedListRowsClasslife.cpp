// The rows of the class-life lists that page: the recipe list, the comments of the course and
// recipe details, the attendance days, and the older course and recipe lists (paged by the last
// row's id, refreshed by a publish).
#include "tests/app/PagedListRows.h"

#include "classlife/OlderPostListController.h"
#include "classlife/OlderPostPublishPage.h"
#include "classlife/PostDetailController.h"
#include "classlife/attendance/AttendanceUserLidtViewController.h"
#include "classlife/attendance/AttendanceUserListView.h"
#include "classlife/courses/CourseDetailModel.h"
#include "classlife/courses/CourseViewController.h"
#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/recipes/CookbookModel.h"
#include "classlife/recipes/RecipeViewController.h"
#include "classlife/recipes/VLRecipeViewController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace vorlo::test {

// Named, so that the unity build's other rows files keep their own helpers.
namespace classlife_rows {

// Builds six table entries for the class-life lists: recipes, the comments under a course and a
// recipe, attendance days, and the two older post lists. Four of them ask pages by number, while
// the older lists send the last row's id and the page is worked out from it. Records get their ids
// from page and place, and shownIds reads those ids back from the screen for comparison.
// comments() and older() each make the entries of two screens; comments() leaves shownIds for its
// callers to fill.
constexpr int kPageRows = 10;

// The envelope of a page whose records `record` makes from their ids.
Json pageEnvelope(int page, const std::function<Json(long id, int n)>& record)
{
    // Page 2 gives ids 201 to 210. `record` is called before this function returns, so a lambda
    // passed in may capture its caller's locals by reference.
    Json records = Json::array();
    for (int n = 1; n <= kPageRows; ++n)
        records.push_back(record(pageRecordId(page, n), n));
    return Json { { "result", 0 }, { "resultInfo", records } };
}

// One id per row, with no row left out, so the result is as long as `rows`.
std::vector<std::string> idsIn(const Json& rows, const char* key)
{
    std::vector<std::string> ids;
    for (const Json& row : rows)
        ids.push_back(json::text(row, key));
    return ids;
}

// A finger on the middle of `view`.
void tapOn(Window& window, const View& view)
{
    // The tap is sent without running the loop afterwards; work it leaves to the loop waits until
    // the caller runs it.
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    window.tapAt({ frame.midX(), frame.midY() });
}

PagedList recipes()
{
    PagedList row;
    row.screen = "VLRecipeViewController";
    row.target = "app/garden/getFoodList";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageIndex"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        // The title names both page and place, so a failed comparison can be traced to the page a
        // row came from.
        return pageEnvelope(page, [page](long id, int n) {
            return Json { { "foodId", id }, { "sendTitle", format("第%d页的食谱%d", page, n) }, { "nickname", "李老师" }, { "formatTime", "2026-12-01" },
                { "browseNum", n }, { "senderId", 9 }, { "url", "" } };
        });
    };
    row.idsOfPage = [](int page) { return pageIds(page, kPageRows); };
    row.shownIds = [](ViewController& screen) { return idsIn(dynamic_cast<VLRecipeViewController&>(screen).recipeArr(), "foodId"); };
    return row;
}

// Model must be the one the screen was built with: the detail controller is a different type for
// each model, and a wrong one makes the cast throw. Comments are held as model objects, so the id
// comes from a_id and not from a JSON key.
template<class Model>
std::vector<std::string> commentIds(ViewController& screen)
{
    std::vector<std::string> ids;
    for (const auto& comment : dynamic_cast<PostDetailController<Model>&>(screen).listArray())
        ids.push_back(json::text(comment.a_id));
    return ids;
}

// The comments under a detail: a page of comment records on the kind's comment list.
PagedList comments(const char* screen, Json arguments, const char* target)
{
    // shownIds is not set here because reading the comments needs the model type; each caller must
    // add it, or the entry has no way to read its rows.
    PagedList row;
    row.screen = screen;
    row.arguments = std::move(arguments);
    row.target = target;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageIndex"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        return pageEnvelope(page, [page](long id, int n) {
            // The user ids run from 71 to 80 and repeat on each page; the comment's own id is what
            // tells rows apart.
            return Json { { "id", id }, { "nickname", "小明妈妈" }, { "content", format("第%d页的评论%d", page, n) }, { "createTime", "2026-12-01 09:00" },
                { "userId", 70 + n }, { "isOpen", "1" }, { "reply", Json::array() } };
        });
    };
    row.skipsHeldRows = true;
    row.idsOfPage = [](int page) { return pageIds(page, kPageRows); };
    return row;
}

PagedList courseComments()
{
    // The course id is passed as a number, while the recipe's below is passed as a string.
    PagedList row = comments("VLCourseDetailController", { { "courseID", 801 } }, "app/garden/getCourseCommentList");
    row.keepsRowsOnAnEmptyRefresh = true;
    row.shownIds = commentIds<CourseDetailModel>;
    return row;
}

PagedList recipeComments()
{
    PagedList row = comments("CookBookDetailController", { { "recipeID", "601" } }, "app/garden/getFoodCommentList");
    row.keepsRowsOnAnEmptyRefresh = true;
    row.shownIds = commentIds<CookbookModel>;
    // A praise the server refuses: the recipe's own row, tapped where it shows.
    row.failAnother = [](ViewController& screen, Window& window, FakeSchoolServer& server) {
        // The refusal is set before the tap, so the praise request cannot get another answer
        // first.
        server.answer("POST", "app/garden/foodPraise", FakeSchoolServer::Answer::text("", "text/plain", 500));
        auto& detail = dynamic_cast<PostDetailController<CookbookModel>&>(screen);
        auto table = detail.table();
        // With a top inset the list rests at a negative offset: an inset of 64 gives -64. Offset 0
        // would leave the top of the first row under the inset.
        table->setContentOffset({ 0, -table->contentInset().top });
        // Layout must follow the scroll before the cell is asked for, so that row 0 has a cell in
        // its place. If it has none, or one of another type, no praise is sent.
        window.layoutIfNeeded();
        if (auto cell = std::dynamic_pointer_cast<VLCourseDetailCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0))))
            tapOn(window, *cell->praiseButton);
    };
    return row;
}

PagedList attendanceDays()
{
    PagedList row;
    row.screen = "AttendanceUserLidtViewController";
    row.teacher = true;
    row.method = "GET";
    row.target = "entrance.do?kaoqinList";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "page"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        return pageEnvelope(page, [page](long id, int n) {
            // Days run backwards as ids rise: page 1 goes from 2026-11-27 down to 2026-11-18, and
            // page 2 does the same in October. The month stays valid up to page 11.
            const std::string date = format("2026-%02d-%02d", 12 - page, 28 - n);
            return Json { { "id", id }, { "DATE", date }, { "WEEKDAY", "星期一" }, { "inTime", date + " 08:01:00" }, { "outTime", date + " 17:30:00" } };
        });
    };
    row.idsOfPage = [](int page) { return pageIds(page, kPageRows); };
    row.shownIds = [](ViewController& screen) {
        auto& days = dynamic_cast<AttendanceUserLidtViewController&>(screen);
        // The list view may not exist yet; that counts as no rows shown.
        return days.userListView() ? idsIn(days.userListView()->data, "id") : std::vector<std::string> {};
    };
    // The days load when the screen opens and page on from there: there is no pull-down.
    row.refreshes = false;
    return row;
}

// An older list: pages after the last row's id ("id" 0 for the first), refreshed when a post
// published from its bar is done.
PagedList older(const char* screen, std::function<std::shared_ptr<ViewController>()> make, const char* target, const char* idKey, const char* saveTarget)
{
    // `idKey` serves three ends: the key the records carry their id under, the key shownIds reads,
    // and the cursor key. They must agree, or the page after the last row cannot be found.
    PagedList row;
    row.screen = screen;
    row.make = std::move(make);
    row.teacher = true;
    row.skipsHeldRows = true;
    row.cursorKey = idKey;
    row.method = "GET";
    row.target = target;
    row.pageOf = [](const FakeSchoolServer::Request& request) {
        // A missing id, or one that is not a number, counts as 0 and so asks the first page.
        const long cursor = request.queryValue("id") ? std::atol(request.queryValue("id")->c_str()) : 0;
        // The last row of page 1 has id 110; 110 / 100 + 1 gives page 2, and 210 gives page 3.
        // This holds while a page has fewer than 100 rows.
        return cursor <= 0 ? 1 : static_cast<int>(cursor / 100) + 1;
    };
    // The key is copied into a string the lambda owns, since the lambda outlives this call and the
    // pointer passed in.
    row.page = [idKey = std::string(idKey)](int page, const FakeSchoolServer::Request&) {
        return pageEnvelope(page, [&](long id, int n) {
            return Json { { idKey, id }, { "sendTitle", format("第%d页的第%d篇", page, n) }, { "sendTime", "2026-12-01 09:00:00" }, { "content", "内容" },
                { "senderId", 9 } };
        });
    };
    row.idsOfPage = [](int page) { return pageIds(page, kPageRows); };
    row.shownIds = [idKey = std::string(idKey)](ViewController& screen) {
        return idsIn(dynamic_cast<OlderPostListController&>(screen).courseData(), idKey.c_str());
    };
    row.refresh = [saveTarget = std::string(saveTarget)](ViewController& screen, Window& window, FakeSchoolServer& server) {
        // The save is answered with success before the publish page opens, so the post can be done
        // and the list asked again.
        server.answer("POST", saveTarget, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        auto& list = dynamic_cast<OlderPostListController&>(screen);
        tapOn(window, *list.rightBtn());
        auto page = list.navigationController() ? std::dynamic_pointer_cast<OlderPostPublishPage>(list.navigationController()->topViewController()) : nullptr;
        // If no publish page came on top, nothing is published and the list is not refreshed.
        if (!page)
            return;
        // The new page is laid out first, as the taps are aimed at the middle of its views. The
        // text view is tapped before the text goes in, and the page's right button comes last.
        window.layoutIfNeeded();
        tapOn(window, *page->textViewContent);
        page->textViewContent->insertText("新的一篇");
        tapOn(window, *page->rightBtn());
    };
    return row;
}

}

std::vector<PagedList> classlifePagedLists()
{
    using namespace classlife_rows;
    // The older lists are made by their own openers, so each call of `make` gives a fresh
    // controller. The two differ in screen, targets and id key alone.
    return { recipes(), courseComments(), recipeComments(), attendanceDays(),
        older("CourseViewController", [] { return std::make_shared<CourseViewController>(); }, "course.do?list", "courseId", "course.do?save"),
        older("RecipeViewController", [] { return std::make_shared<RecipeViewController>(); }, "food.do?list", "foodId", "food.do?save") };
}

}
