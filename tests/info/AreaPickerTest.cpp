// The area and city pickers against the fake school server: three levels and back without a
// request, an empty level, the hand-back's action type, a slow answer for a province tapped before
// another, the area form as the server's own parser reads it, and the grouped cities with search.
#include "tests/orders/OrdersFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleOrders.h"
#include "tests/support/SampleSchool.h"

#include "core/network/HttpRequestData.h"
#include "core/protocols/SelectCityResultDelegate.h"
#include "core/requests/AddressManageService.h"
#include "info/area/SelectAreaViewController.h"
#include "info/area/SelectCityViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"

#include <fstream>

namespace vorlo::test {
namespace {

// Keeps each hand-back in order, so a test can check how many came as well as what they held.
struct CityRecorder : SelectCityResultDelegate {
    std::vector<std::pair<std::string, Json>> chosen;
    void seleceCityResult(const std::string& cityName, const Json& cityId) override { chosen.emplace_back(cityName, cityId); }
};

class AreaPickerTest : public OrdersFixture {
protected:
    // The sample answers are installed before a picker opens, because opening one already sends a
    // request. EXPECT is used since a constructor can't hold an ASSERT.
    AreaPickerTest()
    {
        show(std::make_shared<ViewController>());
        SampleOrders orders;
        EXPECT_TRUE(orders.load(SampleSchool::defaultFolder()));
        orders.install(server);
    }
    // Opens the picker and waits for the provinces. That load is request 1, so the totals the
    // tests pass to tapAndWait start at 2. The opener goes in as a weak pointer; the fixture's
    // member keeps it alive for the hand-back.
    std::shared_ptr<SelectAreaViewController> openArea(const Json& values)
    {
        ScreenArgs args(values);
        args.setOpener<CommonTransferDataBackDelegate>(std::weak_ptr<CommonTransferDataBackDelegate>(opener));
        auto picker = std::dynamic_pointer_cast<SelectAreaViewController>(AppSeams::shared().screens.make("SelectAreaViewController", args));
        navigation->pushViewController(picker, false);
        waitFor([&] { return !picker->curDataArr().empty(); });
        env.runUntilIdle();
        return picker;
    }
    // Taps a row and waits for the next level. The requests value is the running total since the
    // test began, not the number this tap adds. The request alone is not enough to wait for, as
    // the level changes only once the answer has been handled.
    void tapAndWait(SelectAreaViewController& picker, int row, std::size_t requests, int level)
    {
        ASSERT_TRUE(tapRow(*picker.areaTable(), row));
        ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/queryAddressAreaInfo", requests));
        waitFor([&] { return picker.curLevel() == level; });
        env.runUntilIdle();
    }
    std::shared_ptr<TransferRecorder> opener = std::make_shared<TransferRecorder>();
    LogCapture log;
};

TEST_F(AreaPickerTest, ThreeLevelsForwardAndBackWithoutARequest)
{
    auto picker = openArea({ { "actionType", 5 } });
    EXPECT_EQ(picker->actionType(), 5);
    EXPECT_EQ(picker->curDataArr(), (std::vector<std::string> { "北京市", "广东省", "江苏省", "浙江省" }));
    // Row 1 is 广东省; its cities come with request 2 and move the picker to level 2.
    tapAndWait(*picker, 1, 2, 2);
    EXPECT_EQ(picker->curDataArr(), (std::vector<std::string> { "广州市", "深圳市", "珠海市" }));
    draw("area-cities");
    tapAndWait(*picker, 1, 3, 3);
    EXPECT_EQ(picker->curDataArr(), (std::vector<std::string> { "南山区", "福田区", "宝安区" }));
    // Each step back shows a list the picker already holds. The total stays at 3: one for the
    // opening and two for the taps.
    ASSERT_TRUE(fingerTap(*picker->backBtn()));
    EXPECT_EQ(picker->curLevel(), 2);
    EXPECT_EQ(picker->curDataArr()[1], "深圳市");
    ASSERT_TRUE(fingerTap(*picker->backBtn()));
    EXPECT_EQ(picker->curLevel(), 1);
    EXPECT_EQ(countOf("POST", "app/scoreShop/queryAddressAreaInfo"), 3u);
    // After going back, another branch can be taken: row 2 is 江苏省, then row 1 of its cities is
    // 苏州市, which makes requests 4 and 5.
    tapAndWait(*picker, 2, 4, 2);
    tapAndWait(*picker, 1, 5, 3);
    // A tap on the third level ends the choice and hands back the three names joined with # in
    // level order.
    ASSERT_TRUE(tapRow(*picker->areaTable(), 1));
    ASSERT_EQ(opener->handBacks.size(), 1u);
    EXPECT_EQ(opener->handBacks[0].data, "江苏省#苏州市#吴中区");
    // The picker was opened with action type 5, yet the hand-back carries 0.
    EXPECT_EQ(opener->handBacks[0].actionType, 0);

    // The form as a form parser reads it, from the query and from the body.
    const auto last = server.requestsTo("POST", "app/scoreShop/queryAddressAreaInfo").back();
    // The two forms go through a file, query on the first line and body on the second, which
    // spares them the shell's quoting. The script unpacks exactly two parts, so a line break
    // inside either would make it fail.
    const auto file = env.root() / "form.txt";
    std::ofstream(file) << last.query << "\n" << last.body;
    const std::string parsed = run("python3 -c \"import sys,json,urllib.parse;q,b=open(sys.argv[1]).read().split('\\n');"
                                   "print(json.dumps([urllib.parse.parse_qs(q),urllib.parse.parse_qs(b)],ensure_ascii=False,sort_keys=True))\" "
        + file.string());
    // parse_qs gives a list of values for each key, hence the one-element arrays; a key sent twice
    // would show up as a second element. The query and the body must both hold this same form.
    const Json form = { { "account", { "13800000001" } }, { "imei", { HttpRequestData().data["imei"] } }, { "queryParam", { "苏州市" } },
        { "queryParam2", { "苏州市" } }, { "queryType", { "3" } } };
    // Parsing with exceptions off turns bad output into a value that fails the comparison, and the
    // message then shows what the script printed.
    EXPECT_EQ(Json::parse(parsed, nullptr, false), Json::array({ form, form })) << parsed;
}

TEST_F(AreaPickerTest, AnEmptyLevelStaysAndANameWithAnAmpersandStaysOneValue)
{
    auto picker = openArea(Json::object());
    // The empty answer is set after the opening, so the provinces load as usual and only the tap
    // meets it.
    server.answer("POST", "app/scoreShop/queryAddressAreaInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    ASSERT_TRUE(tapRow(*picker->areaTable(), 0));
    ASSERT_TRUE(waitFor([&] { return toasted("暂无数据"); }));
    EXPECT_EQ(picker->curLevel(), 1);
    // The service gets no delegate because only the form it sends is checked. This is request 3,
    // after the opening and the tap.
    auto service = std::make_shared<AddressManageService>(std::shared_ptr<BaseServiceDelegate>());
    // Sent unescaped, the & would end the value, and a parser would read A for queryParam and a
    // stray key B省.
    service->queryArea("d", "a", "2", "A&B省", "A&B省", 4006);
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/queryAddressAreaInfo", 3));
    const auto last = server.requestsTo("POST", "app/scoreShop/queryAddressAreaInfo").back();
    EXPECT_EQ(SampleOrders::formValues(last.body)["queryParam"], "A&B省");
    EXPECT_EQ(SampleOrders::formValues(last.query)["queryParam2"], "A&B省");
}

TEST_F(AreaPickerTest, OnlyTheProvinceTappedLastGetsItsCities)
{
    auto picker = openArea(Json::object());
    // 北京市's cities stall; 广东省's come at once.
    server.respond("POST", "app/scoreShop/queryAddressAreaInfo", [](const FakeSchoolServer::Request& request) {
        // The answer depends on the province in the form, so one handler serves both taps and
        // holds back only the first.
        const Json form = SampleOrders::formValues(request.query);
        Answer answer = Answer::envelope({ { "result", 0 }, { "resultInfo", form["queryParam"] == "北京市" ? Json { "北京市" } : Json { "广州市", "深圳市" } } });
        answer.stall = form["queryParam"] == "北京市";
        return answer;
    });
    ASSERT_TRUE(tapRow(*picker->areaTable(), 0));
    // The first request must have reached the server before the second tap, or the two could
    // arrive in the other order.
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/queryAddressAreaInfo", 2));
    tapAndWait(*picker, 1, 3, 2);
    // Released only now that 广东省's cities are on show, so the older answer is sure to come last.
    server.releaseStalls();
    // The stalled answer has reached the picker once the layer has handed over both answers.
    ASSERT_TRUE(waitFor([&] {
        // A dropped answer changes nothing on the screen, so the log is what tells that it came.
        // Checking the list at once would pass even if the late answer were about to replace it.
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("answer 4006") != std::string::npos; }) >= 2;
    }));
    env.runUntilIdle();
    EXPECT_EQ(picker->curLevel(), 2);
    EXPECT_EQ(picker->curDataArr(), (std::vector<std::string> { "广州市", "深圳市" }));
    // The header names the chosen province, so it must match the cities and not the earlier tap.
    auto header = picker->areaTable()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(header->subviews().at(0))->text(), "广东省");
}

TEST_F(AreaPickerTest, CitiesByLetterAndBySearch)
{
    auto recorder = std::make_shared<CityRecorder>();
    ScreenArgs args;
    // The picker gets a weak pointer, so the local recorder has to live until the choice at the
    // end.
    args.setOpener<SelectCityResultDelegate>(std::weak_ptr<SelectCityResultDelegate>(recorder));
    auto picker = std::dynamic_pointer_cast<SelectCityViewController>(AppSeams::shared().screens.make("SelectCityViewController", args));
    navigation->pushViewController(picker, false);
    ASSERT_TRUE(waitFor([&] { return !picker->cityArr().empty(); }));
    env.runUntilIdle();
    draw("city-picker");
    EXPECT_EQ(picker->table->numberOfSections(), 6);
    auto header = std::dynamic_pointer_cast<Label>(picker->table->headerViewForSection(0));
    ASSERT_TRUE(header);
    // The four spaces are part of the header's text and set the letter in from the edge.
    EXPECT_EQ(header->text(), "    B");
    EXPECT_EQ(picker->table->numberOfRowsInSection(4), 3);
    // An empty search gives the hint as a toast.
    picker->searchBar->setText("");
    picker->searchBar->becomeFirstResponder();
    picker->searchBar->tapSearchKey();
    EXPECT_TRUE(toasted("请输入您要搜索的城市名"));
    picker->searchBar->setText("州");
    picker->searchBar->becomeFirstResponder();
    picker->searchBar->tapSearchKey();
    env.runUntilIdle();
    EXPECT_TRUE(picker->isSearchResultData());
    // While a search is on, the matches stand in section 0 without grouping by letter. The search
    // text is one character of names such as 苏州市, not a whole name.
    ASSERT_EQ(picker->table->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(picker->noDataTip->isHidden());
    picker->searchBar->setText("拉萨");
    picker->searchBar->becomeFirstResponder();
    picker->searchBar->tapSearchKey();
    // No match leaves section 0 empty and brings up the tip, which the search with matches kept
    // hidden.
    EXPECT_FALSE(picker->noDataTip->isHidden());
    EXPECT_EQ(picker->table->numberOfRowsInSection(0), 0);
    picker->searchBar->becomeFirstResponder();
    // Cancel brings the grouped list back and hides the tip but leaves the typed text in the bar.
    ASSERT_TRUE(picker->searchBar->tapCancelButton());
    EXPECT_FALSE(picker->isSearchResultData());
    EXPECT_TRUE(picker->noDataTip->isHidden());
    EXPECT_EQ(picker->searchBar->text(), "拉萨");
    // Row 1 of section 4, which has three rows. This works only after the cancel, as the failed
    // search left no rows to tap.
    ASSERT_TRUE(tapRow(*picker->table, 1, 4));
    ASSERT_EQ(recorder->chosen.size(), 1u);
    EXPECT_EQ(recorder->chosen[0].first, "苏州市");
    // The id is handed back as a number; the text "320500" would not be equal to it.
    EXPECT_EQ(recorder->chosen[0].second, 320500);
}

}
}
