// What the score-mall screen tests stand on: the coupon screens' fixture (fake school server, a
// signed-in parent, the mall's registrations, a shown navigation, recording doubles), the mall's
// sample records, a bound phone and a score, and ways to find what the mall shows: a row's cell, the
// lottery tip and the cards and alerts it raised.
#pragma once

#include "tests/mall/coupons/CouponScreenFixture.h"

#include "mall/home/ScoreMallViewController.h"
#include "mall/product/VLLotteryTipView.h"
#include "mall/product/VLMallActivityProductCell.h"
#include "mall/product/VLMallExchangeProductCell.h"
#include "widgets/cells/ActivityEmptyCell.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <functional>

namespace vorlo::test {

// Mall records as the server sends them.
inline Json lotteryRow(int productId, Json extra = Json::object())
{
    // id and productId differ by 10, so a request that mixes them up is noticed. Keys in `extra`
    // replace the defaults or add to them.
    Json row = { { "id", productId + 10 }, { "productId", productId }, { "type", 1 }, { "name", "积木" }, { "canBuy", 1 }, { "pscore", 100 },
        { "oscore", 300 }, { "convertNum", 2 }, { "inum", 10 }, { "pnum", 5 } };
    row.update(extra);
    return row;
}
inline Json rushRow(int productId, long long leftTime, Json extra = Json::object())
{
    // leftTime chooses the state: above 0 the sale counts down, 0 is open, and -1 is a countdown
    // that has just run out.
    Json row = { { "id", productId + 10 }, { "productId", productId }, { "type", 2 }, { "name", "水杯" }, { "canBuy", 1 }, { "rushPrice", 19.9 },
        { "originalPrice", 59 }, { "leftTime", leftTime }, { "originalNum", 20 }, { "convertNum", 3 } };
    row.update(extra);
    return row;
}
inline Json exchangeRow(int productId, int converWay, Json extra = Json::object())
{
    // converWay chooses the price: 1 is pureScore alone, 2 is partOfScore with partOfpay, 3 offers
    // both.
    Json row = { { "id", productId + 10 }, { "productId", productId }, { "name", "画笔" }, { "introduct", "36色" }, { "canBuy", 1 },
        { "is_exchange", 1 }, { "converWay", converWay }, { "pureScore", 800 }, { "partOfScore", 300 }, { "partOfpay", 9.9 },
        { "scoreStock", 5 }, { "moneyStock", 8 } };
    row.update(extra);
    return row;
}
inline Json awards(std::initializer_list<const char*> names)
{
    // Starting from an explicit array makes an empty list of names come out as [] and not as null.
    Json list = Json::array();
    for (const char* name : names)
        list.push_back({ { "nickname", name } });
    return list;
}

// The first view of that kind in the tree under `root`, depth first.
template<class Kind>
std::shared_ptr<Kind> findShownView(const std::shared_ptr<View>& root)
{
    if (!root)
        return nullptr;
    // The root itself is tried before its children, and a class derived from Kind matches too.
    if (auto found = std::dynamic_pointer_cast<Kind>(root))
        return found;
    for (const auto& child : root->subviews())
        if (auto found = findShownView<Kind>(child))
            return found;
    return nullptr;
}

// The tests reach the mall through this class: it owns the controller under test, prepares the
// account and the server before a test body runs, and stops the mall when the test ends.
class MallScreenFixture : public CouponScreenFixture {
protected:
    // The targets come from the controller itself, so the answers set and the requests counted
    // follow it when a path changes.
    static constexpr const char* kActivity = ScoreMallViewController::kActivityListPath;
    static constexpr const char* kExchange = ScoreMallViewController::kExchangeListPath;
    static constexpr const char* kDraw = ScoreMallViewController::kLotteryDrawPath;
    static constexpr const char* kRush = ScoreMallViewController::kRushBuyPath;

    explicit MallScreenFixture(Size screen = { 375, 667 })
        : CouponScreenFixture(screen)
    {
        // The account is shared by the whole process, so its fields are set anew for each test.
        // The phone number matters to the banner tests, which expect wins of this very number to
        // be passed over.
        auto user = UserInfo::sharedUserInfo();
        user->hasBindMobilePhone = true;
        user->phoneNumber = "13800000001";
        user->userScoreAmount = 500;
        scoreAnswer(500);
        // Dialogs are kept for the test to look at and are not shown or answered.
        AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) { dialogs.push_back(dialog); };
        recordScreens({ "CheckOrderViewController", "MyOrderViewController", "MyServiceViewController", "ExchangeRuleViewController",
            "GiftDetailViewController" });
    }
    ~MallScreenFixture() override
    {
        // Alerts are held outside the fixture and would otherwise still be visible in the next
        // test. The timer is stopped before the reference is dropped, since this may not be the
        // last owner. A test may have reset `mall` itself, hence the check.
        AlertView::dismissAll();
        if (mall)
            mall->stopTimer();
        mall.reset();
    }

    void scoreAnswer(int score)
    {
        server.answer("GET", "member.do?currentScore", FakeSchoolServer::Answer::envelope(couponOk({ { "scoreNum", score }, { "currentRank", 8 } })));
    }
    // Opens the mall on the lists given and waits until both and the score are in.
    std::shared_ptr<ScoreMallViewController> openMall(const Json& activity, const Json& exchange, bool exchangeArea = false)
    {
        // Both answers must be in place before the mall is shown, because showing it asks for both
        // lists whichever area is chosen.
        answerPages(kActivity, activity);
        answerPages(kExchange, exchange);
        mall = ScoreMallViewController::initWithShowExchangeArea(exchangeArea);
        show(mall);
        // The score label is compared with the account's amount, so the wait ends once the two
        // agree. A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(waitFor([&] {
            return !sent(kActivity).empty() && !sent(kExchange).empty() && !mall->isListLoading()
                && mall->myScore()->text() == std::to_string(UserInfo::sharedUserInfo()->userScoreAmount);
        }));
        env.runUntilIdle();
        return mall;
    }
    // Page 1 answers `rows`, later pages an empty list.
    void answerPages(const std::string& target, const Json& rows)
    {
        // `rows` is captured by value because the server calls this long after the caller's
        // temporary list is gone.
        server.respond("POST", target, [rows](const FakeSchoolServer::Request& request) {
            return FakeSchoolServer::Answer::envelope(couponOk(json::integerValue(request.json(), "pageIndex") == 1 ? rows : Json::array()));
        });
    }
    std::shared_ptr<VLMallActivityProductCell> activityCell(int row)
    {
        // A reload may still be waiting for layout; without this the row could give its former
        // cell. The result is null when the row holds another kind of cell, such as the empty one.
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLMallActivityProductCell>(mall->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    std::shared_ptr<VLMallExchangeProductCell> exchangeCell()
    {
        // The whole gift grid is a single table row, so row 0 is the one to ask for.
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLMallExchangeProductCell>(mall->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }
    // The lottery tip shown on the window, once it has grown to its size.
    std::shared_ptr<VLLotteryTipView> shownTip()
    {
        // Every call moves the clock by 0.3 s, which also uses up part of any delay the test is
        // measuring.
        env.advanceBy(seconds(0.3));
        return findView<VLLotteryTipView>(window);
    }
    template<class Kind>
    static std::shared_ptr<Kind> findView(const std::shared_ptr<View>& root) { return findShownView<Kind>(root); }
    std::vector<std::string> alertMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& alert : AlertView::visibleAlerts())
            messages.push_back(alert->message());
        return messages;
    }
    std::vector<Opened> openedAs(const std::string& name) const
    {
        // The order of opening is kept, so entry 0 is the first screen of that name.
        std::vector<Opened> found;
        for (const auto& entry : opened)
            if (entry.className == name)
                found.push_back(entry);
        return found;
    }
    void drawPng(const std::string& name)
    {
        // Writes a picture for a person to look at; nothing is compared with it.
        window->layoutIfNeeded();
        ViewRenderer::writePng(*window, test::drawingPath("mall/" + name), 2);
    }

    // Tests that build the controller themselves store it here too, so that the destructor can
    // stop its timer.
    std::shared_ptr<ScoreMallViewController> mall;
    std::vector<AppSeams::ConfirmDialog> dialogs;
};

}
