// The work a caught recommend slot is bought for: the own works page by page with the first chosen,
// the price bar, the score check, and the way to the pay-password screen through the phone binding
// and the pay-password set-up.
#include "tests/activities/ActivityFixture.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "activities/page/SelectActivityWorkCell.h"
#include "activities/recommend/SelectRecommandWorkViewController.h"

#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {


// Opens the work choice for activity 77 against scripted pages of works and follows a confirm to
// the screen it leads to. The three possible targets are replaced by blank controllers that note
// their name and arguments in opened, so the tests compare the route and the order data without
// running those screens. The shared user decides the route: the score is held against the price,
// then the phone binding and the pay password are looked at. Tests change that user before they
// open, confirm or return to the screen.
class WorkChoiceTest : public ActivityFixture {
protected:
    WorkChoiceTest()
    {
        // Registration has to precede the first confirm, as the choice finds its next screen by
        // name. The lambda keeps the name pointer by value; it points to a string literal and so
        // outlives the loop.
        for (const char* name : { "PaymentViewController", "SetPayPasswordViewController", "BindPhoneViewController" })
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values });
                return std::make_shared<ViewController>();
            });
        show(std::make_shared<ViewController>());
        auto user = UserInfo::sharedUserInfo();
        // A score of 30 equals the default price in open(), so a test that gives no price passes
        // the score check exactly at its limit.
        user->userScoreAmount = 30;
        user->hasBindMobilePhone = true;
        user->phoneNumber = "13900003003";
        user->hasPayPasswd = true;
    }
    // Page 1: two photo works, a text work and a photo work without its picture; later pages empty.
    void scriptWorks()
    {
        server.respond("POST", kChoice, [](const FakeSchoolServer::Request& request) {
            // Page 1 gets the four works and a higher page an empty list, which tells the screen
            // that there is nothing more to load.
            if (json::integerValue(request.json(), "currentPage") > 1)
                return ok(Json::array());
            return ok(Json::array({ sampleWork(801), sampleWork(802, { { "floorNum", 3 }, { "replyCount", 5 }, { "activityPraiseNum", 9 } }),
                sampleWork(803, { { "activityType", 2 } }), sampleWork(804, { { "activityProductUrl", "" } }) }));
        });
    }
    // Returns once the first page has been answered, whether with works, with none or with a
    // refusal, so callers check the outcome themselves. The checks are EXPECTs because ASSERT
    // cannot leave a function that returns a value.
    std::shared_ptr<SelectRecommandWorkViewController> open(long long price = 30)
    {
        auto choice = std::dynamic_pointer_cast<SelectRecommandWorkViewController>(AppSeams::shared().screens.make(
            "SelectRecommandWorkViewController", ScreenArgs(Json { { "activityId", 77 }, { "needScore", price } })));
        EXPECT_TRUE(choice);
        push(choice);
        EXPECT_TRUE(waitFor([&] { return !choice->listPager().isLoading(); }));
        env.runUntilIdle();
        return choice;
    }
    // Scrolls the row to the top and lets the pending work run before asking for its cell, so that
    // the row is on screen at that moment. The result is null if the cell has another type.
    std::shared_ptr<SelectActivityWorkCell> row(SelectRecommandWorkViewController& choice, int index)
    {
        choice.photoTable()->scrollToRowAtIndexPath(IndexPath::forRow(index, 0), TableViewScrollPosition::Top, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<SelectActivityWorkCell>(choice.photoTable()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    // The order data as the choice hands it on, compared as a whole, so an extra or changed field
    // fails the test. For work 802 at the default price it holds activity 77, product 802, the
    // activity mark and a score of 30.
    static Json order(long long productId, long long price = 30)
    {
        return { { "activityId", 77 }, { "productId", productId }, { "isFromActivity", true }, { "activityScore", price } };
    }
};

TEST_F(WorkChoiceTest, NoWorksShowTheEmptyViewAndNoBar)
{
    server.answer("POST", kChoice, ok(Json::array()));
    auto choice = open();
    // An empty first page must not set off another request, so exactly one is expected.
    ASSERT_EQ(posts(kChoice).size(), 1u);
    EXPECT_EQ(posts(kChoice)[0].json()["activityId"], 77);
    EXPECT_EQ(posts(kChoice)[0].json()["currentPage"], 1);
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), choice->view());
    EXPECT_FALSE(choice->selectView());
    EXPECT_EQ(choice->titleLabel()->text(), "选择推荐作品");
    EXPECT_FALSE(choice->photoTable()->header());
}

TEST_F(WorkChoiceTest, RowsThePriceBarAndTheLastPage)
{
    scriptWorks();
    auto choice = open();
    ASSERT_EQ(choice->zoneContentArr().size(), 4u);
    EXPECT_DOUBLE_EQ(choice->photoTable()->rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 100);
    auto second = row(*choice, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->workTitle->text(), "3楼 共5条评论 9人点赞");
    EXPECT_FALSE(second->workLogo->isHidden());
    EXPECT_EQ(pictureName(second->selectIcon->image()), "choose_01");
    EXPECT_EQ(pictureName(row(*choice, 0)->selectIcon->image()), "choose_02");
    // A text work and a photo work without its picture show none; their texts take its place.
    for (int index : { 2, 3 }) {
        SCOPED_TRACE(index);
        auto bare = row(*choice, index);
        EXPECT_TRUE(bare->workLogo->isHidden());
        // Without a picture the title starts where the picture would have been and is 375 - 20 =
        // 355 wide, while the content ends 20 before the select icon.
        EXPECT_DOUBLE_EQ(bare->workTitle->frame().x(), bare->workLogo->frame().x());
        EXPECT_DOUBLE_EQ(bare->workTitle->frame().width(), 375 - 20);
        EXPECT_DOUBLE_EQ(bare->workContent->frame().maxX(), bare->selectIcon->frame().x() - 20);
    }
    ASSERT_TRUE(choice->selectView());
    EXPECT_EQ(choice->selectView()->frame(), (Rect { 0, choice->view()->bounds().height() - 50, 375, 50 }));
    ASSERT_TRUE(choice->scoreLabel()->attributedText());
    const AttributedString& price = *choice->scoreLabel()->attributedText();
    EXPECT_EQ(price.string(), "扣除：30积分");
    // Positions count characters, not bytes: the label and its colon are 0 to 2, the number is 3
    // and 4, the unit is 5 and 6. The checked positions therefore touch both sides of the colour
    // change and the end of the text.
    for (std::size_t at : { 0u, 2u })
        EXPECT_EQ(price.attributesAt(at).foregroundColor, Color::black());
    for (std::size_t at : { 3u, 5u, 6u })
        EXPECT_EQ(price.attributesAt(at).foregroundColor, UITool::mainRedColor());
    draw("work-choice");
    // Pulling the footer asks for page 2, which is empty: the four rows stay and a toast says that
    // the works are all loaded.
    choice->photoTable()->footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kChoice, 2));
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty() && env.toasts.back() == "作品加载完毕"; }));
    EXPECT_EQ(posts(kChoice)[1].json()["currentPage"], 2);
    EXPECT_EQ(choice->zoneContentArr().size(), 4u);
}

TEST_F(WorkChoiceTest, TheScoreMustCoverThePrice)
{
    scriptWorks();
    // One point above the user's score of 30, the smallest price that is refused. The toast
    // appears and no screen is opened.
    auto choice = open(31);
    tap(*choice->sureButton());
    EXPECT_EQ(env.toasts.back(), "您的积分不足");
    EXPECT_TRUE(opened.empty());
    navigation->popViewController(false);
    env.runUntilIdle();
    // Equal is enough; without a tap the first work is bought.
    auto even = open(30);
    tap(*even->sureButton());
    ASSERT_EQ(openedAs("PaymentViewController").size(), 1u);
    EXPECT_EQ(openedAs("PaymentViewController")[0], (Json { { "scoreIsEnoughForPay", true }, { "extraData", order(801) } }));
}

TEST_F(WorkChoiceTest, ThePhoneAndThePayPasswordDecideTheWay)
{
    scriptWorks();
    struct Case {
        const char* name;
        bool bound;
        std::string phone;
        bool payPassword;
        const char* screen;
        Json values;
    };
    // Both binding cases keep the pay password set, which shows that the phone is looked at first.
    // The third case shows that the bound flag does not count without a number.
    const std::vector<Case> cases {
        { "bound, with a pay password", true, "13900003003", true, "PaymentViewController",
            { { "scoreIsEnoughForPay", true }, { "extraData", order(802) } } },
        { "bound, without one", true, "13900003003", false, "SetPayPasswordViewController", { { "orderInfo", order(802) } } },
        { "marked bound without a number", true, "", true, "BindPhoneViewController", Json::object() },
        { "not bound", false, "13900003003", true, "BindPhoneViewController", Json::object() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        auto user = UserInfo::sharedUserInfo();
        user->hasBindMobilePhone = c.bound;
        user->phoneNumber = c.phone;
        user->hasPayPasswd = c.payPassword;
        auto choice = open();
        // Tapping the second row moves the choice from the first work to 802, which is the product
        // expected in the orders of the first two cases.
        tap(*row(*choice, 1)->workTitle);
        EXPECT_EQ(choice->selectIndex(), 1);
        EXPECT_EQ(pictureName(row(*choice, 1)->selectIcon->image()), "choose_02");
        tap(*choice->sureButton());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.screen);
        EXPECT_EQ(opened[0].second, c.values);
        // Going back to the root gives the next case a new choice screen, with the first work
        // selected again.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }

    // Back from binding without a phone opens nothing and a later confirm asks again; back bound
    // opens the pay-password screen.
    opened.clear();
    auto user = UserInfo::sharedUserInfo();
    user->hasBindMobilePhone = false;
    user->hasPayPasswd = true;
    auto choice = open();
    tap(*choice->sureButton());
    ASSERT_EQ(openedAs("BindPhoneViewController").size(), 1u);
    // The flag remembers that the confirm was broken off for the binding. It stays set while the
    // user returns without a phone and is cleared when the return leads on to payment.
    EXPECT_TRUE(choice->justGoToBindPhone());
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(choice->justGoToBindPhone());
    tap(*choice->sureButton());
    ASSERT_EQ(openedAs("BindPhoneViewController").size(), 2u);
    // The user is changed before the pop because the screen looks at the binding when it comes
    // back. It then goes on by itself with the first work, without another tap on confirm.
    user->hasBindMobilePhone = true;
    user->phoneNumber = "13900003003";
    navigation->popViewController(false);
    env.runUntilIdle();
    ASSERT_EQ(openedAs("PaymentViewController").size(), 1u);
    EXPECT_EQ(openedAs("PaymentViewController")[0]["extraData"], order(801));
    EXPECT_FALSE(choice->justGoToBindPhone());
}

TEST_F(WorkChoiceTest, ARefusedPageShowsTheServersText)
{
    server.answer("POST", kChoice, refused("活动已结束"));
    auto choice = open();
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty() && env.toasts.back() == "活动已结束"; }));
    EXPECT_TRUE(choice->zoneContentArr().empty());
    EXPECT_FALSE(choice->selectView());
    // From here the same address cannot be reached. Pulling the footer asks again although the
    // first page was refused, and the failure toast is searched for in the whole list, so a later
    // toast would not hide it.
    server.answer("POST", kChoice, unreachable());
    choice->photoTable()->footerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] {
        return std::find(env.toasts.begin(), env.toasts.end(), SelectRecommandWorkViewController::kNetworkFailure) != env.toasts.end();
    }));
    // A failed request must also end the loading state.
    EXPECT_FALSE(choice->listPager().isLoading());
}

}
}
