// The recommend slot in the activity page's hot list: its place, the slots-left text, the
// one-second countdown that fires at once and refreshes the list at its end, the catch button (a
// toast during a countdown, the slot check otherwise) and the rules, at the usual widths.
#include "tests/activities/ActivityPageTestSupport.h"

#include "activities/page/ActivityWorkHeadView.h"
#include "activities/page/RecommandPositionCell.h"

#include "platform/ui/Label.h"

#include <atomic>
#include <memory>

namespace vorlo::test {
namespace {

// Asked before the page for choosing a work opens; a refusal is shown as a toast and nothing
// opens.
constexpr const char* kSlotCheck = "app/action/recommendJudge";

// Opens the activity page on its hot list with a scripted slot. The fixture's clock drives the
// countdown, so a second passes only when a test advances it.
class RecommendSlotTest : public ActivityPageFixture {
protected:
    RecommendSlotTest()
    {
        // These two screens are replaced by empty pages that note their arguments. `name` is
        // captured as a pointer, which is sound because it points to a string literal.
        for (const char* name : { "SelectRecommandWorkViewController", "VorloProtocalViewController" })
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values });
                return std::make_shared<ViewController>();
            });
        // The page opens on the list of all works, so that list needs an answer before a test can
        // switch to the hot one.
        scriptWorkPages(1);
    }
    // The hot list with the pick when `pick`, a slot of `leftSecond`, and two hot works on page 1.
    void scriptHot(bool pick, long long leftSecond, Json slotsLeft = 2)
    {
        // The flag is captured as a shared pointer, so the responder sees its value at each
        // request and a test can switch the holding on and off after scripting.
        server.respond("POST", kHotList, [pick, leftSecond, slotsLeft, hold = m_holdHot](const FakeSchoolServer::Request& request) {
            const bool first = json::integerValue(request.json(), "currentPage") <= 1;
            Json slot = { { "leftSecond", leftSecond } };
            // A null number leaves the field out altogether, which the row must show as 0 slots
            // left.
            if (!slotsLeft.is_null())
                slot["leftRecommendNum"] = slotsLeft;
            // data1 carries the pick, data2 the slot and data3 the hot works. Only the first page
            // has works, so loading further adds none.
            auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "data1", pick ? Json::array({ sampleWork(900) }) : Json::array() },
                { "data2", slot }, { "data3", first ? Json::array({ sampleWork(11), sampleWork(12) }) : Json::array() } });
            answer.stall = *hold;
            return answer;
        });
    }
    // While set, the hot list answers only after the server's releaseStalls().
    std::shared_ptr<std::atomic<bool>> m_holdHot = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ActivityWorkViewController> openHot(Json extra = Json::object())
    {
        auto page = openPage(pageActivity(std::move(extra)));
        EXPECT_TRUE(listed(*page));
        // The first list must have settled before the tab is tapped, or the wait afterwards could
        // be met by the wrong list.
        tap(*page->workHeadView()->tab3Button);
        EXPECT_TRUE(waitForPosts(kHotList, 1));
        EXPECT_TRUE(listed(*page));
        return page;
    }
    std::shared_ptr<RecommandPositionCell> slotRow(ActivityWorkViewController& page, int index)
    {
        page.table()->scrollToRowAtIndexPath(IndexPath::forRow(index, 0), TableViewScrollPosition::Top, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<RecommandPositionCell>(page.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    static std::string shownTime(const RecommandPositionCell& cell)
    {
        return cell.timeHour->text() + ":" + cell.timeMinute->text() + ":" + cell.timeSecond->text();
    }
};

TEST_F(RecommendSlotTest, TheSlotFollowsThePickAndCountsDownToARefresh)
{
    scriptHot(true, 5);
    auto page = openHot();
    // The pick, the slot and two hot works. The slot follows the pick at index 1; without a pick
    // it moves up to index 0.
    EXPECT_EQ(ids(*page).size(), 4u);
    ASSERT_TRUE(ActivityWorkViewController::isSlot(page->workArr()[1]));
    EXPECT_EQ(json::integerValue(page->workArr()[0], "activityProductId"), 900);
    // The timer fired when it started.
    EXPECT_EQ(page->recommendLeftTime(), 4);
    auto slot = slotRow(*page, 1);
    ASSERT_TRUE(slot);
    ASSERT_TRUE(slot->leftlabel->attributedText());
    EXPECT_EQ(slot->leftlabel->attributedText()->string(), "还剩2个推荐位");
    // Index 2 is the number itself, after the two characters \"还剩\"; only the number has the
    // highlight colour.
    EXPECT_EQ(slot->leftlabel->attributedText()->attributesAt(2).foregroundColor, Color::rgb(242, 208, 100));
    EXPECT_NE(slot->leftlabel->attributedText()->attributesAt(1).foregroundColor, Color::rgb(242, 208, 100));
    EXPECT_EQ(pictureName(slot->catchButton->backgroundImageForState(ControlState::Normal)), "tuijian1");
    EXPECT_DOUBLE_EQ(page->table()->rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 180);
    EXPECT_EQ(shownTime(*slot), "00:00:04");
    draw("page-slot");
    // A catch while counting down is refused with a toast.
    tap(*slot->catchButton);
    EXPECT_EQ(env.toasts.back(), "该时段已经抢完了，下个时段再来吧");
    // The same cell is read throughout, so the countdown has to write into the row on screen and
    // send no request until it reaches zero.
    for (long long left : { 3, 2, 1 }) {
        env.advanceBy(seconds(1));
        EXPECT_EQ(page->recommendLeftTime(), left);
        EXPECT_EQ(shownTime(*slot), "00:00:0" + std::to_string(left));
    }
    EXPECT_EQ(posts(kHotList).size(), 1u);
    // The refresh's answer would start the next countdown: it waits until the end is read.
    *m_holdHot = true;
    env.advanceBy(seconds(1));
    EXPECT_EQ(shownTime(*slot), "00:00:00");
    EXPECT_FALSE(page->isCountingDown());
    ASSERT_TRUE(waitForPosts(kHotList, 2));
    EXPECT_EQ(json::integerValue(posts(kHotList)[1].json(), "currentPage"), 1);
    *m_holdHot = false;
    server.releaseStalls();
    // The catch during the countdown was answered on the device; the server's check was never
    // asked.
    EXPECT_TRUE(posts(kSlotCheck).empty());
}

TEST_F(RecommendSlotTest, AnOpenSlotIsCaughtThroughTheServersCheck)
{
    scriptHot(false, 0, nullptr);
    // The first catch is refused and the second, after the new answer below, goes through, so one
    // slot shows both outcomes.
    server.enqueue("POST", kSlotCheck, refused("推荐位已抢完"));
    auto page = openHot({ { "activityRescore", 30 } });
    ASSERT_TRUE(ActivityWorkViewController::isSlot(page->workArr()[0]));
    // With no seconds left there is no countdown. The button then carries the picture tuijian2
    // instead of tuijian1, and a tap goes to the server.
    EXPECT_FALSE(page->isCountingDown());
    auto slot = slotRow(*page, 0);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->leftlabel->attributedText()->string(), "还剩0个推荐位");
    EXPECT_EQ(pictureName(slot->catchButton->backgroundImageForState(ControlState::Normal)), "tuijian2");
    tap(*slot->catchButton);
    ASSERT_TRUE(waitForToast("推荐位已抢完"));
    EXPECT_EQ(json::integerValue(posts(kSlotCheck)[0].json(), "activityId"), 77);
    EXPECT_TRUE(openedAs("SelectRecommandWorkViewController").empty());
    server.answer("POST", kSlotCheck, ok());
    tap(*slot->catchButton);
    ASSERT_TRUE(waitFor([&] { return !openedAs("SelectRecommandWorkViewController").empty(); }));
    // The score needed is the activity's activityRescore, handed on under another name.
    EXPECT_EQ(openedAs("SelectRecommandWorkViewController")[0], (Json { { "activityId", 77 }, { "needScore", 30 } }));
    navigation->popViewController(false);
    env.runUntilIdle();
    slot = slotRow(*page, 0);
    tap(*slot->readRuleButton);
    ASSERT_EQ(openedAs("VorloProtocalViewController").size(), 1u);
    EXPECT_EQ(openedAs("VorloProtocalViewController")[0], (Json { { "tag", true } }));
}

TEST_F(RecommendSlotTest, NoSlotWithoutTheRightAndACountdownEndingOnAllWorksRefreshesThem)
{
    scriptHot(true, 2);
    // The server sends a slot with 2 seconds here too. Without the right the page must ignore it,
    // showing no row and starting no countdown.
    auto without = openHot({ { "hasRight", 0 } });
    for (const auto& work : without->workArr())
        EXPECT_FALSE(ActivityWorkViewController::isSlot(work));
    EXPECT_FALSE(without->isCountingDown());
    navigation->popViewController(false);
    env.runUntilIdle();

    // The first page has already asked for the hot list, and the count at the end must cover the
    // second page alone.
    server.clearRequests();
    auto page = openHot();
    ASSERT_TRUE(page->isCountingDown());
    scrollToTop(*page);
    tap(*page->workHeadView()->tab2Button);
    ASSERT_TRUE(listed(*page));
    // Counted after the switch, so that only the request made by the end of the countdown can
    // raise it. Of the 2 seconds one was used at the start, so a single second finishes it.
    const std::size_t lists = posts(kWorkList).size();
    env.advanceBy(seconds(1));
    ASSERT_TRUE(waitForPosts(kWorkList, lists + 1));
    EXPECT_FALSE(page->isCountingDown());
    // The refresh goes to the list on screen; the hot list, though the countdown came from it, is
    // not asked for again.
    EXPECT_EQ(posts(kHotList).size(), 1u);
}

TEST_F(RecommendSlotTest, TheSlotRowByScreenWidth)
{
    // Each usual width has its own layout and row height, and the cell must come out exactly as
    // wide as the screen it is made for.
    for (const auto& [width, name, height] : std::vector<std::tuple<double, const char*, double>> {
             { 320, "RecommandPositionCell", 170 }, { 375, "RecommandPositionCell_6", 180 }, { 414, "RecommandPositionCell_6p", 200 } }) {
        SCOPED_TRACE(width);
        EXPECT_EQ(RecommandPositionCell::nibNameForWidth(width), name);
        EXPECT_EQ(RecommandPositionCell::rowHeightForWidth(width), height);
        auto cell = RecommandPositionCell::fromNib(width);
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->frame().width(), width);
        cell->updateTimeLabel("01", "02", "03");
        EXPECT_EQ(shownTime(*cell), "01:02:03");
    }
}

}
}
