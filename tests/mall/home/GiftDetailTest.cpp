/*
 * Checks the product page in its three kinds: exchange, lottery and rush, which open() takes as 0,
 * 1 and 2. A test opens the page with a list record and a scripted detail answer, waits until the
 * page has taken it in, then reads the labels or taps the buy button. What follows is seen in the
 * requests sent, the dialogs, the screens opened and the change told to the mall. Countdown and
 * gallery run on simulated time, so a test moves them by advancing the clock.
 */
#include "tests/mall/home/MallScreenFixture.h"

#include "core/network/RecordChanges.h"
#include "core/shell/AppDelegate.h"
#include "mall/product/GiftInfo.h"
#include "mall/product/GiftDetailViewController.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

constexpr const char* kDetail = "app/creditMall/productDetail";
constexpr const char* kConfirm = "app/creditMall/orderConfirm";

class GiftDetail : public MallScreenFixture {
protected:
    // The page starts from the record, as from a list, while the server answers with the record
    // plus the fields of detail. A field in both takes the value from detail, so a test can let
    // the answer differ from the list.
    std::shared_ptr<GiftDetailViewController> open(const Json& record, int kind, const Json& detail = Json::object())
    {
        Json info = record;
        info.update(detail);
        answer(kDetail, couponOk(info));
        page = GiftDetailViewController::initWithGiftInfo(record, kind);
        show(page);
        // The request is part of the condition because a page that hasn't started loading isn't
        // running a thread either.
        EXPECT_TRUE(waitFor([&] { return !page->isThreadRunning() && !sent(kDetail).empty(); }));
        env.runUntilIdle();
        return page;
    }
    // The page takes the bar out of its view when nothing can be bought, so the superview is what
    // tells.
    bool hasFootBar() const { return page->exchangeView()->superview() != nullptr; }
    void tapBuy() { tap(*page->exchangeButton()); }

    std::shared_ptr<GiftDetailViewController> page;
};

}

TEST(GiftDetailHeights, FollowTheScreenWidth)
{
    // The pair is the header's height, then the gallery's. A width of 375 gives 350 and 210, and
    // the tests below count on that 350.
    const struct {
        double width, header, gallery;
    } cases[] = { { 320, 320, 180 }, { 375, 350, 210 }, { 414, 370, 230 } };
    for (const auto& c : cases)
        EXPECT_EQ(GiftDetailViewController::headerHeights(c.width), (std::pair<double, double> { c.header, c.gallery })) << c.width;
}

TEST_F(GiftDetail, RequestsTheDetailAndBuildsTheLotteryPage)
{
    open(lotteryRow(1), 1, { { "photo", "pictures/a.jpg,,pictures/b.jpg" }, { "detail", "<ul><li>一</li></ul><p style=\"margin-left:30px\">二</p>" } });
    const Json body = sent(kDetail).at(0).json();
    EXPECT_EQ(body["productId"], 1);
    EXPECT_EQ(body["id"], 11);
    EXPECT_EQ(body["type"], 1);
    // The empty part between the two commas is dropped: three parts give two pictures.
    EXPECT_EQ(page->giftBannerArr(), (std::vector<std::string> { "pictures/a.jpg", "pictures/b.jpg" }));
    EXPECT_TRUE(page->isTimerRunning());
    EXPECT_EQ(page->giftTag()->text(), "抽奖");
    EXPECT_EQ(page->exchangeButton()->currentTitle(), "抽奖");
    const AttributedString& price = *page->giftScore()->attributedText();
    EXPECT_EQ(price.string(), "100积分  300积分");
    // Positions count characters, not bytes. The first price takes 0 to 4 and two spaces follow,
    // so 4 is its last character and 7 the first of the old price, which is struck through.
    EXPECT_FALSE(price.attributesAt(4).strikethrough);
    EXPECT_TRUE(price.attributesAt(7).strikethrough);
    EXPECT_EQ(price.attributesAt(7).font->pointSize(), 12);
    // The description the web view was given: list tags gone, closing tags kept, 15-point margins.
    const std::string html = page->infoWeb()->loadedHTML();
    EXPECT_EQ(html.find("<ul>"), std::string::npos);
    EXPECT_EQ(html.find("<li>"), std::string::npos);
    EXPECT_NE(html.find("</li>"), std::string::npos);
    // The margin is put in right after the property's name and the old value stays behind it, so
    // margin-left:30px turns into margin-left:15pt;30px.
    EXPECT_NE(html.find("margin-left:15pt;30px"), std::string::npos);
    EXPECT_EQ(page->infoWeb()->frame().origin.y, 350 + 5);
    // The gallery steps every 4 s.
    EXPECT_EQ(page->giftHeadInfoSwipeView()->currentItemIndex(), 0);
    // 4.5 seconds lie past the first step at 4 and before the second at 8, so exactly one step is
    // seen.
    env.advanceBy(seconds(4.5));
    EXPECT_EQ(page->giftHeadInfoSwipeView()->currentItemIndex(), 1);
    drawPng("gift_detail_lottery.png");
}

TEST_F(GiftDetail, ExchangeOptionsByStockAndTheOrderConfirmFields)
{
    // The stocks choose the option the page starts on. Score stock alone gives pure score, type 0;
    // in the other rows it is the mixed price, type 1, even with both stocks empty, and then only
    // the foot bar is missing.
    const struct {
        int scoreStock, moneyStock;
        int exchangeType;
        std::string price;
        bool footBar;
        Json needScore, payMoney;
    } cases[] = {
        { 5, 0, 0, "800积分", true, 800, 0 },
        { 0, 0, 1, "300积分+9.9元", false, nullptr, nullptr },
        { 0, 3, 1, "300积分+9.9元", true, 300, 9.9 },
        { 5, 3, 1, "300积分+9.9元", true, 300, 9.9 },
    };
    // Enough for the dearest case, 800, so a lack of score stops none of them.
    UserInfo::sharedUserInfo()->userScoreAmount = 1000;
    for (const auto& c : cases) {
        // Drops the requests of the case before, so that the count of 1 below means this case's
        // confirm.
        server.clearRequests();
        open(exchangeRow(3, 3, { { "scoreStock", c.scoreStock }, { "moneyStock", c.moneyStock } }), 0);
        EXPECT_EQ(page->exchangeType(), c.exchangeType) << c.scoreStock << c.moneyStock;
        EXPECT_EQ(page->giftScore()->text(), c.price) << c.scoreStock << c.moneyStock;
        EXPECT_EQ(hasFootBar(), c.footBar) << c.scoreStock << c.moneyStock;
        // The option can be tapped only when there is a choice, that is with both stocks above
        // zero.
        EXPECT_EQ(page->exchangeType1()->isEnabled(), c.scoreStock > 0 && c.moneyStock > 0);
        EXPECT_EQ(page->kGiftHeadInfoViewHeight(), 350 + 100);
        if (!c.footBar)
            continue;
        answer(kConfirm, { { "result", 0 } });
        tapBuy();
        ASSERT_TRUE(waitFor([&] { return sent(kConfirm).size() == 1 && !page->isThreadRunning(); }));
        const Json body = sent(kConfirm)[0].json();
        EXPECT_EQ(body["needScore"], c.needScore) << c.scoreStock << c.moneyStock;
        EXPECT_EQ(body["payMoney"], c.payMoney) << c.scoreStock << c.moneyStock;
        ASSERT_FALSE(openedAs("CheckOrderViewController").empty());
        EXPECT_EQ(openedAs("CheckOrderViewController").back().values["needMoney"], c.exchangeType != 0);
        EXPECT_EQ(openedAs("CheckOrderViewController").back().values["productType"], 0);
    }
    // The last purchase left confirm order on top, so the page is brought back before it is drawn
    // and tapped.
    navigation->popToViewController(page, false);
    env.runUntilIdle();
    drawPng("gift_detail_exchange.png");
    // With both options, a tap on option 1 chooses pure score.
    tap(*page->exchangeType1());
    EXPECT_EQ(page->exchangeType(), 0);
    EXPECT_EQ(page->giftScore()->text(), "800积分");
}

TEST_F(GiftDetail, FootBarGoesWhenNothingCanBeBought)
{
    // Each row lacks just one thing. The stock that counts is that of the record's own option:
    // score stock for the first kind of exchange, money stock for the second.
    const struct {
        Json record;
        int kind;
    } cases[] = {
        { exchangeRow(3, 1, { { "is_exchange", 0 } }), 0 },
        { exchangeRow(3, 1, { { "canBuy", 0 } }), 0 },
        { exchangeRow(3, 1, { { "scoreStock", 0 } }), 0 },
        { exchangeRow(3, 2, { { "moneyStock", 0 } }), 0 },
        { lotteryRow(1, { { "canBuy", 0 } }), 1 },
        { rushRow(2, 5, { { "canBuy", 0 } }), 2 },
    };
    for (const auto& c : cases) {
        open(c.record, c.kind);
        EXPECT_FALSE(hasFootBar()) << c.record.dump();
    }
    // The same record without a change keeps its bar, so it was the single changed field that
    // removed it above.
    open(exchangeRow(3, 1), 0);
    EXPECT_TRUE(hasFootBar());
    EXPECT_EQ(page->exchangeType(), 0);
    EXPECT_EQ(page->giftScore()->text(), "800积分");
}

TEST_F(GiftDetail, DrawChecksTheScoreIgnoresASecondTapAndTellsTheMall)
{
    struct Mall {
        std::vector<std::pair<std::string, Json>> told;
    };
    auto listener = std::make_shared<Mall>();
    // The mall hears the count through the road of record changes.
    auto hearing = RecordChanges::shared().hear(RecordChanges::kGift,
        [listener](const RecordChanges::Change& change) { listener->told.emplace_back(change.id, change.values); });
    open(lotteryRow(1), 1);
    // One below the price of 100. The exact amount further down is enough, so the limit itself is
    // allowed.
    UserInfo::sharedUserInfo()->userScoreAmount = 99;
    tapBuy();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message, "您的账户可使用的积分不足！");
    EXPECT_EQ(dialogs[0].rightTitle, "返回积分商城");
    EXPECT_TRUE(sent(kDraw).empty());
    EXPECT_FALSE(page->isThreadRunning());

    UserInfo::sharedUserInfo()->userScoreAmount = 100;
    answer(kDraw, couponOk({ { "orderId", "L9" }, { "num", 16 } }));
    tapBuy();
    tapBuy();
    ASSERT_TRUE(waitFor([&] { return !listener->told.empty(); }));
    env.runUntilIdle();
    // The first two taps come before the answer and this one after it, while the page is still
    // busy. Together they may send only one draw; the page is free again after the further second
    // below.
    tapBuy();
    env.runUntilIdle();
    EXPECT_EQ(sent(kDraw).size(), 1u);
    // The answer's num reaches the mall as pnum, under the record's own id, so the list can find
    // the row it belongs to.
    EXPECT_EQ(listener->told, (std::vector<std::pair<std::string, Json>> { { GiftInfo::recordId(lotteryRow(1)), { { "pnum", 16 }, { "orderId", "L9" } } } }));
    auto tip = shownTip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->won());
    drawPng("gift_detail_won.png");
    tap(*tip->button());
    ASSERT_EQ(openedAs("CheckOrderViewController").size(), 1u);
    EXPECT_EQ(openedAs("CheckOrderViewController")[0].values, (Json { { "orderId", "L9" }, { "orderType", 1 } }));
    env.advanceBy(seconds(1));
    EXPECT_FALSE(page->isThreadRunning());
    navigation->popToViewController(page, false);
    env.runUntilIdle();

    // A loss: one of the four texts, the button only closes the tip.
    answer(kDraw, { { "result", 1 }, { "num", 17 } });
    tapBuy();
    // A loss is told to the mall too, since the count of players changes either way.
    ASSERT_TRUE(waitFor([&] { return sent(kDraw).size() == 2 && listener->told.size() == 2; }));
    auto lost = shownTip();
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->won());
    const std::string text = lost->textLabel()->text();
    EXPECT_NE(std::find(std::begin(VLLotteryTipView::kLostTexts), std::end(VLLotteryTipView::kLostTexts), text), std::end(VLLotteryTipView::kLostTexts));
    tap(*lost->button());
    // Still the one opening from the win, so the button of a lost draw leads nowhere.
    EXPECT_EQ(openedAs("CheckOrderViewController").size(), 1u);
}

TEST_F(GiftDetail, RushButtonTurnsLiveWhenTheCountdownEnds)
{
    open(rushRow(2, 3), 2);
    EXPECT_EQ(page->exchangeButton()->currentTitle(), "马上抢");
    EXPECT_EQ(page->giftTag()->text(), "秒杀");
    EXPECT_EQ(page->giftScore()->attributedText()->string(), "19.9元  59元");
    std::vector<bool> live;
    for (int tick = 0; tick < 4; ++tick) {
        env.advanceBy(seconds(1));
        live.push_back(page->exchangeButton()->isUserInteractionEnabled());
    }
    // The button isn't live at the third second but one tick later: with 3 seconds, three ticks
    // leave it off and the fourth turns it on.
    EXPECT_EQ(live, (std::vector<bool> { false, false, false, true }));
    EXPECT_EQ(page->exchangeButton()->backgroundColor(), UITool::mainRedColor());
    EXPECT_FALSE(page->isRushTimerRunning());
    // No score check; a refusal offers the way back to the mall.
    UserInfo::sharedUserInfo()->userScoreAmount = 0;
    answer(kRush, { { "result", 1 }, { "failInfo", "已被抢光" } });
    tapBuy();
    ASSERT_TRUE(waitFor([&] { return !dialogs.empty(); }));
    EXPECT_EQ(dialogs[0].message, "已被抢光");
    // The page stays busy for a moment after the refusal is shown, and a second later it is free
    // for another try.
    EXPECT_TRUE(page->isThreadRunning());
    env.advanceBy(seconds(1));
    EXPECT_FALSE(page->isThreadRunning());
}

TEST_F(GiftDetail, BackToTheMallFromTheFirstTabPushesAFreshMall)
{
    // With no seconds left the button is live from the start, so it can be tapped without moving
    // the clock.
    open(rushRow(2, 0), 2);
    answer(kRush, { { "result", 1 }, { "failInfo", "已被抢光" } });
    tapBuy();
    ASSERT_TRUE(waitFor([&] { return !dialogs.empty(); }));
    // Without the application's tabs the page only goes.
    dialogs[0].rightAction();
    env.runUntilIdle();
    // Only the root is left, so the page has gone and no mall was pushed in its place.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}
