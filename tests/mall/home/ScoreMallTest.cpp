/*
 * Drives the whole score mall the way a user and the server do: taps on cells, pulled pages,
 * pushed wins and answers that can be stalled or dropped. A test opens the mall on chosen records,
 * moves a simulated clock, and then reads both the controller's records and the cells drawn from
 * them. Time is the shared thread: countdowns, the winner ticker, the second after a draw and the
 * banner queue all run on that clock, so the order of advances and taps inside a test matters.
 */
#include "tests/mall/home/MallScreenFixture.h"

#include "core/shell/AppDelegate.h"
#include "mall/product/GiftInfo.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

class ScoreMall : public MallScreenFixture {
protected:
    // The cell is looked up anew for each tap, since a reload may have put another one in the row.
    void tapRush(int row) { tap(*activityCell(row)->rushButton); }
    std::string timeOf(int row) { return activityCell(row)->leftTime->text(); }
    // Reads the record, where timeOf reads the label: a countdown that ran out and an open sale
    // both show a blank time, but are -1 and 0 here.
    long long leftTimeOf(int row) { return json::integerValue(mall->activityProductArr()[static_cast<std::size_t>(row)], "leftTime"); }
    // The text has five fields parted by "#"; the third is the winner's phone, the fourth the name
    // and the fifth the words shown after it.
    void push(const std::string& text) { NotificationCenter::defaultCenter().post(AppDelegate::scoreMallLotteryNotification, text); }
};

}

TEST_F(ScoreMall, OpensWithBothListsAndTheScoreOfTheRankService)
{
    // Starting from 7 proves that the 500 on the label and in the account came from the server.
    UserInfo::sharedUserInfo()->userScoreAmount = 7;
    openMall(Json::array({ lotteryRow(1), rushRow(2, 0) }), Json::array({ exchangeRow(3, 3) }));
    EXPECT_EQ(sent(kActivity).at(0).json()["pageIndex"], 1);
    EXPECT_EQ(sent(kExchange).at(0).json()["pageIndex"], 1);
    EXPECT_EQ(sent(kActivity).at(0).json()["account"], "13800000001");
    EXPECT_EQ(mall->myScore()->text(), "500");
    EXPECT_EQ(UserInfo::sharedUserInfo()->userScoreAmount, 500);
    EXPECT_EQ(mall->userCurScore(), 500);
    EXPECT_EQ(mall->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(mall->originalRowHeight(), 208);
    // The page number kept is the one to ask for next: 1 was answered with rows, so it is 2.
    EXPECT_EQ(mall->activityPage(), 2);
    EXPECT_EQ(mall->exchangePage(), 2);
    drawPng("score_mall_activity.png");
}

TEST_F(ScoreMall, InitialisersChooseTheAreaAndTheSwitchMovesTheUnderline)
{
    for (bool exchangeArea : { false, true }) {
        openMall(Json::array({ lotteryRow(1) }), Json::array({ exchangeRow(3, 1), exchangeRow(4, 2), exchangeRow(5, 3) }), exchangeArea);
        env.advanceBy(seconds(0.3));
        EXPECT_EQ(mall->currentContentIsActivityArea(), !exchangeArea);
        EXPECT_EQ(mall->btnExchangeArea()->currentTitleColor(), exchangeArea ? Color::black() : Color::rgb(170, 170, 170));
        // The underline moves by half the screen width, 187.5 of 375.
        EXPECT_EQ(mall->bottomLine()->frame().origin.x, mall->bottomLineX() + (exchangeArea ? 375 / 2.0 : 0));
        // Both lists are asked for at each opening, whichever area shows first.
        EXPECT_EQ(sent(kActivity).size(), sent(kExchange).size());
        if (exchangeArea) {
            EXPECT_TRUE(exchangeCell());
            // Three gifts at two to a line make two lines in one row.
            EXPECT_EQ(mall->tableView()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).size.height, 2 * 215);
            drawPng("score_mall_exchange.png");
        }
        // The next openMall replaces `mall`, and the fixture's destructor stops just the last one.
        mall->stopTimer();
    }
    // The mall left from the loop is the one opened on the exchange area, so this tap really
    // switches.
    tap(*mall->btnActivityArea());
    env.advanceBy(seconds(0.3));
    EXPECT_TRUE(mall->currentContentIsActivityArea());
    EXPECT_EQ(mall->bottomLine()->frame().origin.x, mall->bottomLineX());
    EXPECT_TRUE(activityCell(0));
}

TEST_F(ScoreMall, DrawTable)
{
    openMall(Json::array({ lotteryRow(1) }), Json::array());
    answer(kDraw, { { "result", 1 }, { "num", 57 } });
    // No bound phone: the prompt, nothing sent.
    UserInfo::sharedUserInfo()->hasBindMobilePhone = false;
    tapRush(0);
    env.runUntilIdle();
    EXPECT_TRUE(findView<PopDialogView>(window));
    EXPECT_TRUE(sent(kDraw).empty());
    // The prompt is taken away by hand so that it does not lie over the next steps.
    findView<PopDialogView>(window)->removeFromSuperview();
    UserInfo::sharedUserInfo()->hasBindMobilePhone = true;
    // 99 against 100: the alert, nothing sent.
    UserInfo::sharedUserInfo()->userScoreAmount = 99;
    tapRush(0);
    EXPECT_EQ(alertMessages(), std::vector<std::string> { "您的账户可使用的积分不足！" });
    EXPECT_TRUE(sent(kDraw).empty());
    AlertView::dismissAll();
    // 100: a draw; a second tap while it is in flight and in the cooling second does nothing.
    UserInfo::sharedUserInfo()->userScoreAmount = 100;
    // The answer is held back until releaseStalls, which leaves the draw in flight for the second
    // tap. 100 points against a price of 100 are just enough.
    stall(kDraw, { { "result", 1 }, { "num", 57 } });
    tapRush(0);
    ASSERT_TRUE(waitFor([&] { return sent(kDraw).size() == 1; }));
    EXPECT_EQ(sent(kDraw)[0].json()["productId"], 1);
    EXPECT_EQ(sent(kDraw)[0].json()["id"], 11);
    tapRush(0);
    server.releaseStalls();
    // The answer's num takes the place of pnum in the record, 5 becoming 57; it is not added to
    // it.
    ASSERT_TRUE(waitFor([&] { return !mall->activityProductArr().empty() && json::integerValue(mall->activityProductArr()[0], "pnum") == 57; }));
    env.runUntilIdle();
    // The answer is in, but the clock has not been moved by a second yet, so this tap still falls
    // into the pause.
    tapRush(0);
    env.runUntilIdle();
    EXPECT_EQ(sent(kDraw).size(), 1u);
    // A loss: the lost tip; the row shows the new join count.
    auto tip = shownTip();
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->won());
    // inum 10 plus the new pnum 57.
    EXPECT_EQ(activityCell(0)->leftTime->text(), "67次参与");
    // On a lost tip the button just closes it; no order screen opens.
    tap(*tip->button());
    EXPECT_FALSE(findView<VLLotteryTipView>(window));
    EXPECT_TRUE(openedAs("CheckOrderViewController").empty());
    // After the cooling second a tap draws again.
    env.advanceBy(seconds(1));
    tapRush(0);
    EXPECT_TRUE(waitFor([&] { return sent(kDraw).size() == 2; }));
}

// One draw of the list at a time: while a draw of any item is out, and for the second after its
// answer, every lottery button of the list does nothing; a draw that fails frees them at once.
TEST_F(ScoreMall, ADrawOfOneItemHoldsTheLotteryButtonsOfEveryItem)
{
    openMall(Json::array({ lotteryRow(1), lotteryRow(2) }), Json::array());
    // Enough points for several draws, so a tap that does nothing cannot be put down to the score.
    UserInfo::sharedUserInfo()->userScoreAmount = 1000;
    // Asks the ledger about the second record: false right after a tap means the tap was turned
    // away before anything was marked as sending.
    auto secondRowSending = [&] { return mall->isRushBuySending(mall->activityProductArr()[1]); };
    stall(kDraw, { { "result", 1 }, { "num", 57 } });
    tapRush(0);
    ASSERT_TRUE(waitFor([&] { return sent(kDraw).size() == 1; }));
    tapRush(1);
    EXPECT_FALSE(secondRowSending());
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return shownTip() != nullptr; }));
    // The two shownTip calls since the answer have moved the clock by 0.6 s, so the next tap is
    // still inside the second.
    tap(*shownTip()->button());
    tapRush(1);
    EXPECT_FALSE(secondRowSending()) << "the second after the answer";
    EXPECT_EQ(sent(kDraw).size(), 1u);

    env.advanceBy(seconds(1));
    drop(kDraw);
    tapRush(1);
    ASSERT_TRUE(waitFor([&] { return sent(kDraw).size() == 2; }));
    EXPECT_EQ(sent(kDraw)[1].json()["productId"], 2);
    ASSERT_TRUE(waitFor([&] { return !mall->isLotteryThreadRunning(); }));
    stall(kDraw, { { "result", 1 }, { "num", 58 } });
    // The clock is not advanced after the failure, so this draw goes out just because a failed one
    // leaves no pause behind.
    tapRush(0);
    EXPECT_TRUE(waitFor([&] { return sent(kDraw).size() == 3; })) << "a failed draw holds nothing";
    server.releaseStalls();
}

TEST_F(ScoreMall, RushBuyWaitsForTheStartAndTellsARefusal)
{
    openMall(Json::array({ rushRow(1, 40), rushRow(2, 0) }), Json::array());
    // With 40 s left the button can be tapped, but the tap gives the alert in place of a request.
    tapRush(0);
    EXPECT_EQ(alertMessages(), std::vector<std::string> { "亲，活动还没开始哦！" });
    AlertView::dismissAll();
    answer(kRush, { { "result", 1 }, { "failInfo", "已被抢光" } });
    tapRush(1);
    // The button goes off with the tap itself, before the answer; the refusal turns it on again
    // below.
    EXPECT_FALSE(activityCell(1)->rushButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !alertMessages().empty(); }));
    EXPECT_EQ(alertMessages(), std::vector<std::string> { "已被抢光" });
    EXPECT_EQ(sent(kRush).size(), 1u);
    EXPECT_EQ(sent(kRush)[0].json()["productId"], 2);
    EXPECT_TRUE(activityCell(1)->rushButton->isEnabled());
    EXPECT_TRUE(openedAs("CheckOrderViewController").empty());
    AlertView::dismissAll();
    answer(kRush, { { "result", 0 } });
    tapRush(1);
    ASSERT_TRUE(waitFor([&] { return !openedAs("CheckOrderViewController").empty(); }));
    const Json values = openedAs("CheckOrderViewController")[0].values;
    // productType is the row's own type, 2 for a rush item, and the record goes along as giftInfo.
    EXPECT_EQ(values["productType"], 2);
    EXPECT_EQ(values["needMoney"], false);
    EXPECT_EQ(values["giftInfo"]["productId"], 2);
}

TEST_F(ScoreMall, PagesReplaceAppendAndShowTheEmptyCell)
{
    // An empty first page: no toast, the empty cell.
    openMall(Json::array(), Json::array(), true);
    EXPECT_TRUE(env.toasts.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivityEmptyCell>(mall->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))));
    // An empty answer does not move the page on, so the next request asks for page 1 again.
    EXPECT_EQ(mall->exchangePage(), 1);
    // Page 1 with rows replaces; an empty page 2 toasts and keeps the page.
    answerPages(kExchange, Json::array({ exchangeRow(3, 1), exchangeRow(4, 1) }));
    mall->headerRefreshing();
    ASSERT_TRUE(waitFor([&] { return mall->giftArr().size() == 2; }));
    // A second refresh with the same two rows: appending would make four, replacing leaves two.
    mall->headerRefreshing();
    // Three requests: the opening and the two refreshes.
    ASSERT_TRUE(waitFor([&] { return sent(kExchange).size() == 3 && !mall->isListLoading(); }));
    env.runUntilIdle();
    EXPECT_EQ(mall->giftArr().size(), 2u);
    EXPECT_EQ(mall->exchangePage(), 2);
    mall->footerRefreshing();
    ASSERT_TRUE(waitFor([&] { return toasted("没有更多数据啦"); }));
    EXPECT_EQ(sent(kExchange).back().json()["pageIndex"], 2);
    // The page stays at 2 after the empty answer, so a later pull asks for the same page once
    // more.
    EXPECT_EQ(mall->exchangePage(), 2);
    EXPECT_EQ(mall->giftArr().size(), 2u);
    EXPECT_TRUE(exchangeCell());
}

TEST_F(ScoreMall, AnotherPhoneLoginIsToldByTheScoreAnswer)
{
    server.answer("GET", "member.do?currentScore", FakeSchoolServer::Answer::envelope({ { "result", 5 } }));
    answerPages(kActivity, Json::array());
    answerPages(kExchange, Json::array());
    // openMall is not used because it waits for a score, and this answer brings none.
    mall = std::make_shared<ScoreMallViewController>();
    show(mall);
    EXPECT_TRUE(waitFor([&] { return toasted("此账号已在其他手机登录，请退出重新登录！"); }));
    // The amount set by the fixture is left as it was.
    EXPECT_EQ(UserInfo::sharedUserInfo()->userScoreAmount, 500);
}

TEST_F(ScoreMall, ARushCountdownEndsAndTheOneSecondTimerStopsItself)
{
    openMall(Json::array({ rushRow(1, 3) }), Json::array());
    EXPECT_EQ(mall->timerInterval(), 1);
    // -1 means there is no winner ticker to turn on this timer; the ticker test below sees 0 when
    // there is one.
    EXPECT_EQ(mall->rushTimerHelpCount(), -1);
    EXPECT_EQ(timeOf(0), "00 : 00 : 03");
    std::vector<std::string> times;
    for (int tick = 0; tick < 3; ++tick) {
        env.advanceBy(seconds(1));
        times.push_back(timeOf(0));
    }
    EXPECT_EQ(times, (std::vector<std::string> { "00 : 00 : 02", "00 : 00 : 01", "" }));
    // The last second goes from 1 straight to -1 and not to 0. The sale is open, yet the cell
    // still counts convertNum alone.
    EXPECT_EQ(leftTimeOf(0), -1);
    EXPECT_EQ(activityCell(0)->rushButton->currentBackgroundImage(), Image::imageNamed("rush-icon-1"));
    EXPECT_EQ(activityCell(0)->productPrice->attributedText()->string(), "19.9  59  已抢3个");
    env.advanceBy(seconds(5));
    // Five seconds later the record settles at 0 and the sold count gains originalNum: 3 + 20 =
    // 23.
    EXPECT_EQ(leftTimeOf(0), 0);
    EXPECT_TRUE(mall->leftTimeIndexArr().empty());
    EXPECT_EQ(activityCell(0)->productPrice->attributedText()->string(), "19.9  59  已抢23个");
    // The timer ends one tick after the last record has left the countdown list, when it finds
    // nothing more to do.
    env.advanceBy(seconds(1));
    EXPECT_FALSE(mall->isTimerRunning());
}

TEST_F(ScoreMall, TheEndOfOneCountdownAlsoEndsAnotherThatRanOut)
{
    openMall(Json::array({ rushRow(1, 1), rushRow(2, 3) }), Json::array());
    env.advanceBy(seconds(1));
    EXPECT_EQ(leftTimeOf(0), -1);
    env.advanceBy(seconds(2));
    EXPECT_EQ(leftTimeOf(1), -1);
    // At 6 s the first row has been at -1 for 5 s and the second for just 3 s, yet both settle at
    // 0 together; with five seconds of its own the second would take until 8 s.
    env.advanceBy(seconds(3));
    EXPECT_EQ(leftTimeOf(0), 0);
    EXPECT_EQ(leftTimeOf(1), 0);
    EXPECT_TRUE(mall->leftTimeIndexArr().empty());
}

TEST_F(ScoreMall, WinnerTickerRunsOnTheCountdownOrOnItsOwnFiveSecondTimer)
{
    const Json lottery = lotteryRow(1, { { "awardList", awards({ "ab", "x", "小雨" }) } });
    openMall(Json::array({ lottery, rushRow(2, 100) }), Json::array());
    EXPECT_EQ(mall->timerInterval(), 1);
    // Winners and a countdown share the one-second timer, and this counter lets the name change at
    // every fifth tick: still the first at 4 s, the second at 5 s.
    EXPECT_EQ(mall->rushTimerHelpCount(), 0);
    auto ticker = [&] { return activityCell(0)->rushInfo->attributedText()->string(); };
    EXPECT_EQ(ticker(), "a***b已抽中！");
    env.advanceBy(seconds(4));
    EXPECT_EQ(ticker(), "a***b已抽中！");
    env.advanceBy(seconds(1));
    EXPECT_EQ(ticker(), "x***已抽中！");
    mall->stopTimer();

    openMall(Json::array({ lottery }), Json::array());
    // Without a countdown in the list the timer itself runs at five seconds, one name a tick.
    EXPECT_EQ(mall->timerInterval(), 5);
    std::vector<std::string> names { ticker() };
    for (int step = 0; step < 3; ++step) {
        env.advanceBy(seconds(5));
        names.push_back(ticker());
    }
    // After the third name the ticker starts again from the first.
    EXPECT_EQ(names, (std::vector<std::string> { "a***b已抽中！", "x***已抽中！", "小***雨已抽中！", "a***b已抽中！" }));
}

TEST_F(ScoreMall, BannerShowsPushedWinsOneAfterAnotherAndDropsTheOwnAndShortOnes)
{
    openMall(Json::array(), Json::array());
    push("13#1#13900000002#ab#抽中了积木");
    // This is the phone number of the signed-in account, so the win is the user's own.
    push("13#2#13800000001#me#抽中了水杯");
    push("13#3#13900000003#only four");
    push("13#4#13900000004#x#抽中了书包");
    env.advanceBy(seconds(0.5));
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->string(), "a***b 抽中了积木");
    EXPECT_EQ(mall->lotteryTip()->frame().origin.x, 0);
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->attributesAt(0).foregroundColor, GiftInfo::kMallRed);
    // "a***b" takes 0 to 4 and the space 5, so 6 is the first character of the message.
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->attributesAt(6).foregroundColor, Color::whiteColor());
    drawPng("score_mall_banner.png");
    // 3.5 s after it began to slide in it slides out, 0.5 s long.
    env.advanceBy(seconds(2.9));
    EXPECT_TRUE(mall->lotteryTip()->superview());
    env.advanceBy(seconds(0.6));
    EXPECT_EQ(mall->lotteryTip()->frame().origin.x, -375);
    EXPECT_FALSE(mall->lotteryTip()->superview());
    // 2 s later the next text: the own and the short ones are passed over.
    env.advanceBy(seconds(1.9));
    EXPECT_FALSE(mall->lotteryTip()->superview());
    env.advanceBy(seconds(0.1));
    EXPECT_TRUE(mall->lotteryTip()->superview());
    EXPECT_EQ(mall->lotteryInfo()->attributedText()->string(), "x*** 抽中了书包");
    EXPECT_TRUE(mall->pushLotteryInfoArr().empty());
}

TEST_F(ScoreMall, BackDuringACountdownEndsTheTimerAndTheBanner)
{
    openMall(Json::array({ rushRow(1, 30) }), Json::array());
    push("13#1#13900000002#ab#抽中了积木");
    env.advanceBy(seconds(1));
    EXPECT_EQ(leftTimeOf(0), 29);
    std::weak_ptr<ScoreMallViewController> weak = mall;
    tap(*mall->backBtn());
    env.advanceBy(seconds(1));
    EXPECT_FALSE(mall->isTimerRunning());
    EXPECT_FALSE(mall->lotteryTip()->superview());
    // The value is read after the way back has finished, as the reference for the ten seconds that
    // follow.
    const long long atBack = leftTimeOf(0);
    env.advanceBy(seconds(10));
    EXPECT_EQ(leftTimeOf(0), atBack);
    push("13#2#13900000003#cd#抽中了水杯");
    // A mall that was left no longer takes in pushed wins, so nothing piles up in its queue.
    EXPECT_TRUE(mall->pushLotteryInfoArr().empty());
    mall.reset();
    env.runUntilIdle();
    // With the test's own reference dropped, a timer, a notification observer or the navigation
    // that still held the mall would keep it alive here.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ScoreMall, TipsToggleAndTheJoinCountFromTheProductPage)
{
    openMall(Json::array({ rushRow(2, 0), lotteryRow(1) }), Json::array());
    EXPECT_TRUE(activityCell(1)->tagTips->isHidden());
    // The tip text is part of the row, and the same button shows and hides it.
    tap(*activityCell(1)->rightTagButton);
    EXPECT_FALSE(activityCell(1)->tagTips->isHidden());
    EXPECT_EQ(activityCell(1)->tagTips->attributedText()->string(),
        "请在个人中心预填收货地址\n参与次数为所有用户抽奖次数合计\n总抽奖次数越多，抽中该奖品的几率越大");
    tap(*activityCell(1)->rightTagButton);
    EXPECT_TRUE(activityCell(1)->tagTips->isHidden());
    // A row's tap opens its product page with the mall as the opener; the page's join count lands
    // on the row of that product.
    tap(*activityCell(1)->productImage);
    ASSERT_EQ(openedAs("GiftDetailViewController").size(), 1u);
    // The product page gets the row's type, 1 for a lottery item.
    EXPECT_EQ(openedAs("GiftDetailViewController")[0].values["giftType"], 1);
    navigation->popToViewController(mall, false);
    env.runUntilIdle();
    // The first argument is a productId. The new count replaces pnum, so the label reads 10 + 40 =
    // 50.
    mall->refreshLotteryData(1, 40);
    EXPECT_EQ(activityCell(1)->leftTime->text(), "50次参与");
}
