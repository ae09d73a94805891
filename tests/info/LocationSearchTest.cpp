// The location search on the map client answered from a place table of the test's own: the city
// and keyword its address gives, its pages, its answers by code, and the row that opens the
// location post, whose completion reaches the zone.
#include "tests/info/InfoFixture.h"
#include "tests/support/LogCapture.h"

#include "info/location/LocationSearchViewController.h"

#include "platform/sdk/map/MapFixture.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <fstream>

namespace vorlo::test {
namespace {

// The zone list: counts its completions.
struct ZoneDouble : ZoneContentPublishDelegate {
    int completions { 0 };
    void publishComplete() override { ++completions; }
};

// The location post: keeps its arguments and its opener.
struct PostDouble : ViewController {
    Json values;
    // Held weakly, so the post does not keep its opener alive; a test must lock it and check the
    // result before use.
    std::weak_ptr<ZoneContentPublishDelegate> opener;
};

// Runs the search screen against a place table written to a file. open() sets the device's
// position, the position gives an address, the address gives a city and a keyword, and these start
// the first search; pulls and the search field then send further ones. The results are read from
// the screen's lists, its pager, the recorded requests, the toasts and the captured log.
class LocationSearchTest : public InfoFixture {
protected:
    static constexpr Coordinate shenzhen { 22.5405, 113.9532 };
    static constexpr Coordinate beijing { 39.9836, 116.3164 };
    // Its address holds 市 twice, which tests where the keyword ends.
    static constexpr Coordinate twoCities { 31.27, 120.63 };
    // Its address holds no 市, so no city can be taken from it.
    static constexpr Coordinate noCity { 30.0, 100.0 };

    LocationSearchTest()
    {
        m_map.start("map-key", {});
        // With pages of 10, 23 places make pages of 10, 10 and 3 rows, then an empty one.
        writePlaces(23);
        AppSeams::shared().screens.registerScreen("PublishLocationViewController", [this](const ScreenArgs& args) {
            auto post = std::make_shared<PostDouble>();
            post->values = args.values;
            post->opener = args.opener<ZoneContentPublishDelegate>();
            // The fixture keeps the post too, so a test can read its arguments whether or not it
            // is still on screen.
            posts.push_back(post);
            return post;
        });
        show(std::make_shared<ViewController>());
    }
    ~LocationSearchTest() override
    {
        // The position, the forced error and the table file are set through static calls and would
        // outlast the fixture, so they are cleared for the next test.
        LocationService::setDeviceLocation(std::nullopt);
        PlaceSearch::forceNextError(std::nullopt);
        MapFixture::setFile({});
        m_map.stop();
    }

    // Four addresses, and `shenzhenPlaces` places in 深圳 whose addresses hold 南山区科技园, with
    // two in 北京 and one in 苏州.
    void writePlaces(int shenzhenPlaces)
    {
        Json places = Json::array();
        // Numbered from 1, so row 0 is 科技园1号楼 and the last is 科技园23号楼.
        for (int i = 1; i <= shenzhenPlaces; ++i)
            places.push_back({ { "city", "深圳" }, { "name", "科技园" + std::to_string(i) + "号楼" },
                { "address", "深圳市南山区科技园" + std::to_string(i) + "号" }, { "lat", 22.54 }, { "lng", 113.95 } });
        places.push_back({ { "city", "北京" }, { "name", "中关村广场" }, { "address", "北京市海淀区中关村大街" }, { "lat", 39.98 }, { "lng", 116.31 } });
        places.push_back({ { "city", "北京" }, { "name", "中关村第一幼儿园" }, { "address", "北京市海淀区中关村南三街" }, { "lat", 39.98 }, { "lng", 116.32 } });
        places.push_back({ { "city", "苏州" }, { "name", "吴中区图书馆" }, { "address", "苏州市吴中区东吴北路" }, { "lat", 31.27 }, { "lng", 120.63 } });
        const Json table {
            { "addresses",
                Json::array({ { { "address", "广东省深圳市南山区科技园" }, { "lat", shenzhen.latitude }, { "lng", shenzhen.longitude } },
                    { { "address", "北京市海淀区中关村" }, { "lat", beijing.latitude }, { "lng", beijing.longitude } },
                    { { "address", "江苏省苏州市吴中区苏州市民广场" }, { "lat", twoCities.latitude }, { "lng", twoCities.longitude } },
                    { { "address", "西藏那曲某乡" }, { "lat", noCity.latitude }, { "lng", noCity.longitude } } }) },
            { "places", places },
        };
        const auto file = env.root() / "map_places.json";
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before the map fixture is pointed at it.
        std::ofstream(file) << table.dump();
        MapFixture::setFile(file);
    }

    // The position is set before the screen exists, because the first search starts from it.
    // Running to idle lets the address and that search's answer arrive, so the caller sees the
    // first page.
    std::shared_ptr<LocationSearchViewController> open(std::optional<Coordinate> position)
    {
        LocationService::setDeviceLocation(position);
        auto search = std::dynamic_pointer_cast<LocationSearchViewController>(AppSeams::shared().screens.make("LocationSearchViewController", openerArgs()));
        navigation->pushViewController(search, false);
        env.runUntilIdle();
        return search;
    }
    ScreenArgs openerArgs()
    {
        ScreenArgs args;
        args.setOpener<ZoneContentPublishDelegate>(std::weak_ptr<ZoneContentPublishDelegate>(zone));
        return args;
    }
    // Starts the footer directly and runs until the answer is in. fingerPullsUp is the one to use
    // when a test must act before the answer.
    void pull(LocationSearchViewController& search)
    {
        search.tTableView()->footer()->beginRefreshing();
        env.runUntilIdle();
    }

    // A finger that drags the list up past its end slowly and lets go, without running the main
    // loop (the clock moves on for the drag alone).
    void fingerPullsUp(ScrollView& list)
    {
        // The furthest offset, bottom inset included, from where a further drag goes past the end.
        // A list shorter than its frame stays at 0.
        list.setContentOffset({ 0, std::max(0.0, list.contentSize().height - list.bounds().height() + list.contentInset().bottom) });
        // Cut to the window, so that the middle is a point the finger can touch even when part of
        // the list lies outside.
        const Rect frame = list.convertRect(list.bounds(), nullptr).intersection(window->bounds());
        const Point start { frame.midX(), frame.midY() };
        window->touchDown(start);
        for (int step = 1; step <= 15; ++step) {
            env.clock().advance(milliseconds(50));
            // The first ten steps move 20 points each, up to 200; the last five stay there while
            // the clock goes on for another 250 ms, so the finger is at rest when it lifts.
            window->touchMove({ start.x, start.y - 200.0 * std::min(step, 10) / 10 });
        }
        window->touchUp({ start.x, start.y - 200 });
    }

    // The fixture is the owner: the screen arguments and the post hold it weakly.
    std::shared_ptr<ZoneDouble> zone = std::make_shared<ZoneDouble>();
    std::vector<std::shared_ptr<PostDouble>> posts;
    LogCapture log;

private:
    MapManager m_map;
};

TEST_F(LocationSearchTest, TheAddressGivesTheCityAndTheKeyword)
{
    // The city ends at the first 市 and starts after 省 if there is one; the keyword runs on to the
    // next 市 or to the end. So 江苏省苏州市吴中区苏州市民广场 gives 苏州 and, cut at the 市 of 市民, 吴中区苏州. An address
    // that ends with its city gives an empty keyword, which is not the same as giving no parts.
    struct Case {
        std::string address;
        std::optional<LocationSearchViewController::AddressParts> parts;
    } cases[] = {
        { "广东省深圳市南山区科技园", { { "深圳", "南山区科技园" } } },
        { "北京市海淀区中关村", { { "北京", "海淀区中关村" } } },
        { "江苏省苏州市吴中区苏州市民广场", { { "苏州", "吴中区苏州" } } },
        { "深圳市", { { "深圳", "" } } },
        { "西藏那曲某乡", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationSearchViewController::splitAddress(c.address), c.parts) << c.address;
}

TEST_F(LocationSearchTest, ThePositionsAddressStartsTheFirstSearchInItsCity)
{
    // 深圳 has 23 matches but shows one page of 10. In 北京 both addresses hold 海淀区中关村, so there are 2
    // rows.
    struct Case {
        Coordinate position;
        std::string city, keyword;
        std::size_t rows;
        std::string firstRow, firstAddress;
    } cases[] = {
        { shenzhen, "深圳", "南山区科技园", 10, "科技园1号楼", "深圳市南山区科技园1号" },
        { beijing, "北京", "海淀区中关村", 2, "中关村广场", "北京市海淀区中关村大街" },
        { twoCities, "苏州", "吴中区苏州", 0, "", "" },   // the keyword ends at the second "市": no place holds it
    };
    for (const auto& c : cases) {
        auto search = open(c.position);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->titleLabel()->text(), "所在位置");
        EXPECT_EQ(search->myCity(), c.city);
        EXPECT_EQ(search->seatchStr(), c.keyword);
        EXPECT_FALSE(search->locationService()->isWatching()) << "the position is watched only until the address comes";
        EXPECT_TRUE(log.contains("地址:")) << log.all();
        EXPECT_TRUE(log.contains("城市内检索发送成功")) << log.all();
        ASSERT_EQ(search->keyArr().size(), c.rows) << c.city;
        ASSERT_EQ(search->addressArr().size(), c.rows);
        // Without rows the label takes the table's place; with rows it is the reverse. Both views
        // are checked, so that they never show or hide together.
        if (c.rows == 0) {
            EXPECT_FALSE(search->noData()->isHidden()) << c.city;
            EXPECT_TRUE(search->tTableView()->isHidden());
            EXPECT_EQ(search->noData()->text(), "暂无数据");
        } else {
            EXPECT_EQ(search->keyArr().front(), c.firstRow);
            EXPECT_EQ(search->addressArr().front(), c.firstAddress);
            EXPECT_TRUE(search->noData()->isHidden());
            EXPECT_FALSE(search->tTableView()->isHidden());
        }
        // The screen is taken away before the next position is set, so each case starts from a new
        // one.
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(LocationSearchTest, AnAddressWithoutACityStartsNoSearchButTheFieldStillSearches)
{
    auto search = open(noCity);
    EXPECT_TRUE(search->keyArr().empty());
    // The text is the common beginning of the log lines about a city search, so finding none means
    // that no search was tried.
    EXPECT_FALSE(log.contains("城市内检索")) << log.all();
    // The label speaks of a search that found nothing. Here none was sent, so it stays hidden.
    EXPECT_TRUE(search->noData()->isHidden());
    EXPECT_EQ(search->myCity(), "");

    // The field's search carries no city: nothing is found, and the label says so.
    search->searchText()->becomeFirstResponder();
    search->searchText()->insertText("科技园");
    ASSERT_TRUE(fingerTap(*search->searchButton()));
    EXPECT_TRUE(log.contains("城市内检索发送成功"));
    EXPECT_EQ(search->seatchStr(), "科技园");
    EXPECT_FALSE(search->noData()->isHidden());
}

TEST_F(LocationSearchTest, PullsAskTheNextPagesAndANewSearchStartsAgain)
{
    auto search = open(shenzhen);
    ASSERT_EQ(search->keyArr().size(), 10u);
    pull(*search);
    // Pages count from 0: the first search loaded page 0, this pull page 1 and the next page 2,
    // for 10, 20 and 23 rows.
    EXPECT_EQ(search->listPager().loadedPage(), 1);
    EXPECT_EQ(search->keyArr().size(), 20u);
    pull(*search);
    EXPECT_EQ(search->listPager().loadedPage(), 2);
    ASSERT_EQ(search->keyArr().size(), 23u);
    EXPECT_EQ(search->keyArr().back(), "科技园23号楼");
    EXPECT_EQ(search->addressArr().back(), "深圳市南山区科技园23号");
    EXPECT_EQ(search->tTableView()->numberOfRowsInSection(0), 23);

    // Past the end: the footer only ends; the list and the label stay.
    pull(*search);
    EXPECT_EQ(search->keyArr().size(), 23u);
    EXPECT_TRUE(search->noData()->isHidden());
    EXPECT_FALSE(search->tTableView()->footer()->isRefreshing());
    // A failed pull asks the same page again: no page is skipped.
    PlaceSearch::forceNextError(MapSearchError::NetworkError);
    pull(*search);
    EXPECT_TRUE(toasted("数据获取失败，请检查网络连接"));
    EXPECT_EQ(search->keyArr().size(), 23u);

    search->searchText()->becomeFirstResponder();
    search->searchText()->insertText("5号");
    ASSERT_TRUE(fingerTap(*search->searchButton()));
    EXPECT_EQ(search->listPager().loadedPage(), 0);
    // The new search replaces the list. Of the numbers 1 to 23 only 5 and 15 put 5号 into the name;
    // the city stays the one from the address.
    EXPECT_EQ(search->keyArr(), (std::vector<std::string> { "科技园5号楼", "科技园15号楼" }));

    std::vector<std::pair<int, std::string>> asked;
    for (const auto& request : search->placeSearch()->requests()) {
        EXPECT_EQ(request.pageSize, 10);
        EXPECT_EQ(request.city, "深圳");
        asked.emplace_back(request.pageIndex, request.keyword);
    }
    // One first search, three pulls, the failed pull and the new search. Page 3 appears twice:
    // once for the empty answer, once for the failure.
    const std::vector<std::pair<int, std::string>> expected { { 0, "南山区科技园" }, { 1, "南山区科技园" }, { 2, "南山区科技园" },
        { 3, "南山区科技园" }, { 3, "南山区科技园" }, { 0, "5号" } };
    EXPECT_EQ(asked, expected);
}

// The map client answers on a later turn of the main loop: what the finger does before that turn
// races with the page under way.
TEST_F(LocationSearchTest, ANewSearchDuringAPageLoadDropsThePageAndAPullDuringItAsksNothing)
{
    auto search = open(shenzhen);
    ASSERT_EQ(search->keyArr().size(), 10u);
    auto& footer = *search->tTableView()->footer();
    fingerPullsUp(*search->tTableView());
    // The second request went out during the drag itself, and its answer waits for the main loop,
    // which has not run since. That leaves the page under way for the steps below.
    ASSERT_EQ(search->placeSearch()->requests().size(), 2u);
    ASSERT_TRUE(search->listPager().isLoading());
    // A second pull while the page is out asks nothing more.
    fingerPullsUp(*search->tTableView());
    EXPECT_EQ(search->placeSearch()->requests().size(), 2u);
    // A search sent before the page's answer comes: that answer is dropped, the search's first page shows.
    search->searchText()->becomeFirstResponder();
    search->searchText()->insertText("5号");
    const Rect button = search->searchButton()->convertRect(search->searchButton()->bounds(), nullptr);
    // Tapped through the window and not with fingerTap, which would run the loop to idle; the
    // request count has to be read while both answers are still out.
    window->tapAt({ button.midX(), button.midY() });
    ASSERT_EQ(search->placeSearch()->requests().size(), 3u);
    env.runUntilIdle();
    // Had the dropped page been added, ten places of the old keyword would stand here as well.
    EXPECT_EQ(search->keyArr(), (std::vector<std::string> { "科技园5号楼", "科技园15号楼" }));
    EXPECT_EQ(search->listPager().loadedPage(), 0);
    // The dropped page must not move the pager either: after the new page 0 comes page 1.
    EXPECT_EQ(search->listPager().nextPage(), 1);
    EXPECT_FALSE(search->listPager().isLoading());
    // The footer was started for the page that was dropped, so it has to end even though that
    // answer is not used.
    EXPECT_FALSE(footer.isRefreshing());
}

TEST_F(LocationSearchTest, AnswersByCode)
{
    // An ambiguous start point is only logged; the other three codes show the toast.
    struct Case {
        MapSearchError error;
        bool toast;
        bool loggedAmbiguous;
    } cases[] = {
        { MapSearchError::AmbiguousStartPoint, false, true },
        { MapSearchError::NetworkError, true, false },
        { MapSearchError::AmbiguousKeyword, true, false },
        { MapSearchError::PermissionUnfinished, true, false },
    };
    auto search = open(shenzhen);
    ASSERT_EQ(search->keyArr().size(), 10u);
    for (const auto& c : cases) {
        env.toasts.clear();
        // Log lines pile up over the cases, so the count taken here marks where this case's own
        // lines begin.
        const std::size_t linesBefore = log.lines().size();
        PlaceSearch::forceNextError(c.error);
        pull(*search);
        EXPECT_EQ(toasted("数据获取失败，请检查网络连接"), c.toast) << int(c.error);
        const auto lines = log.lines();
        const bool ambiguous = std::any_of(lines.begin() + std::ptrdiff_t(linesBefore), lines.end(),
            [](const std::string& line) { return line.find("起始点有歧义") != std::string::npos; });
        EXPECT_EQ(ambiguous, c.loggedAmbiguous) << int(c.error);
        EXPECT_EQ(search->keyArr().size(), 10u) << "the list stays";
        EXPECT_TRUE(search->noData()->isHidden());
        EXPECT_FALSE(search->tTableView()->footer()->isRefreshing());
    }
    // The next pull still asks page 1.
    pull(*search);
    // Four failed pulls have not moved the pager. Had they counted, page 1 would be skipped and
    // the list would not reach 20 rows.
    EXPECT_EQ(search->listPager().loadedPage(), 1);
    EXPECT_EQ(search->keyArr().size(), 20u);
}

TEST_F(LocationSearchTest, ARowOpensTheLocationPostAndItsCompletionReachesTheZone)
{
    auto search = open(shenzhen);
    ASSERT_EQ(search->keyArr().size(), 10u);
    draw("location-search");
    // Rows count from 0, so row 2 is the third place, 科技园3号楼.
    auto cell = search->tTableView()->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), 60);
    EXPECT_EQ(cell->textLabel()->text(), "科技园3号楼");
    EXPECT_EQ(cell->detailTextLabel()->text(), "深圳市南山区科技园3号");
    ASSERT_TRUE(fingerTap(*cell));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(top<PostDouble>(), posts[0]);
    // The post is given the place's name alone, without the address or the position.
    EXPECT_EQ(posts[0]->values, (Json { { "addressSearch", "科技园3号楼" } }));
    // Opening the post completes nothing by itself; the count changes when the post's opener is
    // told.
    EXPECT_EQ(zone->completions, 0);
    auto opener = posts[0]->opener.lock();
    ASSERT_TRUE(opener);
    // The call goes through the reference handed to the post, which shows that the search screen
    // passed on its own opener, the zone.
    opener->publishComplete();
    EXPECT_EQ(zone->completions, 1);
}

TEST_F(LocationSearchTest, AHiddenScreenHearsNothingOfTheClient)
{
    auto search = open(shenzhen);
    ASSERT_EQ(search->keyArr().size(), 10u);
    auto cell = search->tTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(fingerTap(*cell));
    // Beneath the post, a pull's answer goes to nobody.
    search->poiSearchNextPage(search->myCity(), search->seatchStr());
    env.runUntilIdle();
    EXPECT_EQ(search->keyArr().size(), 10u);
    // Once the post is gone the search screen is on top again and hears the client.
    navigation->popViewController(false);
    env.runUntilIdle();
    pull(*search);
    // Ten more rows mean that page 1 was loaded: page 2 would have brought just 3. The unheard
    // answer neither skipped a page nor left the pager waiting.
    EXPECT_EQ(search->keyArr().size(), 20u);
}

}
}
