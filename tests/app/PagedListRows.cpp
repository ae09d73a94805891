/*
 * Builds a table of paged-list descriptions, each pairing a screen with a fake server reply and
 * the ids that reply should put on screen. The course row is built here and joined with the rows
 * from the other folders' functions. Page replies and expected ids share one numbering rule, so
 * they can be compared as strings.
 */
#include "tests/app/PagedListRows.h"

#include "classlife/courses/VLCourseController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace vorlo::test {

// Depth-first search in subview order; the view passed in is not tested itself. A hidden list is
// passed over, but its children are still searched.
std::shared_ptr<ScrollView> firstPagedList(View& view)
{
    for (const auto& child : view.subviews()) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(child); scroll && (scroll->header() || scroll->footer()) && !scroll->isHidden())
            return scroll;
        if (auto found = firstPagedList(*child))
            return found;
    }
    return nullptr;
}

int pageIn(const FakeSchoolServer::Request& request, const std::string& key)
{
    // A key in the JSON body wins over the same key in the query; with neither, the result is 0.
    Json body = request.json();
    if (body.is_object() && body.contains(key))
        return static_cast<int>(json::integerValue(body, key));
    if (auto value = request.queryValue(key))
        return std::atoi(value->c_str());
    return 0;
}

std::vector<std::string> pageIds(int page, int count)
{
    std::vector<std::string> ids;
    for (int n = 1; n <= count; ++n)
        ids.push_back(std::to_string(pageRecordId(page, n)));
    return ids;
}

// Page 2, row 3 gives 203. Ids stay distinct across pages while n runs from 1 to 100.
long pageRecordId(int page, int n) { return page * 100L + n; }

std::vector<std::string> textsIn(const Json& rows, const char* key)
{
    std::vector<std::string> texts;
    for (const Json& row : rows)
        texts.push_back(json::text(row, key));
    return texts;
}

namespace {

constexpr int kPageRows = 10;

PagedList courses()
{
    PagedList row;
    row.screen = "VLCourseController";
    row.skipsHeldRows = true;
    row.keepsRowsOnAnEmptyRefresh = true;
    row.target = "app/garden/getCourseList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageIndex"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "courseId", pageRecordId(page, n) }, { "sendTitle", format("第%d页的课程%d", page, n) },
                { "nickname", "王老师" }, { "formatTime", "2026-12-01" }, { "browseNum", n }, { "photoType", 0 }, { "url", "" } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    // Must use the same row count as the reply above, or expected and served ids diverge.
    row.idsOfPage = [](int page) { return pageIds(page, kPageRows); };
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        // The reference cast throws std::bad_cast if given a different screen type.
        for (const auto& course : dynamic_cast<VLCourseController&>(screen).dataSource())
            ids.push_back(json::text(course.courseId));
        return ids;
    };
    return row;
}

}

const std::vector<PagedList>& pagedLists()
{
    // Built once, on the first call, so later calls return the same vector.
    static const std::vector<PagedList> rows = [] {
        std::vector<PagedList> all = { courses() };
        for (auto folder : { classlifePagedLists, noticePagedLists, infoPagedLists, albumPagedLists, mallPagedLists, orderPagedLists,
                 photobookPagedLists, activityPagedLists }) {
            for (auto& row : folder())
                all.push_back(std::move(row));
        }
        return all;
    }();
    return rows;
}

}
