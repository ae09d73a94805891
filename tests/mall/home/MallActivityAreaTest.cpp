// The mall's activity area: a rush buy goes once, through the app's ledger, whatever reloads its
// row; a won prize is claimed for the record won; the live area goes on under a full-screen
// screen; win banners come one after another.
#include "tests/mall/home/MallScreenFixture.h"

#include "core/shell/AppDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

class MallActivityArea : public MallScreenFixture {
protected:
    void tapRush(int row) { tap(*activityCell(row)->rushButton); }
    long long leftTimeOf(int row) { return json::integerValue(mall->activityProductArr()[static_cast<std::size_t>(row)], "leftTime"); }
    void push(const std::string& text) { NotificationCenter::defaultCenter().post(AppDelegate::scoreMallLotteryNotification, text); }
    // A finger that pulls the list down from its top and lets go.
    void pullDown()
    {
        auto list = mall->tableView();
        list->setContentOffset({ 0, -list->contentInset().top });
        Rect frame = list->convertRect(list->bounds(), window.get());
        Point start { frame.midX(), frame.y() + 40 };
        window->touchDown(start);
        for (int step = 1; step <= 10; ++step) {
            env.clock().advance(milliseconds(50));
            window->touchMove({ start.x, start.y + 20.0 * step });
        }
        for (int still = 0; still < 5; ++still) {
            env.clock().advance(milliseconds(100));
            window->touchMove({ start.x, start.y + 200 });
        }
        window->touchUp({ start.x, start.y + 200 });
    }
};

// A second tap while the rush buy is out sends nothing, though every tick draws the row again; the
// answer draws the row from its record (closed by then) and opens one confirmation. Once answered,
// a new tap is a new confirmation.
TEST_F(MallActivityArea, ARushBuyGoesOnceWhateverReloadsItsRow)
{
    // The first item has just opened (its countdown ran out), the second still counts down, so
    // the one-second timer reloads the first row every tick.
    openMall(Json::array({ rushRow(1, 1), rushRow(2, 60) }), Json::array());
    env.advanceBy(seconds(1));
    ASSERT_EQ(leftTimeOf(0), -1);
    ASSERT_TRUE(activityCell(0)->rushButton->isEnabled());
    stall(kRush, { { "result", 0 } });
    tapRush(0);
    ASSERT_TRUE(waitFor([&] { return sent(kRush).size() == 1; }));
    for (int tick = 0; tick < 3; ++tick) {
        env.advanceBy(seconds(1));
        EXPECT_FALSE(activityCell(0)->rushButton->isEnabled()) << "tick " << tick;
        tapRush(0);
    }
    EXPECT_TRUE(mall->isRushBuySending(mall->activityProductArr()[0]));
    // Meanwhile the list is refreshed: the item has closed and moved to the second row.
    answerPages(kActivity, Json::array({ rushRow(2, 60), rushRow(1, 0, { { "canBuy", 0 } }) }));
    const auto asked = sent(kActivity).size();
    pullDown();
    ASSERT_TRUE(waitFor([&] { return sent(kActivity).size() > asked && !mall->isListLoading(); }));
    ASSERT_EQ(json::integerValue(mall->activityProductArr()[1], "productId"), 1);
    EXPECT_FALSE(activityCell(1)->rushButton->isEnabled());
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !mall->isRushBuySending(mall->activityProductArr()[1]); }));
    env.runUntilIdle();
    EXPECT_EQ(sent(kRush).size(), 1u);
    EXPECT_EQ(openedAs("CheckOrderViewController").size(), 1u);
    EXPECT_FALSE(activityCell(1)->rushButton->isEnabled()) << "the closed item's button stays off";
    // Back on the mall, a tap on an open item is a new confirmation.
    navigation->popToViewController(mall, false);
    env.runUntilIdle();
    answer(kRush, { { "result", 1 }, { "failInfo", "已被抢光" } });
    answerPages(kActivity, Json::array({ rushRow(1, 0) }));
    pullDown();
    ASSERT_TRUE(waitFor([&] { return sent(kActivity).size() > asked + 1 && !mall->isListLoading(); }));
    tapRush(0);
    ASSERT_TRUE(waitFor([&] { return sent(kRush).size() == 2 && !alertMessages().empty(); }));
    EXPECT_TRUE(activityCell(0)->rushButton->isEnabled());
}

// The win tip claims the prize that was won, though the list under it has been refreshed since.
TEST_F(MallActivityArea, AWonPrizeIsClaimedForTheRecordThatWonIt)
{
    openMall(Json::array({ lotteryRow(1), lotteryRow(2) }), Json::array());
    answer(kDraw, { { "result", 0 }, { "resultInfo", { { "orderId", 9002 }, { "num", 8 } } } });
    tapRush(1);
    ASSERT_TRUE(waitFor([&] { return sent(kDraw).size() == 1 && findView<VLLotteryTipView>(window); }));
    auto tip = shownTip();
    ASSERT_TRUE(tip && tip->won());
    // The tip lets the list under it move: a pull-down brings other rows.
    answerPages(kActivity, Json::array({ lotteryRow(3, { { "orderId", 7777 } }), lotteryRow(4) }));
    const auto asked = sent(kActivity).size();
    pullDown();
    ASSERT_TRUE(waitFor([&] { return sent(kActivity).size() > asked && !mall->isListLoading(); }));
    ASSERT_EQ(json::integerValue(mall->activityProductArr()[1], "productId"), 4);
    tap(*tip->button());
    auto claims = openedAs("CheckOrderViewController");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].values["orderId"], 9002);
    EXPECT_EQ(claims[0].values["orderType"], 1);
}

// A full-screen screen over the mall (the photo browser of a product page) covers it; its
// countdown goes on, and a started sale is live when the mall shows again.
TEST_F(MallActivityArea, TheLiveAreaGoesOnUnderAFullScreenScreen)
{
    openMall(Json::array({ rushRow(1, 3), rushRow(2, 30) }), Json::array());
    auto page = std::make_shared<ViewController>();
    navigation->pushViewController(page, false);
    env.runUntilIdle();
    auto browser = std::make_shared<ViewController>();
    page->presentViewController(browser, false);
    env.runUntilIdle();
    ASSERT_FALSE(mall->view()->window());
    push("13#1#13900000002#ab#抽中了积木");
    env.advanceBy(seconds(4));
    EXPECT_TRUE(mall->isTimerRunning());
    EXPECT_EQ(leftTimeOf(1), 26);
    EXPECT_EQ(leftTimeOf(0), -1);
    browser->dismissViewController(false);
    navigation->popToViewController(mall, false);
    env.runUntilIdle();
    env.advanceBy(seconds(1));
    EXPECT_EQ(leftTimeOf(1), 25);
    // The sale that opened meanwhile is bought, not "not started yet".
    answer(kRush, { { "result", 0 } });
    tapRush(0);
    ASSERT_TRUE(waitFor([&] { return sent(kRush).size() == 1; }));
    EXPECT_TRUE(alertMessages().empty());
    // The win pushed while covered came in its turn.
    EXPECT_TRUE(mall->pushLotteryInfoArr().empty());
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->string(), "a***b 抽中了积木");
}

// Two wins that come in the pause after a banner show one after another, never over each other.
TEST_F(MallActivityArea, WinsThatComeInThePauseWaitForItsEnd)
{
    openMall(Json::array(), Json::array());
    push("13#1#13900000002#ab#抽中了积木");
    env.advanceBy(seconds(4.1));
    ASSERT_FALSE(mall->lotteryTip()->superview());
    ASSERT_TRUE(mall->isBannerBusy());
    // In the pause.
    push("13#2#13900000003#cd#抽中了水杯");
    push("13#3#13900000004#ef#抽中了书包");
    env.runUntilIdle();
    EXPECT_FALSE(mall->lotteryTip()->superview());
    env.advanceBy(seconds(2));
    EXPECT_TRUE(mall->lotteryTip()->superview());
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->string(), "c***d 抽中了水杯");
    env.advanceBy(seconds(1));
    EXPECT_EQ(mall->lotteryTip()->frame().origin.x, 0);
    env.advanceBy(seconds(3));
    EXPECT_FALSE(mall->lotteryTip()->superview());
    env.advanceBy(seconds(2));
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->string(), "e***f 抽中了书包");
    // Shown, then the pause, then idle: nothing is left pending.
    env.advanceBy(seconds(6.1));
    EXPECT_FALSE(mall->lotteryTip()->superview());
    EXPECT_FALSE(mall->isBannerBusy());
}

}
