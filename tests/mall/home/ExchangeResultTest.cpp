/*
 * Runs the application with doubles as its tab roots and checks where the mall's pages lead,
 * mostly by the navigation stack they leave behind. The fixture scripts the server, sets the tab
 * roots, launches, registers the screens and signs in, in that order, so a test starts from
 * settled tabs. A test then stacks screens under a result page, presses its button through the
 * window and reads the stack back as role names. The longer tests go through the mall itself, with
 * simulated time driving its countdown. The server, the settings and the application seams are
 * shared objects, so the fixture sets them up anew for each test.
 */
#include "tests/core/AppDelegateFixture.h"
#include "tests/mall/home/MallScreenFixture.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "mall/product/GiftDetailViewController.h"
#include "mall/result/ExchangeResultViewController.h"
#include "mall/result/ExchangeRuleViewController.h"

#include "core/shell/AppDelegate.h"
#include "platform/foundation/Settings.h"
#include "platform/media/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// The doubles below add nothing but a role to a plain view controller. The role is what nameOf()
// recognises them by, so they can take the place of the real screens in a stack.
struct HomeDouble : ViewController, HomePageScreen { };
struct CameraListDouble : ViewController, CameraListScreen { };
struct PersonCentreDouble : ViewController, PersonCenterScreen { };
struct MyServiceDouble : ViewController, MyServiceScreen { };
struct RecordListDouble : ViewController, AlbumOrderListScreen { };
// A screen without a role, told apart only by its name. It serves as a filler between a target and
// the result page, and as the screen that a registered maker returns.
struct Named : ViewController {
    explicit Named(std::string name)
        : name(std::move(name))
    {
    }
    std::string name;
};

// What the result page stands on: the application's four tabs with role doubles as their roots, the
// mall's registrations and doubles of the screens it opens.
class ExchangeResult : public AppDelegateFixture {
protected:
    // Positions of the tabs the tests use. Position 2 is left out: its root is a plain view
    // controller and no test here visits it.
    enum TabIndex { Home = 0, Second = 1, Person = 3 };

    ExchangeResult()
    {
        // Cleared here and again in the destructor, so that an answer scripted by one test can't
        // reach another.
        server.clearScripts();
        ::setenv("VORLO_BASE_URL", server.baseUrl().c_str(), 1);
        // The settings are read again only after the variable is set; otherwise the launch below
        // could still go to the earlier base URL.
        Settings::reload();
        // The makers have to be in place before launch(), because the tabs get their root screens
        // from them. nameOf() later finds these doubles at the bottom of the stacks.
        auto& roots = AppSeams::shared().tabRoots;
        roots[AppSeams::TabRoot::Home] = [](const std::string&) { return std::make_shared<HomeDouble>(); };
        roots[AppSeams::TabRoot::VideoList] = [](const std::string&) { return std::make_shared<CameraListDouble>(); };
        roots[AppSeams::TabRoot::Activities] = [](const std::string&) { return std::make_shared<ViewController>(); };
        roots[AppSeams::TabRoot::PersonCenter] = [](const std::string&) { return std::make_shared<PersonCentreDouble>(); };
        launch();
        installMallFeature(AppSeams::shared());
        AppSeams::shared().screens.registerScreen("MyServiceViewController", [](const ScreenArgs&) { return std::make_shared<MyServiceDouble>(); });
        // Keeps the values the product page is opened with, so a test can compare them after the
        // press.
        AppSeams::shared().screens.registerScreen("VLTimeAlbumProductDetailViewController", [this](const ScreenArgs& args) {
            opened.push_back(args.values);
            return std::make_shared<Named>("product");
        });
        // Both product lists are empty by default, so a mall that is only there as a target loads
        // without rows. A test that needs rows scripts the same paths again before it shows its
        // mall.
        for (const char* path : { "app/creditMall/raffleInstantProductList", "app/creditMall/exchangeProductList" })
            server.answer("POST", path, FakeSchoolServer::Answer::envelope(couponOk(Json::array())));
        server.answer("GET", "member.do?currentScore", FakeSchoolServer::Answer::envelope(couponOk({ { "scoreNum", 500 } })));
        signIn(0);
        // Lets the work started by the launch and the sign-in finish, so that it doesn't mix with
        // what a test does next.
        m_env.runUntilIdle();
    }
    ~ExchangeResult() override
    {
        // Queued work runs out while its answers are still scripted; only then are they taken
        // away.
        m_env.runUntilIdle();
        server.clearScripts();
    }

    // Home gives the first navigation controller, Second the second and Person the fourth.
    std::shared_ptr<NavigationController> nav(TabIndex tab) const
    {
        return tab == Home ? m_delegate->Nav1() : tab == Second ? m_delegate->Nav2() : m_delegate->Nav4();
    }
    // Selects the tab and stacks `screens` and a result page of `code` on it.
    std::shared_ptr<ExchangeResultViewController> stack(TabIndex tab, std::vector<std::shared_ptr<ViewController>> screens, int code,
        std::shared_ptr<VLTimeAlbumOrder> order = nullptr)
    {
        // The tab is selected first because pressed() taps through the window, where only the
        // selected tab's page can be hit.
        m_delegate->tabBarController()->setSelectedViewController(nav(tab));
        for (auto& screen : screens)
            nav(tab)->pushViewController(screen, false);
        // The same text goes in for every code, so it can't be what decides the target or the
        // title. Code 0, for instance, still shows "兑换成功" and not this text.
        auto page = std::make_shared<ExchangeResultViewController>(code, "支付成功", order);
        nav(tab)->pushViewController(page, false);
        m_env.runUntilIdle();
        return page;
    }
    // The stack of the tab by roles after the page's button.
    std::vector<std::string> pressed(TabIndex tab, const std::shared_ptr<ExchangeResultViewController>& page)
    {
        // The button's centre is converted to window coordinates and tapped there, so the touch
        // takes the same way as a user's. The page must already be on the selected tab, as stack()
        // leaves it.
        m_delegate->window()->tapAt(page->resultButton()->convertPoint(page->resultButton()->bounds().center(), m_delegate->window().get()));
        m_env.runUntilIdle();
        std::vector<std::string> names;
        for (const auto& screen : nav(tab)->viewControllers())
            names.push_back(nameOf(screen));
        return names;
    }
    // Asks for the roles first, so a real screen and its double get the same name: a
    // ScoreMallViewController reads as "mall" through its role. A screen that is neither of a
    // role, nor Named, nor a result page reads as "other", the same word that other() gives its
    // filler.
    static std::string nameOf(const std::shared_ptr<ViewController>& screen)
    {
        if (ScreenRoles::is<HomePageScreen>(screen))
            return "home";
        if (ScreenRoles::is<CameraListScreen>(screen))
            return "cameras";
        if (ScreenRoles::is<PersonCenterScreen>(screen))
            return "person";
        if (ScreenRoles::is<ScoreMallScreen>(screen))
            return "mall";
        if (ScreenRoles::is<MyServiceScreen>(screen))
            return "services";
        if (ScreenRoles::is<AlbumOrderListScreen>(screen))
            return "records";
        if (auto named = std::dynamic_pointer_cast<Named>(screen))
            return named->name;
        if (std::dynamic_pointer_cast<ExchangeResultViewController>(screen))
            return "result";
        return "other";
    }
    static std::shared_ptr<ViewController> other() { return std::make_shared<Named>("other"); }

    FakeSchoolServer& server = baseUrlServer();
    std::vector<Json> opened;
    // Filled only by the test that puts its own handler in place of the dialog; elsewhere it stays
    // empty.
    std::vector<AppSeams::ConfirmDialog> dialogs;
};

}

// A press goes back to a target that is already in the stack, or puts a new one on the root when
// there is none. Code 3 shows both in the Person tab: from person, services, other, result it
// returns to services, and from person, other, result it ends with person and a new services. Code
// 6 takes away only the result page, so person, mall, other remains.
TEST_F(ExchangeResult, ButtonLeadsByCodeAndTab)
{
    using Names = std::vector<std::string>;
    auto mall = [] { return std::make_shared<ScoreMallViewController>(); };
    // The screens come from a function, so each case gets new ones at its own turn and none is
    // pushed onto two stacks. The list leaves out the tab's root below and the result page above,
    // while the expected names include the root.
    const struct {
        int code;
        TabIndex tab;
        std::function<std::vector<std::shared_ptr<ViewController>>()> below;
        Names after;
    } cases[] = {
        { 0, Home, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "home", "mall" } },
        { 0, Second, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "cameras", "mall" } },
        { 0, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "person", "mall" } },
        { 3, Home, [&] { return std::vector<std::shared_ptr<ViewController>> { other() }; }, { "home", "services" } },
        { 3, Second, [&] { return std::vector<std::shared_ptr<ViewController>> { other() }; }, { "cameras", "services" } },
        { 3, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { std::make_shared<MyServiceDouble>(), other() }; }, { "person", "services" } },
        { 3, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { other() }; }, { "person", "services" } },
        { 4, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { std::make_shared<RecordListDouble>(), other() }; }, { "person", "records" } },
        { 5, Home, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "home", "mall" } },
        { 5, Second, [&] { return std::vector<std::shared_ptr<ViewController>> { other() }; }, { "cameras", "mall" } },
        { 5, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "person", "mall" } },
        { 6, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "person", "mall", "other" } },
        { 2, Home, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "home", "mall" } },
        { 7, Second, [&] { return std::vector<std::shared_ptr<ViewController>> { mall(), other() }; }, { "cameras", "mall" } },
        // The page never traps the user: without its target it goes to the tab's root.
        { 0, Person, [&] { return std::vector<std::shared_ptr<ViewController>> { other() }; }, { "person" } },
        { 4, Second, [&] { return std::vector<std::shared_ptr<ViewController>> { other() }; }, { "cameras" } },
    };
    for (const auto& c : cases) {
        auto below = c.below();
        // For the code 5 case in the Home tab this is the old mall, which the checks below compare
        // with the one on top after the press.
        std::weak_ptr<ViewController> firstMall = below.empty() ? nullptr : below.front();
        auto page = stack(c.tab, below, c.code);
        EXPECT_EQ(pressed(c.tab, page), c.after) << "code " << c.code << " tab " << c.tab;
        // A mall pushed anew replaces the old one, whose timer thread has ended.
        if (c.code == 5 && c.tab == Home) {
            auto old = std::dynamic_pointer_cast<ScoreMallViewController>(firstMall.lock());
            EXPECT_TRUE(!old || !old->isTimerRunning());
            // The local list still holds the old mall, so it is alive here and a new mall can't
            // have the same address. Different pointers therefore mean a different mall.
            EXPECT_NE(nav(Home)->topViewController(), firstMall.lock());
        }
        m_env.advanceBy(seconds(1));
        // The cases share one running application. Without the return to the root, the screens of
        // this case would stay under those of the next and spoil its expected stack.
        nav(c.tab)->popToRootViewController(false);
        m_env.runUntilIdle();
    }
}

TEST_F(ExchangeResult, ATimeAlbumOrderOpensItsProductAgain)
{
    auto order = std::make_shared<VLTimeAlbumOrder>();
    order->productDetail = { { "productId", 7 }, { "productName", "时光相册" } };
    order->currentPhotoNumber = 36;
    // Code 4 with an order takes another way than code 4 without one. The order's product page is
    // pushed on top and the result page stays beneath it, whereas without an order the press goes
    // back to the records or to the root.
    auto page = stack(Home, { other() }, 4, order);
    EXPECT_EQ(pressed(Home, page), (std::vector<std::string> { "home", "other", "result", "product" }));
    ASSERT_EQ(opened.size(), 1u);
    // The whole object is compared, so a missing value fails, and so does an extra one. The photo
    // count must come from the order's currentPhotoNumber, 36.
    EXPECT_EQ(opened[0], (Json { { "productInfo", order->productDetail }, { "currentPhotoNumber", 36 } }));
}

TEST_F(ExchangeResult, LooksByCodeAndNoWayBackButTheButton)
{
    // Codes 1 and 2 share one look. Code 6 has the failure icon too, but its own title and a
    // button that says only to go back, which fits the single step it takes in the table of
    // ButtonLeadsByCodeAndTab.
    const struct {
        int code;
        std::string title;
        std::string button;
        bool failIcon;
    } cases[] = {
        { 0, "兑换成功", "继续逛逛", false },
        { 5, "支付成功", "继续逛逛", false },
        { 6, "支付失败", "返回", true },
        { 2, "兑换失败", "返回礼品兑换区", true },
        { 1, "兑换失败", "返回礼品兑换区", true },
    };
    for (const auto& c : cases) {
        // Nothing lies between the root and the page here, since only the page's look and its hold
        // on the way back matter.
        auto page = stack(Person, {}, c.code);
        EXPECT_EQ(page->titleLabel()->text(), c.title) << c.code;
        EXPECT_EQ(page->resultButton()->currentTitle(), c.button) << c.code;
        EXPECT_EQ(page->resultIcon()->image() == Image::imageNamed("pay-fail-icon"), c.failIcon) << c.code;
        EXPECT_TRUE(page->backBtn()->isHidden());
        // The swipe would pop the page just as the back button does, so both ways are closed while
        // it is on top.
        EXPECT_FALSE(nav(Person)->interactivePopGestureRecognizer()->isEnabled());
        // The button view ends at the lower edge of the 667 - 44 - 20 = 603 points left for the
        // page. If it were 60 high, it would begin at 543.
        EXPECT_EQ(page->buttonView()->frame().origin.y, 667 - 44 - 20 - page->buttonView()->frame().size.height);
        if (c.code == 5) {
            // The layout is brought up to date first, or the drawing could show old frames.
            m_delegate->window()->layoutIfNeeded();
            ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("mall/exchange_result_5.png"), 2);
        }
        if (c.code == 2) {
            m_delegate->window()->layoutIfNeeded();
            ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("mall/exchange_result_2.png"), 2);
        }
        // Leaving must undo what the page changed. The gesture belongs to the navigation
        // controller, so if it stayed off, the other screens of the tab would lose their swipe.
        // The local pointer keeps the page alive for the check of its back button.
        nav(Person)->popToRootViewController(false);
        m_env.runUntilIdle();
        EXPECT_FALSE(page->backBtn()->isHidden());
        EXPECT_TRUE(nav(Person)->interactivePopGestureRecognizer()->isEnabled());
    }
}

TEST_F(ExchangeResult, BackToTheMallFromTheProductPageInTheFirstTab)
{
    // The dialog is kept instead of shown, so the test can read its texts and run its right action
    // itself.
    AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) { dialogs.push_back(dialog); };
    server.answer("POST", "app/creditMall/productDetail", FakeSchoolServer::Answer::envelope(couponOk(lotteryRow(1))));
    auto page = GiftDetailViewController::initWithGiftInfo(lotteryRow(1), 1);
    m_delegate->tabBarController()->setSelectedViewController(nav(Home));
    nav(Home)->pushViewController(page, false);
    // The exchange view gets a superview only once the page offers something to buy, so this also
    // makes sure that the button can be tapped.
    ASSERT_TRUE(m_env.runUntil([&] { return !page->isThreadRunning() && page->exchangeView()->superview(); }, seconds(30)));
    UserInfo::sharedUserInfo()->hasBindMobilePhone = true;
    UserInfo::sharedUserInfo()->phoneNumber = "13800000001";
    // A draw of this row costs 100 score, so with 10 the tap ends in the dialog.
    UserInfo::sharedUserInfo()->userScoreAmount = 10;
    m_delegate->window()->tapAt(page->exchangeButton()->convertPoint(page->exchangeButton()->bounds().center(), m_delegate->window().get()));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].rightTitle, "返回积分商城");
    dialogs[0].rightAction();
    m_env.runUntilIdle();
    std::vector<std::string> names;
    for (const auto& screen : nav(Home)->viewControllers())
        names.push_back(nameOf(screen));
    // There was no mall in the stack before, only home and the product page. The action takes the
    // product page away and puts a new mall on the root.
    EXPECT_EQ(names, (std::vector<std::string> { "home", "mall" }));
    // The new mall stays on the stack at the end of the test, so its timer is stopped by hand
    // before the fixture goes.
    std::dynamic_pointer_cast<ScoreMallViewController>(nav(Home)->topViewController())->stopTimer();
}

TEST_F(ExchangeResult, RulesTextGrowsAndFailuresAreTold)
{
    std::vector<std::string> toasts;
    ToastChannel::setHandler([&](const std::string& text) { toasts.push_back(text); });
    // Eight lines, so that the label must be higher than 8 * 15 = 120 points below. A label that
    // kept the height of a single line would fail there.
    const std::string lines = "1. 一\n2. 二\n3. 三\n4. 四\n5. 五\n6. 六\n7. 七\n8. 八";
    server.answer("POST", "app/scoreShop/scoreRule", FakeSchoolServer::Answer::envelope(couponOk(lines)));
    auto rules = std::make_shared<ExchangeRuleViewController>();
    nav(Person)->pushViewController(rules, false);
    m_delegate->tabBarController()->setSelectedViewController(nav(Person));
    ASSERT_TRUE(m_env.runUntil([&] { return rules->ruleLabel() != nullptr; }, seconds(30)));
    const auto asked = server.requestsTo("POST", "app/scoreShop/scoreRule");
    ASSERT_EQ(asked.size(), 1u);
    // The value belongs in the query and not in the body. Only its presence is checked, as its
    // content is of no matter here.
    EXPECT_TRUE(asked[0].queryValue("imei").has_value());
    const Rect label = rules->ruleLabel()->frame();
    EXPECT_GT(label.size.height, 8 * 15);
    // The page is laid out downwards from the label, so its height moves everything below. A label
    // that ends at 200 puts the disclaimer at 220 and makes the content 260 high.
    EXPECT_EQ(rules->disclaimer()->frame().origin.y, label.origin.y + label.size.height + 20);
    EXPECT_EQ(rules->scrollView()->contentSize().height, label.origin.y + label.size.height + 60);
    m_delegate->window()->layoutIfNeeded();
    ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("mall/exchange_rule.png"), 2);

    // Two ways to end without rules: a refusal, whose own text becomes the toast, and a success
    // with an empty text, which stays silent. Neither may create the label.
    const struct {
        FakeSchoolServer::Answer answer;
        std::string toast;
    } failures[] = {
        { FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "规则暂不可用" } }), "规则暂不可用" },
        { FakeSchoolServer::Answer::envelope(couponOk("")), "" },
    };
    for (const auto& f : failures) {
        toasts.clear();
        server.answer("POST", "app/scoreShop/scoreRule", f.answer);
        // Earlier pages have asked the same path, so the count before the push is needed to
        // recognise this page's own request.
        const std::size_t before = server.requestsTo("POST", "app/scoreShop/scoreRule").size();
        auto again = std::make_shared<ExchangeRuleViewController>();
        nav(Person)->pushViewController(again, false);
        ASSERT_TRUE(m_env.runUntil([&] { return server.requestsTo("POST", "app/scoreShop/scoreRule").size() > before; }, seconds(30)));
        // Until the answer is in (the loop waits for the request in flight) and a little after.
        m_env.runUntil([&] { return !toasts.empty(); }, seconds(2));
        // In the silent case the wait above runs its full 2 seconds, and no toast at all then
        // counts as the expected empty text.
        EXPECT_EQ(toasts.empty() ? std::string() : toasts[0], f.toast);
        EXPECT_FALSE(again->ruleLabel());
    }
}

// A parent with 500 score in the home tab: the mall, a countdown that goes live, a won draw to its
// address, an exchange with both options to the order and the result page back to a fresh mall.
TEST_F(ExchangeResult, MainRoadThroughTheMall)
{
    std::vector<Json> checkOrders;
    // Both roads to confirm order, from the draw and from the exchange, end in this one list, so
    // its size tells which of them has arrived.
    AppSeams::shared().screens.registerScreen("CheckOrderViewController", [&](const ScreenArgs& args) {
        checkOrders.push_back(args.values);
        return std::make_shared<Named>("checkOrder");
    });
    auto user = UserInfo::sharedUserInfo();
    user->hasBindMobilePhone = true;
    user->phoneNumber = "13800000001";
    // Starts from 0, so that the 500 awaited below can only come from the server's answer.
    user->userScoreAmount = 0;
    // The order of the rows matters below: the rush item is cell 0 and the lottery item cell 1.
    server.answer("POST", "app/creditMall/raffleInstantProductList",
        FakeSchoolServer::Answer::envelope(couponOk(Json::array({ rushRow(2, 3), lotteryRow(1) }))));
    server.answer("POST", "app/creditMall/exchangeProductList", FakeSchoolServer::Answer::envelope(couponOk(Json::array({ exchangeRow(3, 3) }))));
    server.answer("POST", "app/creditMall/lotteryDraw", FakeSchoolServer::Answer::envelope(couponOk({ { "orderId", "L7" }, { "num", 16 } })));
    server.answer("POST", "app/creditMall/productDetail", FakeSchoolServer::Answer::envelope(couponOk(exchangeRow(3, 3))));
    server.answer("POST", "app/creditMall/orderConfirm", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));

    m_delegate->tabBarController()->setSelectedViewController(nav(Home));
    auto mall = std::make_shared<ScoreMallViewController>();
    std::weak_ptr<ScoreMallViewController> firstMall = mall;
    nav(Home)->pushViewController(mall, false);
    ASSERT_TRUE(m_env.runUntil([&] { return mall->activityProductArr().size() == 2 && mall->giftArr().size() == 1 && user->userScoreAmount == 500; },
        seconds(30)));
    m_env.runUntilIdle();
    EXPECT_EQ(mall->myScore()->text(), "500");
    auto window = m_delegate->window();
    auto tapView = [&](const View& view) { window->tapAt(view.convertPoint(view.bounds().center(), window.get())); };
    // Lays out first, so that the row has a cell to give. The cell is asked for anew each time
    // instead of being kept, as the table may show another one after a change. A cell of a
    // different class comes back as null.
    auto cell = [&](int row) {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLMallActivityProductCell>(mall->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    };
    // The rush item counts down from 3 and goes live.
    EXPECT_EQ(cell(0)->leftTime->text(), "00 : 00 : 03");
    // Three ticks use up the 3 seconds: the time text empties and the button changes its picture.
    m_env.advanceBy(seconds(3));
    EXPECT_EQ(cell(0)->leftTime->text(), "");
    EXPECT_EQ(cell(0)->rushButton->currentBackgroundImage(), Image::imageNamed("rush-icon-1"));
    // A won draw: the tip's button opens confirm order for the prize.
    tapView(*cell(1)->rushButton);
    ASSERT_TRUE(m_env.runUntil([&] { return findShownView<VLLotteryTipView>(window) != nullptr; }, seconds(30)));
    m_env.advanceBy(seconds(0.3));
    tapView(*findShownView<VLLotteryTipView>(window)->button());
    m_env.runUntilIdle();
    ASSERT_EQ(checkOrders.size(), 1u);
    EXPECT_EQ(checkOrders[0], (Json { { "orderId", "L7" }, { "orderType", 1 } }));
    // The draw has left confirm order on top. The mall must be the top screen again before its
    // exchange area can be tapped.
    nav(Home)->popToViewController(mall, false);
    m_env.runUntilIdle();
    // An exchange with both options goes through the order confirm to confirm order.
    tapView(*mall->btnExchangeArea());
    m_env.advanceBy(seconds(0.3));
    window->layoutIfNeeded();
    // In the exchange area the products aren't table rows: one table cell holds a grid, and the
    // product is item 0 in it. The cast also proves that the tap above has switched the area.
    auto grid = std::dynamic_pointer_cast<VLMallExchangeProductCell>(mall->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(grid);
    // The grid is a collection view of its own inside the cell, so it is laid out separately
    // before an item is asked for.
    grid->photoCollect()->layoutIfNeeded();
    tapView(*grid->photoCollect()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    m_env.runUntilIdle();
    auto page = std::dynamic_pointer_cast<GiftDetailViewController>(nav(Home)->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(m_env.runUntil([&] { return !page->isThreadRunning() && page->exchangeView()->superview(); }, seconds(30)));
    tapView(*page->exchangeButton());
    // The first entry came from the won draw, so the second is the exchange's.
    ASSERT_TRUE(m_env.runUntil([&] { return checkOrders.size() == 2; }, seconds(30)));
    const auto confirmed = server.requestsTo("POST", "app/creditMall/orderConfirm");
    ASSERT_EQ(confirmed.size(), 1u);
    // With both options in stock the page starts on the mixed one, so the request carries 300
    // score and 9.9 in money and confirm order is told that money is needed.
    EXPECT_EQ(confirmed[0].json()["needScore"], 300);
    EXPECT_EQ(confirmed[0].json()["payMoney"], 9.9);
    EXPECT_EQ(checkOrders[1]["needMoney"], true);
    // The order is paid: the result page with code 5, as the payment screen opens it.
    AppSeams::shared().screens.push(*nav(Home)->topViewController(), "ExchangeResultViewController",
        ScreenArgs(Json { { "resultCode", 5 }, { "resultInfo", "支付成功" } }), false);
    m_env.runUntilIdle();
    auto result = std::dynamic_pointer_cast<ExchangeResultViewController>(nav(Home)->topViewController());
    ASSERT_TRUE(result);
    std::vector<std::string> after = pressed(Home, result);
    EXPECT_EQ(after, (std::vector<std::string> { "home", "mall" }));
    // The test still holds the old mall here, so a different pointer surely means a new one.
    EXPECT_NE(nav(Home)->topViewController(), firstMall.lock());
    // The test's own pointers go first; otherwise they alone would keep the old mall alive. After
    // that it may either be gone or live on with its timer stopped, and both are accepted below.
    mall.reset();
    page.reset();
    result.reset();
    m_env.advanceBy(seconds(2));
    EXPECT_TRUE(firstMall.expired() || !firstMall.lock()->isTimerRunning());
    std::dynamic_pointer_cast<ScoreMallViewController>(nav(Home)->topViewController())->stopTimer();
}

// Logging out takes the mall's whole stack off the window: its timer and banner end with it.
TEST_F(ExchangeResult, LogoutEndsTheMallsTimer)
{
    // Thirty seconds are more than the test uses, so the countdown can't end by itself and be
    // taken for an effect of the logout.
    server.answer("POST", "app/creditMall/raffleInstantProductList", FakeSchoolServer::Answer::envelope(couponOk(Json::array({ rushRow(2, 30) }))));
    m_delegate->tabBarController()->setSelectedViewController(nav(Home));
    auto mall = std::make_shared<ScoreMallViewController>();
    nav(Home)->pushViewController(mall, false);
    // Waits for the list as well as for the timer, since the remaining time is read from the
    // loaded row.
    ASSERT_TRUE(m_env.runUntil([&] { return mall->isTimerRunning() && !mall->isListLoading(); }, seconds(30)));
    // Covered by a pushed screen it goes on.
    nav(Home)->pushViewController(other(), false);
    m_env.advanceBy(seconds(2));
    EXPECT_TRUE(mall->isTimerRunning());
    // Two seconds under the other screen take the row from 30 to 28, so the timer really counts
    // and isn't merely marked as running.
    EXPECT_EQ(json::integerValue(mall->activityProductArr()[0], "leftTime"), 28);
    m_delegate->loginOut();
    // Gives the timer a second to end after the logout before it is asked about.
    m_env.advanceBy(seconds(1));
    EXPECT_FALSE(mall->isTimerRunning());
    m_env.advanceBy(seconds(3));
    // Four seconds have passed since the logout. A timer still at work would have brought the row
    // down to 24, so 28 shows that nothing counts any more.
    EXPECT_EQ(json::integerValue(mall->activityProductArr()[0], "leftTime"), 28);
}
