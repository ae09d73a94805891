// The rows of the information, account and chat lists that page: the feedback records, the
// school search and the join applications.
#include "tests/app/PagedListRows.h"

#include "account/AddSchoolViewController.h"
#include "info/feedback/FeedbackHistory.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace vorlo::test {
// A named namespace: the rows of every folder are built in one unit.
namespace inforows {

constexpr int kPageRows = 10;

std::vector<std::string> tenIds(int page) { return pageIds(page, kPageRows); }

void tapCenter(Window& window, View& view) { window.tapAt(view.convertPoint(view.bounds().center(), &window)); }

// The feedback records: a footer alone, nothing refreshes them.
PagedList feedbackRecords()
{
    PagedList row;
    row.screen = "feedbackHistoryViewController";
    row.make = [] { return std::make_shared<feedbackHistoryViewController>(); };
    row.refreshes = false;
    row.method = "GET";
    row.target = "infor/getFeedBackList";
    row.pageOf = [](const FakeSchoolServer::Request& request) { return std::atoi(request.queryValue("pageNo").value_or("0").c_str()); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kPageRows; ++n) {
            records.push_back({ { "feedbackId", pageRecordId(page, n) }, { "feedbackState", 0 }, { "feedbackTime", "2026-12-01 09:00" },
                { "feedbackType", "建议" }, { "feedbackUrl", "" }, { "feedbackContent", format("反馈%d", n) } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& record : dynamic_cast<feedbackHistoryViewController&>(screen).feedbackHistoryArr())
            ids.push_back(std::to_string(record.feedbackId));
        return ids;
    };
    return row;
}

// A county of the school search's grid, chosen through the window: 0 is the whole city.
void chooseCounty(ViewController& screen, Window& window, int item)
{
    auto& search = dynamic_cast<AddSchoolViewController&>(screen);
    if (!search.isCountyGridShown())
        tapCenter(window, *search.btnCounty());
    ASSERT_TRUE(search.countyGrid());
    search.countyGrid()->layoutIfNeeded();
    auto cell = search.countyGrid()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
    ASSERT_TRUE(cell);
    tapCenter(window, *cell);
}

// The schools of a city: the footer pages, a county (or the whole city again) starts them again.
PagedList schoolSearch()
{
    PagedList row;
    row.screen = "AddSchoolViewController";
    row.arguments = { { "flag", false } };
    row.target = "app/openRegister/querySchoolByCityCounty";
    // The counties of the city asked (the screen opens on city 0), so that the whole city chosen
    // again is the query the list opened with: a refresh, not a new filter.
    row.serve = [](FakeSchoolServer& server) {
        server.answer("POST", "app/openRegister/queryCountyByCity", FakeSchoolServer::Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "county", Json::array({ { { "id", 102 }, { "area_name", "洪山区" }, { "parent_id", 0 } } }) } } } }));
    };
    row.refresh = [](ViewController& screen, Window& window, FakeSchoolServer&) { chooseCounty(screen, window, 0); };
    row.changeQuery = [](ViewController& screen, Window& window) { chooseCounty(screen, window, 1); };
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "currentPage"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json schools = Json::array();
        for (int n = 1; n <= kPageRows; ++n)
            schools.push_back({ { "id", pageRecordId(page, n) }, { "school_name", format("幼儿园%d", n) }, { "area_name", "洪山区" } });
        return Json { { "result", 0 }, { "resultInfo", { { "school", schools } } } };
    };
    row.idsOfPage = tenIds;
    row.shownIds = [](ViewController& screen) {
        std::vector<std::string> ids;
        for (const auto& school : dynamic_cast<AddSchoolViewController&>(screen).schoolList())
            ids.push_back(json::text(school, "id"));
        return ids;
    };
    return row;
}

}

std::vector<PagedList> infoPagedLists()
{
    using namespace inforows;
    return { feedbackRecords(), schoolSearch() };
}

}
