// The school search against the fake school server: the parameters of its requests by filter, the
// county grid, paging and its guard, the search by name, failures, and the request for a
// kindergarten that is not listed.
#include "tests/account/school/SchoolScreensFixture.h"

#include "account/AccountInstall.h"
#include "account/school/AddSchoolViewController.h"
#include "account/school/ApplyClassViewController.h"
#include "account/school/ApplySchoolViewController.h"
#include "account/school/SchoolCell.h"
#include "core/network/BaseService.h"
#include "core/protocols/SelectCityResultDelegate.h"
#include "core/requests/CityAreaService.h"
#include "core/shell/ScreenArgs.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "widgets/popups/ActivityView.h"

#include <mutex>
#include <set>

namespace vorlo::test {
namespace {

// The constructor scripts a baseline of three counties and two schools, and many tests count from
// it. Tests replace an answer before or after opening the screen, act on it, then wait until the
// number of answers under a service tag has grown. That number is taken before the act, so earlier
// requests do not satisfy the wait.
class SchoolSearchFlow : public SchoolScreensFixture {
protected:
    SchoolSearchFlow()
    {
        // Scripted before any screen exists, because opening the search asks for counties and
        // schools at once. The 420 is the city id that comes back in school requests once an entry
        // of the grid has been chosen; the county at grid index 2 has the id 102.
        answerCounties(counties(3, 420));
        answerSchools(Json::array({ schoolEntry(1, "阳光幼儿园"), schoolEntry(2, "星星幼儿园") }));
    }

    // The search opened from a tab, its first two answers in.
    std::shared_ptr<AddSchoolViewController> open(bool fromRegister = false)
    {
        // Both counts are read before the screen is made. A test that opens several screens in a
        // loop therefore waits for the answers of this screen and not for those of an earlier one.
        std::size_t pages = answers(SchoolService::schoolListTag);
        std::size_t counties = answers(CityAreaService::areaListTag);
        auto search = AddSchoolViewController::initWithFlag(fromRegister);
        show(search);
        // EXPECT is used here because the ASSERT macros return without a value, which does not
        // compile in a function that returns the screen.
        EXPECT_TRUE(waitForAnswers(SchoolService::schoolListTag, pages + 1));
        EXPECT_TRUE(waitForAnswers(CityAreaService::areaListTag, counties + 1));
        return search;
    }
    Json lastSchoolBody() const
    {
        // Before the first request there is no body, and back() on an empty vector is undefined,
        // so a null Json comes back instead.
        auto all = bodies(schoolListPath);
        return all.empty() ? Json() : all.back();
    }
    void tapCounty(AddSchoolViewController& search, int index)
    {
        // Presses the county button only when the grid is not up yet, so callers may come with the
        // grid open or closed. Index 0 is the whole city and index n the n-th county of the
        // answer.
        if (!search.isCountyGridShown())
            search.btnCounty()->sendActions(ControlEvent::TouchUpInside);
        search.countyGrid()->tapItemAtIndexPath(IndexPath::forItem(index, 0));
    }
    void pullFooter(AddSchoolViewController& search) { search.tableView()->footer()->beginRefreshing(); }
    void search(AddSchoolViewController& screen, const std::string& text)
    {
        auto field = screen.searchBar()->searchField();
        // Takes the user's way through the search bar: focus, typing, then the search key. An
        // empty text goes the same way, so the screen's own check of the keyword is what stops it.
        field->becomeFirstResponder();
        field->insertText(text);
        screen.searchBar()->tapSearchKey();
    }
};

TEST_F(SchoolSearchFlow, StartsOnTheServersDefaultCityWithoutIds)
{
    auto screen = open();
    EXPECT_EQ(screen->titleLabel()->text(), "加入幼儿园");
    EXPECT_EQ(screen->cityLabel()->text(), "武汉市");
    EXPECT_EQ(screen->countyLabel()->text(), "全城");
    ASSERT_EQ(bodies(countyListPath).size(), 1u);
    // The county request sends cityId 0, while the school request below leaves the city out
    // altogether. Whole bodies are compared, so an extra key would fail the test just like a
    // missing one.
    EXPECT_EQ(bodies(countyListPath)[0], (Json { { "imei", digest() }, { "cityId", 0 }, { "account", "parent01" } }));
    ASSERT_EQ(bodies(schoolListPath).size(), 1u);
    EXPECT_EQ(bodies(schoolListPath)[0], (Json { { "imei", digest() }, { "account", "parent01" }, { "currentPage", 1 } }));
    EXPECT_EQ(screen->schoolList().size(), 2u);
    // The first page held schools, so the pager has moved on from 1 to 2.
    EXPECT_EQ(screen->listPager().nextPage(), 2);
    EXPECT_TRUE(screen->listSpinner()->isHidden());
    EXPECT_TRUE(screen->tipLabel()->isHidden());
    // From a tab the back button works and nothing offers to skip.
    EXPECT_FALSE(screen->backBtn()->isHidden());
    EXPECT_EQ(screen->rightBtn()->currentTitle(), "");
    drawPng("add-school-375.png");
}

TEST_F(SchoolSearchFlow, EachFilterSendsOnlyItsIds)
{
    auto screen = open();
    // One user action with the requests it must cause. The ids are kept apart from the rest of the
    // school body, which is the same for each step and is added in the loop.
    struct Step {
        const char* what;
        std::function<void()> act;
        Json countyBody; // null when the step asks for no county list
        Json schoolIds;  // "cityId" and "countyId" the school page must carry
    };
    // The steps run in this order on one screen and build on each other. The picker sends its own
    // id 12, but the two grid choices after it carry 420, the city of the scripted county list.
    // The last step must also drop the countyId 102 that the step before it has set.
    std::vector<Step> steps {
        { "a city from the picker",
            [&] { screen->seleceCityResult("襄阳市", 12); },
            { { "imei", digest() }, { "cityId", 12 }, { "account", "parent01" } }, { { "cityId", 12 } } },
        { "a real county", [&] { tapCounty(*screen, 2); }, nullptr, { { "cityId", 420 }, { "countyId", 102 } } },
        { "the whole city again", [&] { tapCounty(*screen, 0); }, nullptr, { { "cityId", 420 } } },
    };
    for (auto& step : steps) {
        // This counts requests, yet it serves below as the number of answers to wait for. That
        // holds because open() and the first step both wait for their county answers, so requests
        // and answers are level whenever a step begins.
        std::size_t countyRequests = bodies(countyListPath).size();
        std::size_t schoolAnswers = answers(SchoolService::schoolListTag);
        step.act();
        ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, schoolAnswers + 1)) << step.what;
        if (!step.countyBody.is_null()) {
            ASSERT_TRUE(waitForAnswers(CityAreaService::areaListTag, countyRequests + 1)) << step.what;
            EXPECT_EQ(bodies(countyListPath).back(), step.countyBody) << step.what;
        } else {
            // Looked at after the school answer is in, so a county request sent by the same step
            // has had time to reach the server.
            EXPECT_EQ(bodies(countyListPath).size(), countyRequests) << step.what;
        }
        Json body = lastSchoolBody();
        // A filter always starts again at page 1. The ids of the step are merged into the common
        // part and the result is compared as a whole, so an id left over from the former step
        // shows up as a difference.
        Json expected = { { "imei", digest() }, { "account", "parent01" }, { "currentPage", 1 } };
        expected.update(step.schoolIds);
        EXPECT_EQ(body, expected) << step.what;
        EXPECT_FALSE(screen->isCountyGridShown()) << step.what;
        // Each first page replaces the list.
        EXPECT_EQ(screen->schoolList().size(), 2u) << step.what;
    }
    EXPECT_EQ(screen->cityLabel()->text(), "襄阳市");
    EXPECT_EQ(screen->countyLabel()->text(), "全城");
}

TEST_F(SchoolSearchFlow, ChoosingACityResetsTheCountyAndPage)
{
    auto screen = open();
    tapCounty(*screen, 3);
    // The second school answer: the first belongs to open(), this one to the county just chosen.
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 2));
    EXPECT_EQ(screen->countyLabel()->text(), "区3");
    EXPECT_EQ(screen->selectedCounty(), 3);
    EXPECT_EQ(screen->listPager().nextPage(), 2);

    screen->seleceCityResult("宜昌市", 30);
    // These values are read straight after the call, before an answer can have been handled. The
    // choice itself must reset the county, its label and the grid's selection, without waiting for
    // the new county list.
    EXPECT_EQ(screen->cityId(), 30);
    EXPECT_EQ(screen->countyId(), 0);
    EXPECT_EQ(screen->selectedCounty(), 0);
    EXPECT_EQ(screen->countyLabel()->text(), "全城");
    EXPECT_EQ(screen->cityLabel()->text(), "宜昌市");
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 3));
    // The pager stood at 2 after the county's page. Without the reset the new city would be asked
    // for its second page first.
    EXPECT_EQ(json::integerValue(lastSchoolBody(), "currentPage"), 1);
}

TEST_F(SchoolSearchFlow, TheCityButtonClosesTheGridAndOpensThePickerWithTheScreenAsOpener)
{
    // Held weakly, so the test itself does not keep the search screen alive. The lambda below
    // writes to it by reference, which is fine as long as the picker is opened within this test.
    std::weak_ptr<SelectCityResultDelegate> opener;
    AppSeams::shared().screens.registerScreen("SelectCityViewController", [&](const ScreenArgs& args) {
        opener = args.opener<SelectCityResultDelegate>();
        return std::make_shared<ViewController>();
    });
    auto screen = open();
    screen->btnCounty()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(screen->isCountyGridShown());
    screen->btnCity()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    EXPECT_FALSE(screen->isCountyGridShown());
    // The root, the search and the picker opened over it.
    EXPECT_EQ(stackSize(), 3u);
    // The opener must still be alive while the picker is on top. Calling it and seeing the
    // search's own city label change proves that the search passed itself.
    auto picked = opener.lock();
    ASSERT_TRUE(picked);
    picked->seleceCityResult("十堰市", 44);
    EXPECT_EQ(screen->cityLabel()->text(), "十堰市");
}

TEST_F(SchoolSearchFlow, TheGridHasTheWholeCityFirstAndGrowsByRowsOfFour)
{
    // A screen size, the number of counties the server sends, and the grid height expected from
    // them.
    struct Case {
        Size screen;
        int counties;
        // Each row of four adds 40 points to a base of 20. With the whole city counted in, 0
        // counties make 1 row and 60 points, 7 make 2 rows and 100, 8 make 3 rows and 140. 50
        // counties would need 13 rows and 540 points, so the 480 point screen limits them to 480 -
        // 45 = 435.
        double height;
    };
    // 7 + 1 entries make two rows, 8 + 1 three; a short screen stops the grid 45 points short of its height.
    for (const Case& c : { Case { { 375, 667 }, 7, 100 }, Case { { 375, 667 }, 8, 140 }, Case { { 375, 667 }, 0, 60 },
             Case { { 320, 480 }, 50, 435 } }) {
        // Set before the screen is made, so that its layout starts from the size of this case.
        Screen::main().setSize(c.screen);
        answerCounties(counties(c.counties, 9));
        auto screen = open();
        // Choosing the city asks for both lists again. Both answers are awaited before the grid is
        // opened, so no late answer changes the grid while it is being measured.
        std::size_t countiesBefore = answers(CityAreaService::areaListTag);
        std::size_t pagesBefore = answers(SchoolService::schoolListTag);
        screen->seleceCityResult("城", 9);
        ASSERT_TRUE(waitForAnswers(CityAreaService::areaListTag, countiesBefore + 1));
        ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, pagesBefore + 1));
        screen->btnCounty()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(screen->isCountyGridShown());
        EXPECT_EQ(screen->countyGrid()->frame().height(), c.height) << c.counties;
        EXPECT_EQ(screen->countyGrid()->frame().minY(), 45);
        EXPECT_EQ(screen->countyBackground()->frame().minY(), 45);
        EXPECT_DOUBLE_EQ(screen->countyBackground()->alpha(), 0.5);
        ASSERT_EQ(screen->countyList().size(), static_cast<std::size_t>(c.counties + 1));
        // The whole-city entry comes on top of the server's counties, which is why the list is one
        // longer than the answer. It has the id 0 and names the chosen city as its parent.
        EXPECT_EQ(screen->countyList()[0], (Json { { "area_name", "全城" }, { "id", 0 }, { "parent_id", 9 } }));
        EXPECT_EQ(screen->countyGrid()->numberOfItemsInSection(0), c.counties + 1);
        auto first = screen->countyGrid()->cellForItemAtIndexPath(IndexPath::forItem(0, 0));
        ASSERT_TRUE(first);
        // A new city selects index 0, so the first cell has the green of the chosen entry and the
        // next one stays white.
        EXPECT_EQ(first->backgroundColor(), Color::rgb(141, 205, 121));
        if (c.counties > 0) {
            auto second = screen->countyGrid()->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
            ASSERT_TRUE(second);
            EXPECT_EQ(second->backgroundColor(), Color::whiteColor());
            EXPECT_EQ(second->frame().width(), c.screen.width / 4);
        }
        if (c.counties == 8)
            drawPng("add-school-counties.png");
        if (c.counties == 50)
            drawPng("add-school-320-counties.png");
        // A tap on the dimmed background below the grid closes it.
        double below = 64 + 45 + c.height + 10;
        // The tap is given in window coordinates: 64 points above the view, 45 down to the grid,
        // the grid's height and 10 more. For the height 100 that is 219. The 435 point grid gives
        // 554, which is below the edge of the 480 point screen, so that case has no background
        // left to tap.
        if (below < c.screen.height) {
            window->tapAt({ c.screen.width / 2, below });
            EXPECT_FALSE(screen->isCountyGridShown()) << c.counties;
        }
    }
}

TEST_F(SchoolSearchFlow, AnEmptyCountyAnswerLeavesTheWholeCityOfTheCurrentCity)
{
    answerCounties(Json::array());
    auto screen = open();
    screen->seleceCityResult("荆州市", 61);
    // The second county answer, after the one from opening the screen. Both are empty, so the
    // single entry expected next cannot have come from the server, and its parent_id must be the
    // 61 of the picker.
    ASSERT_TRUE(waitForAnswers(CityAreaService::areaListTag, 2));
    ASSERT_EQ(screen->countyList().size(), 1u);
    EXPECT_EQ(screen->countyList()[0], (Json { { "area_name", "全城" }, { "id", 0 }, { "parent_id", 61 } }));
}

TEST_F(SchoolSearchFlow, PagesAppendUntilAnEmptyPageAndTheGuardHoldsOneRequest)
{
    auto screen = open();
    server.answer("POST", schoolListPath, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "school", Json::array({ schoolEntry(3, "三") }) } } } }));
    // This pull sets the guard at once, before any answer. The second pull and the direct
    // loadMore() then find the pager loading and must send nothing.
    pullFooter(*screen);
    EXPECT_TRUE(screen->listPager().isLoading());
    pullFooter(*screen);
    screen->loadMore();
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 2));
    // Lets the remaining work run before the requests are counted, so that a second page sent by
    // mistake would be seen.
    env.runUntilIdle();
    auto pages = bodies(schoolListPath);
    ASSERT_EQ(pages.size(), 2u) << "the guard lets one further page go at a time";
    EXPECT_EQ(json::integerValue(pages[1], "currentPage"), 2);
    EXPECT_FALSE(screen->listPager().isLoading());
    EXPECT_FALSE(screen->tableView()->footer()->isRefreshing());
    // The two schools of the first page and the one just loaded: a later page is appended, where a
    // filter's first page replaces the list.
    EXPECT_EQ(screen->schoolList().size(), 3u);
    EXPECT_EQ(screen->listPager().nextPage(), 3);

    answerSchools(Json::array());
    pullFooter(*screen);
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 3));
    EXPECT_EQ(json::integerValue(lastSchoolBody(), "currentPage"), 3);
    // An empty later page ends in a toast. The list keeps its three rows, and the pager stays at
    // 3, so another pull would ask for the same page. The tip is kept for an empty first page.
    EXPECT_EQ(toastCount("没有更多数据了"), 1u);
    EXPECT_EQ(screen->schoolList().size(), 3u);
    EXPECT_EQ(screen->listPager().nextPage(), 3);
    EXPECT_TRUE(screen->tipLabel()->isHidden());
}

// Two requests of the list out at once, their answers held and let go in both orders: what shows
// is the answer of what was asked last, never a page of the filter before it, nor a search answer
// in the filter's list, nor the filter's page in the search's list.
TEST_F(SchoolSearchFlow, OnlyTheAnswerOfWhatWasAskedLastShows)
{
    // The keys of the requests whose answers are to be held. The server's responders read them
    // while the test rewrites them, so both sides take the lock.
    struct Held {
        std::mutex lock;
        std::set<std::string> keys;
    };
    // Shared and captured by value, so the responders keep it alive for as long as the server
    // keeps them.
    auto held = std::make_shared<Held>();
    // Puts the county and page of the request into each school's name, so the list itself tells
    // which request filled it: 园102-1-2 is the second school of page 1 of county 102.
    auto name = [](long long county, long long page, int i) { return "园" + std::to_string(county) + "-" + std::to_string(page) + "-" + std::to_string(i); };
    // One responder serves all pages. A request without a countyId reads as county 0, so the
    // screen's first page has the key "list 0 1" and a load-more after it "list 0 2".
    server.respond("POST", schoolListPath, [held, name](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const long long county = json::integerValue(body, "countyId");
        const long long page = json::integerValue(body, "currentPage");
        Json schools = Json::array({ schoolEntry(1, name(county, page, 1)), schoolEntry(2, name(county, page, 2)) });
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "school", schools } } } });
        std::lock_guard guard(held->lock);
        // An answer marked this way waits at the server until releaseStalls() is called.
        answer.stall = held->keys.count("list " + std::to_string(county) + " " + std::to_string(page)) > 0;
        return answer;
    });
    server.respond("POST", searchPath, [held](const FakeSchoolServer::Request&) {
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ schoolEntry(9, "蓝天幼儿园") }) } });
        std::lock_guard guard(held->lock);
        answer.stall = held->keys.count("search") > 0;
        return answer;
    });
    auto shownNames = [](const AddSchoolViewController& screen) {
        std::vector<std::string> names;
        for (const Json& school : screen.schoolList())
            names.push_back(json::text(school, "school_name"));
        return names;
    };
    // Two actions in the order the user takes them, the key of the request each one sends, and the
    // names that must be shown at the end, which are those of the second action.
    struct Case {
        const char* what;
        std::function<void(AddSchoolViewController&)> first;
        std::string firstKey;
        std::function<void(AddSchoolViewController&)> second;
        std::string secondKey;
        std::vector<std::string> shown;
    };
    // Uses real taps on the button and the cell, and needs the grid to be closed at the start.
    // Index 2 is county 102. The ASSERT leaves only this lambda, not the test.
    auto chooseCounty = [this](AddSchoolViewController& screen) {
        tap(*screen.btnCounty());
        auto cell = screen.countyGrid()->cellForItemAtIndexPath(IndexPath::forItem(2, 0));
        ASSERT_TRUE(cell);
        tap(*cell);
    };
    const std::vector<Case> cases {
        { "a load-more, then a county", [this](AddSchoolViewController& screen) { pullFooter(screen); }, "list 0 2", chooseCounty, "list 102 1",
            { name(102, 1, 1), name(102, 1, 2) } },
        { "a search, then a county", [this](AddSchoolViewController& screen) { search(screen, "蓝天"); }, "search", chooseCounty, "list 102 1",
            { name(102, 1, 1), name(102, 1, 2) } },
        { "a county, then a search", chooseCounty, "list 102 1", [this](AddSchoolViewController& screen) { search(screen, "蓝天"); }, "search",
            { "蓝天幼儿园" } },
    };
    for (const Case& c : cases) {
        // Each case runs in both orders. To let the first action's answer arrive first, the second
        // one's is held, and the other way round.
        for (const bool firstAnswersFirst : { true, false }) {
            SCOPED_TRACE(std::string(c.what) + (firstAnswersFirst ? ", its answer first" : ", its answer last"));
            {
                // Nothing may be held while the screen opens, since open() waits for its first
                // page. The block also gives the lock back before that, because the responder
                // needs it to answer.
                std::lock_guard guard(held->lock);
                held->keys.clear();
            }
            auto screen = open();
            ASSERT_EQ(shownNames(*screen), (std::vector<std::string> { name(0, 1, 1), name(0, 1, 2) }));
            {
                std::lock_guard guard(held->lock);
                held->keys = { firstAnswersFirst ? c.secondKey : c.firstKey };
            }
            // Requests to both paths are added up, as a case may send one to the list and one to
            // the search. Two more than this means both actions have been served.
            const std::size_t asked = bodies(schoolListPath).size() + bodies(searchPath).size();
            c.first(*screen);
            c.second(*screen);
            // The held request has reached the server before it is let go.
            ASSERT_TRUE(env.runUntil([&] { return bodies(schoolListPath).size() + bodies(searchPath).size() == asked + 2; }, seconds(20)));
            // With one request left in flight, the free answer has arrived and the held one is
            // still out. Releasing it only now is what fixes the order of the two.
            ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 1; }, seconds(20)));
            env.runUntilIdle();
            server.releaseStalls();
            ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20)));
            env.runUntilIdle();
            EXPECT_EQ(shownNames(*screen), c.shown);
            // The answer that lost must not leave the spinner or the pager's guard on, whichever
            // order the two came in.
            EXPECT_TRUE(screen->listSpinner()->isHidden());
            EXPECT_FALSE(screen->listPager().isLoading());
            // Goes back to the root, so each round starts with one fresh search on the stack.
            navigation->popToRootViewController(false);
            env.runUntilIdle();
        }
    }
}

// A footer pull while the first page is out asks for nothing: page 1 goes once.
TEST_F(SchoolSearchFlow, AFooterPullDuringTheFirstLoadAsksNothing)
{
    auto held = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "school", Json::array({ schoolEntry(1, "阳光幼儿园") }) } } } });
    held.stall = true;
    server.answer("POST", schoolListPath, held);
    // Made by hand, because open() would wait for the first answer, which is held here.
    auto screen = AddSchoolViewController::initWithFlag(false);
    show(screen);
    ASSERT_TRUE(env.runUntil([&] { return bodies(schoolListPath).size() == 1; }, seconds(20)));
    pullFooter(*screen);
    // The footer has to stop by itself: no request goes out for this pull, so no answer would ever
    // end its refreshing.
    EXPECT_FALSE(screen->tableView()->footer()->isRefreshing());
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20)));
    env.runUntilIdle();
    // Counted after everything has settled, so a page asked for late, once the first answer was
    // in, would show here as well.
    EXPECT_EQ(bodies(schoolListPath).size(), 1u);
    EXPECT_EQ(screen->schoolList().size(), 1u);
    EXPECT_EQ(screen->listPager().nextPage(), 2);
}

TEST_F(SchoolSearchFlow, AnEmptyFirstPageShowsTheTipInstead)
{
    answerSchools(Json::array());
    auto screen = open();
    EXPECT_FALSE(screen->tipLabel()->isHidden());
    // The tip takes the place of the toast an empty later page gives. The pager stays at 1, as
    // nothing was loaded.
    EXPECT_EQ(toastCount("没有更多数据了"), 0u);
    EXPECT_EQ(screen->listPager().nextPage(), 1);
    drawPng("add-school-empty.png");
    // A missing list reads as an empty one.
    answer(schoolListPath, { { "result", 0 }, { "resultInfo", Json::object() } });
    tapCounty(*screen, 1);
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 2));
    EXPECT_FALSE(screen->tipLabel()->isHidden());
}

TEST_F(SchoolSearchFlow, RowsShowTheNameOverTheCountyAndAddressAndOpenTheClassStep)
{
    answerSchools(Json::array({ schoolEntry(5, "彩虹幼儿园"), schoolEntry(6, "无址幼儿园", "江夏区", nullptr), schoolEntry(7, "无区幼儿园", nullptr, "大道2号") }));
    server.answer("POST", classListPath, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    auto screen = open();
    // County and address are joined by two spaces, and a null part reads as empty text while the
    // spaces stay. That is why the second row ends with them and the third begins with them.
    std::vector<std::pair<std::string, std::string>> rows { { "彩虹幼儿园", "洪山区  珞喻路1号" }, { "无址幼儿园", "江夏区  " }, { "无区幼儿园", "  大道2号" } };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto cell = std::dynamic_pointer_cast<SchoolCell>(screen->tableView()->cellForRowAtIndexPath({ 0, static_cast<int>(i) }));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->schoolName()->text(), rows[i].first);
        EXPECT_EQ(cell->schoolAddr()->text(), rows[i].second);
        EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({ 0, static_cast<int>(i) }).height(), 72);
    }
    screen->tableView()->tapRowAtIndexPath({ 0, 1 });
    env.runUntilIdle();
    auto step = std::dynamic_pointer_cast<ApplyClassViewController>(navigation->topViewController());
    ASSERT_TRUE(step);
    // The class step gets the whole entry as the server sent it, the null address included, and
    // not the texts made for the row.
    EXPECT_EQ(step->schoolInfo(), schoolEntry(6, "无址幼儿园", "江夏区", nullptr));
}

TEST_F(SchoolSearchFlow, SearchingByNameReplacesTheListAndIsNotPaged)
{
    auto screen = open();
    // A search answer holds its schools directly in resultInfo, where a page of the list nests
    // them under "school".
    answer(searchPath, { { "result", 0 }, { "resultInfo", Json::array({ schoolEntry(9, "蓝天幼儿园") }) } });
    auto field = screen->searchBar()->searchField();
    field->becomeFirstResponder();
    EXPECT_TRUE(screen->searchBar()->showsCancelButton());
    field->insertText("蓝天");
    screen->searchBar()->tapSearchKey();
    EXPECT_FALSE(screen->searchBar()->showsCancelButton());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(screen->isSearchMode());
    const Json before = screen->schoolList();
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(screen->schoolList(), before) << "the schools shown stay until the search answers";
    EXPECT_FALSE(screen->listSpinner()->isHidden());
    ASSERT_TRUE(waitForAnswers(SchoolService::searchSchoolTag, 1));
    ASSERT_EQ(bodies(searchPath).size(), 1u);
    // The search sends only the account and the name: no city, county or page goes with it.
    EXPECT_EQ(bodies(searchPath)[0], (Json { { "account", "parent01" }, { "schoolName", "蓝天" } }));
    EXPECT_EQ(screen->schoolList(), Json::array({ schoolEntry(9, "蓝天幼儿园") }));
    EXPECT_TRUE(screen->listSpinner()->isHidden());

    std::size_t pages = bodies(schoolListPath).size();
    pullFooter(*screen);
    env.runUntilIdle();
    EXPECT_EQ(bodies(schoolListPath).size(), pages) << "the footer sends nothing in search mode";
    EXPECT_FALSE(screen->tableView()->footer()->isRefreshing());

    // A filter's first page ends the search mode.
    std::size_t answered = answers(SchoolService::schoolListTag);
    // Choosing a county leaves search mode at once, before its page has come, so the footer works
    // for the filter again.
    tapCounty(*screen, 1);
    EXPECT_FALSE(screen->isSearchMode());
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, answered + 1));
}

TEST_F(SchoolSearchFlow, SearchTextsAndAnswersThatFindNothing)
{
    auto screen = open();
    // An empty keyword is refused on the screen itself: a toast, no request, no search mode, and
    // the two schools stay.
    search(*screen, "");
    env.runUntilIdle();
    EXPECT_EQ(toastCount("请输入要搜索的关键字"), 1u);
    EXPECT_TRUE(bodies(searchPath).empty());
    EXPECT_FALSE(screen->isSearchMode());
    EXPECT_EQ(screen->schoolList().size(), 2u);

    answer(searchPath, { { "result", 0 }, { "resultInfo", Json::array() } });
    search(*screen, "无此园");
    ASSERT_TRUE(waitForAnswers(SchoolService::searchSchoolTag, 1));
    // A search without hits empties the list and shows the tip, unlike an empty later page, which
    // keeps the rows.
    EXPECT_FALSE(screen->tipLabel()->isHidden());
    EXPECT_TRUE(screen->schoolList().empty());

    answer(searchPath, { { "result", 1 }, { "failInfo", "搜索太频繁" } });
    search(*screen, "园");
    ASSERT_TRUE(waitForAnswers(SchoolService::searchSchoolTag, 2));
    EXPECT_EQ(toastCount("搜索太频繁"), 1u);
    // A refused search gives up search mode, so the screen is back with its filter.
    EXPECT_FALSE(screen->isSearchMode());
}

TEST_F(SchoolSearchFlow, CancelEndsEditingAndHidesTheButton)
{
    auto screen = open();
    auto field = screen->searchBar()->searchField();
    field->becomeFirstResponder();
    field->insertText("星");
    ASSERT_TRUE(screen->searchBar()->showsCancelButton());
    EXPECT_EQ(screen->searchBar()->cancelButton()->titleColorForState(ControlState::Normal), Color::rgb(128, 128, 128));
    drawPng("add-school-searching.png");
    EXPECT_TRUE(screen->searchBar()->tapCancelButton());
    // Cancel ends the editing and drops the typed text's search: nothing reaches the server.
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(screen->searchBar()->showsCancelButton());
    EXPECT_TRUE(bodies(searchPath).empty());
}

TEST_F(SchoolSearchFlow, RefusalsAndFailuresKeepTheListAndPutTheWaitingStateBack)
{
    auto screen = open();
    answer(schoolListPath, { { "result", 1 }, { "failInfo", "城市暂未开通" } });
    pullFooter(*screen);
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 2));
    EXPECT_EQ(toastCount("城市暂未开通"), 1u);
    EXPECT_FALSE(screen->listPager().isLoading());
    EXPECT_EQ(screen->schoolList().size(), 2u);
    // A refusal does not move the pager, so page 2 is still the one to ask for next.
    EXPECT_EQ(screen->listPager().nextPage(), 2);

    breakPath("POST", schoolListPath);
    pullFooter(*screen);
    // A failed request counts as an answer in this wait too, so the number goes on from 2 to 3.
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 3));
    EXPECT_FALSE(screen->listPager().isLoading());
    EXPECT_FALSE(screen->tableView()->footer()->isRefreshing());
    EXPECT_TRUE(screen->listSpinner()->isHidden());
    EXPECT_EQ(screen->schoolList().size(), 2u);
    EXPECT_EQ(toastCount(BaseService::networkFailureToast), 1u);
    // The guard is off again: the next pull asks once more for the same page.
    answerSchools(Json::array({ schoolEntry(3, "三") }));
    pullFooter(*screen);
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 4));
    EXPECT_EQ(json::integerValue(lastSchoolBody(), "currentPage"), 2);

    breakPath("POST", searchPath);
    search(*screen, "园");
    ASSERT_TRUE(waitForAnswers(SchoolService::searchSchoolTag, 1));
    EXPECT_FALSE(screen->isSearchMode());
    EXPECT_TRUE(screen->listSpinner()->isHidden());

    answer(countyListPath, { { "result", 1 }, { "failInfo", "无区县" } });
    screen->btnCounty()->sendActions(ControlEvent::TouchUpInside);
    screen->seleceCityResult("孝感市", 70);
    // The spinner starts with the choice of the city, before any answer. The refusal must stop it
    // again, or the screen would look as if it were still loading.
    EXPECT_TRUE(screen->countySpinner()->isAnimating());
    ASSERT_TRUE(waitForAnswers(CityAreaService::areaListTag, 2));
    EXPECT_FALSE(screen->countySpinner()->isAnimating());
    EXPECT_EQ(toastCount("无区县"), 1u);
    // The whole city and the three counties from opening.
    EXPECT_EQ(screen->countyList().size(), 4u) << "the counties of the last answer stay";
    // The city choice has asked for schools as well. That is the fifth list answer, after the
    // opening, the refusal, the failure and the repeated page; waiting for it leaves no school
    // request open at the end of the test.
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 5));
}

TEST_F(SchoolSearchFlow, TheUnlistedButtonOpensTheRequestScreen)
{
    auto screen = open();
    EXPECT_EQ(screen->btnUnlisted()->layer()->cornerRadius(), 18);
    screen->btnUnlisted()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ApplySchoolViewController>(navigation->topViewController()));
}

TEST_F(SchoolSearchFlow, TheRegistryOpensTheSearchWithItsFlag)
{
    installAccountFeature(AppSeams::shared());
    // Both values are tried, so a flag that is ignored in favour of a fixed one cannot pass.
    for (bool flag : { true, false }) {
        auto screen = std::dynamic_pointer_cast<AddSchoolViewController>(
            AppSeams::shared().screens.make("AddSchoolViewController", ScreenArgs(Json { { "flag", flag } })));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->fromRegister(), flag);
    }
}

// Opens the request form over the root and waits for nothing, unlike the search fixture, whose
// screen has two answers to collect first.
class UnlistedSchoolForm : public SchoolScreensFixture {
protected:
    std::shared_ptr<ApplySchoolViewController> open()
    {
        auto form = ApplySchoolViewController::create();
        show(form);
        return form;
    }
    static void type(TextField& field, const std::string& text) { typeText(field, text); }
};

// The check is a static function of the three texts, so it runs without a fixture, a window or a
// server.
TEST(UnlistedSchoolChecks, RefusalsInOrder)
{
    struct Case {
        const char* name;
        const char* phone;
        const char* area;
        // Empty when the form may be sent.
        std::optional<std::string> refusal;
    };
    // Completeness is checked before the number: an empty phone gives the incomplete text, not the
    // one for an invalid number. Of the complete forms, those starting with 147 and 199 and the
    // one with ten digits are refused, while 170 and 180 pass.
    for (const Case& c : {
             Case { "", "13812345678", "湖北省武汉市洪山区", "信息输入不完整" },
             Case { "新园", "", "湖北省武汉市洪山区", "信息输入不完整" },
             Case { "新园", "13812345678", "", "信息输入不完整" },
             Case { "新园", "14712345678", "湖北省武汉市洪山区", "请输入有效的手机号" },
             Case { "新园", "19912345678", "湖北省武汉市洪山区", "请输入有效的手机号" },
             Case { "新园", "1381234567", "湖北省武汉市洪山区", "请输入有效的手机号" },
             Case { "新园", "17012345678", "湖北省武汉市洪山区", std::nullopt },
             Case { "新园", "18012345678", "湖北省武汉市洪山区", std::nullopt },
         }) {
        EXPECT_EQ(ApplySchoolViewController::refusal(c.name, c.phone, c.area), c.refusal) << c.name << " " << c.phone << " " << c.area;
    }
}

TEST_F(UnlistedSchoolForm, TheNameIsCutAtSixteenAndThePhoneStopsAtEleven)
{
    auto form = open();
    EXPECT_EQ(form->titleLabel()->text(), "幼儿园申请");
    EXPECT_EQ(form->btnSubmit()->layer()->cornerRadius(), 17);
    // Exactly sixteen characters, the longest name that passes without a toast. The seventeenth,
    // typed next, is cut off again and brings the toast.
    type(*form->name(), "一二三四五六七八九十一二三四五六");
    EXPECT_EQ(toastCount("幼儿园名称最多16字"), 0u);
    type(*form->name(), "七");
    EXPECT_EQ(form->name()->text(), "一二三四五六七八九十一二三四五六");
    EXPECT_EQ(toastCount("幼儿园名称最多16字"), 1u);

    type(*form->phone(), "13812345678");
    EXPECT_EQ(form->phone()->text(), "13812345678");
    // The phone works differently from the name: the twelfth digit is refused, so the text never
    // changes. Deleting must still go through at the full length, or a mistyped number could not
    // be corrected.
    EXPECT_FALSE(form->phone()->insertText("9"));
    EXPECT_EQ(form->phone()->text(), "13812345678");
    EXPECT_EQ(toastCount("手机号最多11位"), 1u);
    EXPECT_TRUE(form->phone()->deleteBackward());
    EXPECT_EQ(form->phone()->text(), "1381234567");
    drawPng("apply-school.png");
}

TEST_F(UnlistedSchoolForm, TheAreaPickerAnswerIsSplitAndShownWithoutSeparators)
{
    std::weak_ptr<CommonTransferDataBackDelegate> opener;
    Json values;
    AppSeams::shared().screens.registerScreen("SelectAreaViewController", [&](const ScreenArgs& args) {
        opener = args.opener<CommonTransferDataBackDelegate>();
        values = args.values;
        return std::make_shared<ViewController>();
    });
    auto form = open();
    form->btnArea()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    // The form tells the picker what it wants through actionType 5 and hands itself over as the
    // opener.
    EXPECT_EQ(values, (Json { { "actionType", 5 } }));
    ASSERT_TRUE(opener.lock());
    struct Case {
        const char* answer;
        const char* province;
        const char* city;
        const char* county;
        const char* area;
    };
    // The answers go to one form in this order. The first three parts become province, city and
    // county; a fourth, such as 望京, appears only in the joined text. The last answer changes the
    // shown area but not the three names, so it depends on the one before it.
    for (const Case& c : { Case { "湖北省#武汉市#洪山区", "湖北省", "武汉市", "洪山区", "湖北省武汉市洪山区" },
             Case { "北京#北京市#朝阳区#望京", "北京", "北京市", "朝阳区", "北京北京市朝阳区望京" },
             // Too few parts: the names stay as the last full answer left them.
             Case { "上海#浦东", "北京", "北京市", "朝阳区", "上海浦东" } }) {
        opener.lock()->putTransferData(c.answer, 0);
        EXPECT_EQ(form->provinceName(), c.province) << c.answer;
        EXPECT_EQ(form->cityName(), c.city) << c.answer;
        EXPECT_EQ(form->countyName(), c.county) << c.answer;
        EXPECT_EQ(form->chooseArea(), c.area) << c.answer;
        EXPECT_EQ(form->areaLabel()->text(), c.area) << c.answer;
    }
}

TEST_F(UnlistedSchoolForm, SubmittingSendsTheNamesWithZeroIdsAndReturnsOnSuccess)
{
    auto form = open();
    type(*form->name(), "新苗幼儿园");
    type(*form->phone(), "15912345678");
    // The second argument is 5 here and 0 in the other tests; the form takes the area in both
    // cases.
    form->putTransferData("湖北省#武汉市#洪山区", 5);

    // This form answers a refusal with its own fixed text, so the server's failInfo must not
    // appear.
    answer(unlistedPath, { { "result", 2 }, { "failInfo", "不显示这句" } });
    form->btnSubmit()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(form->activityView()->isHidden());
    EXPECT_EQ(form->activityView()->label()->text(), "正在提交");
    ASSERT_TRUE(waitForAnswers(SchoolService::applyUnExistSchoolTag, 1));
    EXPECT_TRUE(form->activityView()->isHidden());
    EXPECT_EQ(toastCount("提交失败"), 1u);
    EXPECT_EQ(toastCount("不显示这句"), 0u);
    // After a refusal the form stays on top with its fields filled, and the second submission
    // below sends them without any typing.
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->name()->text(), "新苗幼儿园");

    answer(unlistedPath, { { "result", 0 } });
    form->btnSubmit()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForAnswers(SchoolService::applyUnExistSchoolTag, 2));
    env.runUntilIdle();
    EXPECT_EQ(toastCount("提交成功"), 1u);
    // Success takes the form off the stack, which leaves the root.
    EXPECT_EQ(stackSize(), 1u);
    auto sent = bodies(unlistedPath);
    ASSERT_EQ(sent.size(), 2u);
    // The picker's answer holds names and no ids, so the three ids go out as 0 beside the names.
    EXPECT_EQ(sent[1], (Json { { "imei", digest() }, { "account", "parent01" }, { "schoolName", "新苗幼儿园" }, { "phone", "15912345678" },
                           { "provinceName", "湖北省" }, { "cityName", "武汉市" }, { "countyName", "洪山区" }, { "provinceId", 0 },
                           { "cityId", 0 }, { "countyId", 0 } }));
}

TEST_F(UnlistedSchoolForm, ARefusedFormSendsNothingAndAFailedRequestKeepsTheForm)
{
    auto form = open();
    type(*form->name(), "新苗幼儿园");
    type(*form->phone(), "14912345678");
    // The number is invalid as well, but the area is still missing, and the incomplete text comes
    // first.
    form->btnSubmit()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(toastCount("信息输入不完整"), 1u);
    form->putTransferData("湖北省#武汉市#洪山区", 0);
    form->btnSubmit()->sendActions(ControlEvent::TouchUpInside);
    // With the area filled in, the same number is now what stops the form.
    EXPECT_EQ(toastCount("请输入有效的手机号"), 1u);
    env.runUntilIdle();
    EXPECT_TRUE(bodies(unlistedPath).empty());

    breakPath("POST", unlistedPath);
    // Replaces the whole number with a valid one, so the request goes out this time and fails on
    // the way.
    form->phone()->setText("13912345678");
    form->btnSubmit()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForAnswers(SchoolService::applyUnExistSchoolTag, 1));
    // A failure has to take the waiting view away, or it would keep covering a form the user can
    // still send again.
    EXPECT_TRUE(form->activityView()->isHidden());
    EXPECT_EQ(toastCount(BaseService::networkFailureToast), 1u);
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->chooseArea(), "湖北省武汉市洪山区");
}

}
}
