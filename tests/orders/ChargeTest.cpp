// The online payment against the fake school server: the charge bodies of every way in, read back
// with the system's own cipher tool; the replies; the outcomes by the payment client's completion
// and by return URLs; one payment and one result page when two charge screens live; the way back.
#include "tests/orders/OrdersFixture.h"
#include "tests/support/LogCapture.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "orders/payment/ChargeViewController.h"
#include "widgets/popups/ActivityView.h"

#include "core/network/HttpRequestData.h"
#include "core/shell/AppDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"

#include <fstream>

namespace vorlo::test {
namespace {

// Drives ChargeViewController from the tap on a channel row to the result page, against a scripted
// server and the shared PaymentClient. A case opens a screen on the navigation stack, payWith taps
// a row and waits for the charge request, and the test then reads the body sent, the toasts, the
// recorded result screens or the stack left behind. The server's request count grows over a whole
// test, so loops carry a running `charges` total into payWith. The client and the delegate's flags
// outlive a single case, so a case has to set what it depends on there.
class ChargeTest : public OrdersFixture {
protected:
    // Puts up a plain root screen, so that popToRootViewController in the loops leaves something
    // to stand on. The good WeChat charge is only a default; a test that answers the same path
    // again replaces it. The seam counts calls in composeClears, which starts at 0 for each test
    // because gtest builds a new fixture object per test.
    ChargeTest()
    {
        show(std::make_shared<ViewController>());
        answerCharge({ { "id", "ch%2F1" }, { "channel", "wx" }, { "credential", { { "wx", "a%2Fb" } } } });
        AppSeams::shared().clearComposePhotoFile = [this] { ++composeClears; };
    }

    // Wraps the charge as a granted reply: result 0 with the charge under resultInfo. Refusals and
    // malformed replies are scripted with server.answer directly.
    void answerCharge(const Json& charge) { server.answer("POST", "app/pay/certificate/new", Answer::envelope({ { "result", 0 }, { "resultInfo", charge } })); }

    // Pushes without animation and drains the pending work, so that the caller gets a screen
    // already on top, with rows that can be tapped at once.
    std::shared_ptr<ChargeViewController> open(std::shared_ptr<ChargeViewController> screen)
    {
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
    // Taps a channel row and waits until the screen is no longer busy asking.
    void payWith(ChargeViewController& screen, int row, std::size_t charges)
    {
        // Counted before the tap, so that the wait below sees this charge reach the client and not
        // one handed over by an earlier case.
        const std::size_t handed = PaymentClient::shared().requests().size();
        // `charges` is the total for the whole test, not for this tap: the third charge of a loop
        // waits for 3. An ASSERT in here leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(tapRow(*screen.payTable(), row));
        ASSERT_TRUE(waitForRequests("POST", "app/pay/certificate/new", charges));
        // The answer is in once the screen is idle again or has handed the charge to the client.
        ASSERT_TRUE(waitFor([&] { return !screen.isThreadRunning() || PaymentClient::shared().requests().size() > handed; }));
        env.runUntilIdle();
    }
    // The last charge body, opened with the system's cipher tool under the settings' key and IV.
    Json lastChargeBody()
    {
        auto requests = server.requestsTo("POST", "app/pay/certificate/new");
        // back() on an empty list would be undefined behaviour; the null Json makes the caller's
        // comparison fail instead.
        if (requests.empty())
            return nullptr;
        const auto file = env.root() / "charge.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before openssl opens the file. A named stream could leave the tool an empty or
        // half-written file.
        std::ofstream(file) << requests.back().body;
        // openssl takes -K and -iv as hex digits, hence hexOf on both settings. -base64 -A decodes
        // the body as one unbroken line before it is decrypted.
        const std::string plain = run("openssl enc -d -aes-128-cbc -K " + hexOf(Settings::value(SettingKey::requestBodyKey)) + " -iv "
            + hexOf(Settings::value(SettingKey::requestBodyIv)) + " -base64 -A -in " + file.string());
        // Exceptions are off: output that is no JSON, as after a wrong key, becomes a discarded
        // value, which equals no expected body. The test then fails on its comparison and not on a
        // throw.
        return Json::parse(plain, nullptr, false);
    }

    int composeClears { 0 };
};

// Opens the screen through each constructor form and compares the decrypted body as a whole, so a
// field too many fails just like a missing one. Types count as well: Json keeps "30.00" apart from
// 30, so productPrice has to leave as the text it came in.
TEST_F(ChargeTest, EveryWayInSendsItsFormWithTheValuesTypes)
{
    auto album = std::make_shared<VLTimeAlbumOrder>();
    album->productName = "成长纪念册";
    album->orderAmount = 59.9;
    album->orderId = 88001;
    // partOfpay is text here, where the case by id passes the number 19.9, yet both expect price
    // 19.9 as a number and amount 1990.
    const Json mallOrder = { { "partOfpay", "19.9" }, { "name", "儿童绘本" }, { "couponId", 12 }, { "partOfScore", 300 }, { "productId", 801 },
        { "addressId", 501 }, { "orderId", 70001 } };
    const Json video = { { "packagePrice", 30 }, { "name", "在线视频包月" }, { "type", 3 }, { "startTime", "2026-03-01" },
        { "endTime", "2026-05-30" }, { "couponId", 0 }, { "productPrice", "30.00" } };
    const Json albumPackage = { { "packagePrice", 99.5 }, { "name", "定制相册A" }, { "photoNum", 40 }, { "teacherBrokerage", 5 },
        { "principalBrokerage", 3 }, { "isSubstance", 1 }, { "couponId", 7 }, { "productPrice", "109.50" } };
    // make is a function so that each screen is built just before it is pushed; the lambdas with
    // [&] read the orders above. fields holds what the kind adds to the common part. amount counts
    // hundredths: 19.9 gives 1990, 30 gives 3000, 99.5 gives 9950. The two time album cases list
    // no amount, although 3990 and 59.9 are passed in.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ChargeViewController>()> make;
        Json fields;
    } cases[] = {
        { "mall by id", [] { return std::make_shared<ChargeViewController>(70002, "抢购水杯", 19.9, 1); },
            { { "amount", 1990 }, { "price", 19.9 }, { "num", 1 }, { "subject", "积分商城" }, { "body", "抢购水杯" }, { "creditType", 2 },
                { "couponId", 0 }, { "score", 0 }, { "productId", 0 }, { "addressId", 0 }, { "orderId", 70002 } } },
        { "mall by order", [&] { return std::make_shared<ChargeViewController>(mallOrder, 1); },
            { { "amount", 1990 }, { "price", 19.9 }, { "num", 1 }, { "subject", "积分商城" }, { "body", "儿童绘本" }, { "creditType", 0 },
                { "couponId", 12 }, { "score", 300 }, { "productId", 801 }, { "addressId", 501 }, { "orderId", 70001 } } },
        { "video package", [&] { return std::make_shared<ChargeViewController>(video, 2); },
            { { "amount", 3000 }, { "subject", "在线视频" }, { "body", "90天套餐（在线视频包月）" }, { "packageName", "在线视频包月" },
                { "startTime", "2026-03-01" }, { "endTime", "2026-05-30" }, { "months", 3 }, { "couponId", 0 }, { "productPrice", "30.00" } } },
        { "time album by id", [] { return std::make_shared<ChargeViewController>(88002, "宝宝相册", 3990, 3); },
            { { "subject", "新时光相册" }, { "body", "宝宝相册" }, { "orderId", 88002 } } },
        { "time album by order", [&] { return std::make_shared<ChargeViewController>(album); },
            { { "subject", "新时光相册" }, { "body", "成长纪念册" }, { "orderId", 88001 } } },
        { "album package", [&] { return std::make_shared<ChargeViewController>(albumPackage, 4); },
            { { "amount", 9950 }, { "subject", "定制相册" }, { "body", "40张套餐（定制相册A）" }, { "packageName", "定制相册A" }, { "photoNum", 40 },
                { "teacherBrokerage", 5 }, { "principalBrokerage", 3 }, { "isSubstance", 1 }, { "couponId", 7 }, { "productPrice", "109.50" } } },
    };
    // Every case is refused on purpose. The body has been sent by then, and with no charge to hand
    // to the payment client, no result page gets in the way of the next case.
    server.answer("POST", "app/pay/certificate/new", Answer::envelope({ { "result", 1 }, { "failInfo", "暂停支付" } }));
    std::size_t charges = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(c.make());
        // Row 1 is the row that asks for channel "wx", which the expected body below repeats.
        payWith(*screen, 1, ++charges);
        // A fresh HttpRequestData supplies the fields common to requests; update then lays the
        // case's fields over them, and on a shared key the case wins.
        Json expected = HttpRequestData().data;
        expected["channel"] = "wx";
        expected["currency"] = "cny";
        expected.update(c.fields);
        EXPECT_EQ(lastChargeBody(), expected);
        EXPECT_TRUE(toasted("暂停支付"));
        EXPECT_FALSE(screen->isThreadRunning());
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// For a time album the third constructor argument is in hundredths, so 3990 shows as 39.90,
// whereas the mall cases pass 19.9 in the same place. A missing sum and a sum of 0 are treated
// alike: a toast, no busy state and no request.
TEST_F(ChargeTest, TheSumDueIsShownAndANoughtSendsNothing)
{
    auto byId = open(std::make_shared<ChargeViewController>(88002, "宝宝相册", 3990, 3));
    EXPECT_EQ(byId->payPrice->text(), "需支付：39.90元");
    // Index 0 lies in the leading label, which is expected in black.
    EXPECT_EQ(byId->payPrice->attributedText()->attributesAt(0).foregroundColor->rgba32(), Color::black().rgba32());
    draw("charge");
    for (const Json& package : { Json { { "name", "无价套餐" } }, Json { { "packagePrice", 0 } } }) {
        auto screen = open(std::make_shared<ChargeViewController>(package, 2));
        // Emptied after opening, so that the exact comparison below means the tap raised this one
        // toast and no second.
        env.toasts.clear();
        ASSERT_TRUE(tapRow(*screen->payTable(), 0));
        EXPECT_EQ(env.toasts, std::vector<std::string> { "支付金额无效" });
        EXPECT_FALSE(screen->isThreadRunning());
    }
    // Lets a request queued by the taps go out before the count is read; otherwise a late one
    // would be missed.
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/pay/certificate/new"), 0u);
}

// One screen takes all the bad replies in turn, so each tap also proves that the reply before it
// left the rows working: a screen stuck busy would send no request and payWith would fail. An
// accepted reply whose resultInfo is absent, null or plain text gives the same toast each time.
TEST_F(ChargeTest, ARepliedChargeThatIsNoChargeLeavesTheRowsReady)
{
    struct Case {
        const char* name;
        Answer answer;
        std::string toast;
    } cases[] = {
        { "no envelope", Answer::text("<html>busy</html>", "text/html"), "数据获取失败，请检查网络连接" },
        { "refused", Answer::envelope({ { "result", 2 }, { "failInfo", "订单已关闭" } }), "订单已关闭" },
        { "no resultInfo", Answer::envelope({ { "result", 0 } }), "支付信息无效，请重试" },
        { "null resultInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", nullptr } }), "支付信息无效，请重试" },
        { "a text", Answer::envelope({ { "result", 0 }, { "resultInfo", "ch_1" } }), "支付信息无效，请重试" },
    };
    // Created before the screen, so that the lines checked at the end cover the opening, the bad
    // replies and the good one.
    LogCapture log;
    auto screen = open(std::make_shared<ChargeViewController>(88002, "宝宝相册", 3990, 3));
    std::size_t charges = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("POST", "app/pay/certificate/new", c.answer);
        // Three cases expect the same toast, so one left over from the case before would satisfy
        // the check by itself.
        env.toasts.clear();
        payWith(*screen, 0, ++charges);
        EXPECT_TRUE(toasted(c.toast));
        EXPECT_FALSE(screen->isThreadRunning());
        // empty() is asked first because back() needs an element. The id looked for is the text of
        // the last case, which must not be taken for a charge.
        EXPECT_TRUE(PaymentClient::shared().requests().empty() || PaymentClient::shared().requests().back().chargeId != "ch_1");
    }
    // A good charge reaches the payment client as the server wrote it.
    const std::size_t before = PaymentClient::shared().requests().size();
    // The %2F has to arrive as it is; decoded to ch/good it would fail the comparison below.
    answerCharge({ { "id", "ch%2Fgood" }, { "channel", "alipay" } });
    // Cancel ends the payment without a result page, so only the handover is left to check.
    PaymentClient::shared().setNextOutcome(PaymentOutcome::Cancel);
    payWith(*screen, 0, ++charges);
    ASSERT_TRUE(waitFor([&] { return PaymentClient::shared().requests().size() > before; }));
    EXPECT_EQ(PaymentClient::shared().requests().back().chargeId, "ch%2Fgood");
    EXPECT_EQ(PaymentClient::shared().requests().back().urlScheme, Settings::value(SettingKey::paymentUrlScheme));
    // Neither the charge nor the body asking for it is logged.
    const std::string body = server.requestsTo("POST", "app/pay/certificate/new").back().body;
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("ch%2Fgood"), std::string::npos) << line;
        // The first 24 characters are enough to spot the encrypted body, and they also catch a
        // line that logs it cut short.
        EXPECT_EQ(line.find(body.substr(0, 24)), std::string::npos) << line;
    }
}

// Pays a mall order and lets the client's completion decide. Success leads to a result page with
// code 5 and failure to one with 6, while a cancel or a missing WeChat opens no page, shows a
// toast and leaves the rows usable. Only the paid case may set the refresh flags and clear the
// composed photos.
TEST_F(ChargeTest, OutcomesOfTheCompletion)
{
    struct Case {
        const char* name;
        PaymentOutcome outcome;
        bool weChat;
        // Empty means that no result page is expected; the toast is checked instead.
        std::optional<int> resultCode;
        std::string toast;
    } cases[] = {
        { "success", PaymentOutcome::Success, true, 5, "" },
        { "cancel", PaymentOutcome::Cancel, true, std::nullopt, "您已取消支付" },
        { "no WeChat", PaymentOutcome::Success, false, std::nullopt, "您还没有安装微信" },
        { "failure", PaymentOutcome::Failure, true, 6, "" },
    };
    std::size_t charges = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded screens, toasts, flags and the counter carry over between cases, so they go
        // back to their starting state here. A flag left set by the paid case would make the
        // cancel case fail.
        made.clear();
        env.toasts.clear();
        m_delegate->flags() = {};
        composeClears = 0;
        PaymentClient::shared().setNextOutcome(c.outcome);
        PaymentClient::shared().setWeChatInstalled(c.weChat);
        auto screen = open(std::make_shared<ChargeViewController>(70002, "抢购水杯", 19.9, 1));
        payWith(*screen, 1, ++charges);
        // payWith may return as soon as the charge is handed over, with the outcome still to come,
        // so the end of the busy state is awaited separately.
        waitFor([&] { return !screen->isThreadRunning(); });
        env.runUntilIdle();
        auto results = madeOf("ExchangeResultViewController");
        if (c.resultCode) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0]->args.values["resultCode"], *c.resultCode);
            EXPECT_EQ(navigation->topViewController(), results[0]);
        } else {
            EXPECT_TRUE(results.empty());
            EXPECT_TRUE(toasted(c.toast));
            // The rows work again.
            EXPECT_TRUE(tapRow(*screen->payTable(), 0));
            // The retry is a charge of its own, so the running total goes up again. It is waited
            // out before the flags are read and the next case begins.
            EXPECT_TRUE(waitForRequests("POST", "app/pay/certificate/new", ++charges));
            waitFor([&] { return !screen->isThreadRunning(); });
            env.runUntilIdle();
        }
        // A scripted Success is not enough: without WeChat the third case counts as unpaid.
        const bool paid = c.outcome == PaymentOutcome::Success && c.weChat;
        EXPECT_EQ(m_delegate->flags().VideoListNeedRefresh, paid);
        EXPECT_EQ(m_delegate->flags().isRecordListNeedRefresh, paid);
        EXPECT_EQ(composeClears, paid ? 1 : 0);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        PaymentClient::shared().setWeChatInstalled(true);
    }
}

// With returns through URLs the payment stays open until the app delegate is given the return URL.
// Two charge screens live at that moment, and the single result page shows that only the paying
// one answers. A paid time album gives code 4, a failure 6, a cancel no page.
TEST_F(ChargeTest, ReturnUrlsReachOnlyTheScreenWhosePaymentIsOpen)
{
    PaymentClient::shared().setReturnsThroughUrl(true);
    struct Case {
        const char* name;
        PaymentOutcome outcome;
        std::optional<int> resultCode;
    } cases[] = { { "success", PaymentOutcome::Success, 4 }, { "cancel", PaymentOutcome::Cancel, std::nullopt },
        { "failure", PaymentOutcome::Failure, 6 } };
    std::size_t charges = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        // Another charge screen, idle, lives below the one that pays.
        auto idle = open(std::make_shared<ChargeViewController>(70009, "别的订单", 9.9, 1));
        auto album = std::make_shared<VLTimeAlbumOrder>();
        album->orderAmount = 39.9;
        album->orderId = 88003;
        auto screen = open(std::make_shared<ChargeViewController>(album));
        PaymentClient::shared().setNextOutcome(c.outcome);
        payWith(*screen, 0, ++charges);
        // The return counts only once the payment is open, so this wait has to come before
        // openURL.
        ASSERT_TRUE(waitFor([] { return PaymentClient::shared().hasOpenPayment(); }));
        EXPECT_TRUE(screen->isThreadRunning());
        // A tap while the client is open does nothing.
        ASSERT_TRUE(tapRow(*screen->payTable(), 2));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/pay/certificate/new"), charges);
        // The URL goes in through the app delegate, and its outcome matches the one scripted for
        // the client.
        m_delegate->openURL(Application::shared(), PaymentClient::shared().returnUrl(c.outcome), "", nullptr);
        waitFor([&] { return !screen->isThreadRunning(); });
        env.runUntilIdle();
        auto results = madeOf("ExchangeResultViewController");
        ASSERT_EQ(results.size(), c.resultCode ? 1u : 0u);
        if (c.resultCode) {
            EXPECT_EQ(results[0]->args.values["resultCode"], *c.resultCode);
            // The album record travels with the paid page alone; the page after a failure has
            // none.
            EXPECT_EQ(results[0]->args.record<VLTimeAlbumOrder>() != nullptr, *c.resultCode == 4);
        }
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// Sets up a whole stack, taps back and compares what is left. The doubles have names other than
// those the charge screen opens itself, so the result tells a screen that was found from one newly
// made: ScoreMallDouble was already there, ScoreMallViewController was created.
TEST_F(ChargeTest, TheWayBackFollowsTheStack)
{
    recordScreen<RoleDouble<ScoreMallScreen>>("ScoreMallDouble");
    recordScreen<RoleDouble<MallOrderListScreen>>("MallListDouble");
    recordScreen<RoleDouble<AlbumOrderDetailScreen>>("AlbumDetailDouble");
    recordScreen<RoleDouble<MyAlbumScreen>>("MyAlbumDouble");
    auto make = [](const std::string& name) { return AppSeams::shared().screens.make(name); };
    auto plain = [] { return std::make_shared<ViewController>(); };
    // For a mall payment by id, the stack plain, mall, plain, charge becomes plain, mall,
    // MyOrderViewController: what lies above the mall goes and the order page is put on it. Over
    // its own list or detail the screen goes back one step, and so does a package.
    struct Case {
        const char* name;
        std::function<std::vector<std::shared_ptr<ViewController>>()> below;
        std::function<std::shared_ptr<ChargeViewController>()> charge;
        // What the stack holds afterwards, by class name ("" a plain screen).
        std::vector<std::string> after;
    } cases[] = {
        { "mall by id, short stack", [&] { return std::vector { make("ScoreMallDouble") }; },
            [] { return std::make_shared<ChargeViewController>(1, "x", 9.9, 1); }, { "ScoreMallDouble", "MyOrderViewController" } },
        { "mall by id over its list", [&] { return std::vector { plain(), make("MallListDouble") }; },
            [] { return std::make_shared<ChargeViewController>(1, "x", 9.9, 1); }, { "", "MallListDouble" } },
        { "mall by id elsewhere", [&] { return std::vector { plain(), make("ScoreMallDouble"), plain() }; },
            [] { return std::make_shared<ChargeViewController>(1, "x", 9.9, 1); }, { "", "ScoreMallDouble", "MyOrderViewController" } },
        { "mall order with the mall", [&] { return std::vector { plain(), make("ScoreMallDouble"), plain() }; },
            [] { return std::make_shared<ChargeViewController>(Json { { "partOfpay", 1 } }, 1); }, { "", "ScoreMallDouble" } },
        { "mall order without", [&] { return std::vector { plain(), plain() }; },
            [] { return std::make_shared<ChargeViewController>(Json { { "partOfpay", 1 } }, 1); }, { "", "ScoreMallViewController" } },
        { "album over its detail", [&] { return std::vector { plain(), make("AlbumDetailDouble") }; },
            [] { return std::make_shared<ChargeViewController>(2, "x", 100, 3); }, { "", "AlbumDetailDouble" } },
        { "album elsewhere", [&] { return std::vector { plain(), make("MyAlbumDouble"), plain() }; },
            [] { return std::make_shared<ChargeViewController>(2, "x", 100, 3); }, { "", "MyAlbumDouble", "VLRecordController" } },
        { "package", [&] { return std::vector { plain(), plain() }; },
            [] { return std::make_shared<ChargeViewController>(Json { { "packagePrice", 1 } }, 2); }, { "", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto below = c.below();
        below.push_back(c.charge());
        // Replaces the whole stack, so nothing of the case before is left and no popping is
        // needed.
        navigation->setViewControllers(below, false);
        env.runUntilIdle();
        auto charge = std::dynamic_pointer_cast<ChargeViewController>(navigation->topViewController());
        ASSERT_TRUE(fingerTap(*charge->backBtn()));
        // Gives a transition started by the tap time to end before the stack is read.
        env.advanceBy(seconds(1));
        env.runUntilIdle();
        std::vector<std::string> names;
        for (const auto& screen : navigation->viewControllers()) {
            auto recorded = std::dynamic_pointer_cast<ScreenDouble>(screen);
            names.push_back(recorded ? recorded->className : std::string());
        }
        EXPECT_EQ(names, c.after);
    }
}


// A payment's return counts only for the charge this screen opened: the late return of an earlier
// payment, coming while this screen still asks for its charge, shows no result here.
TEST_F(ChargeTest, AReturnBeforeThisScreensPaymentOpensIsNotItsOutcome)
{
    // Held back by stall, this answer keeps the screen in the phase where it is asking but has no
    // payment of its own yet.
    Answer charge = Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", "ch_2" }, { "channel", "alipay" } } } });
    charge.stall = true;
    server.answer("POST", "app/pay/certificate/new", charge);
    auto screen = open(std::make_shared<ChargeViewController>(70011, "水杯", 19.9, 1));
    const std::size_t handed = PaymentClient::shared().requests().size();
    ASSERT_TRUE(tapRow(*screen->payTable(), 0));
    ASSERT_TRUE(waitForRequests("POST", "app/pay/certificate/new", 1));
    ASSERT_TRUE(screen->isThreadRunning());
    // Both notifications are posted, so that neither a late success nor a late failure may end the
    // wait.
    for (const auto& name : { AppDelegate::userPaySuccessNotification, AppDelegate::userPayFailNotification })
        NotificationCenter::defaultCenter().post(name, std::string("success"));
    env.runUntilIdle();
    EXPECT_TRUE(madeOf("ExchangeResultViewController").empty());
    EXPECT_TRUE(screen->isThreadRunning());
    // A second tap meanwhile (on the overlay over the rows) asks nothing.
    const Rect second = screen->payTable()->convertRect(screen->payTable()->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), nullptr);
    window->tapAt({ second.midX(), second.midY() });
    // From here the screen's own payment runs: the charge reaches the client, and its completion
    // brings the one result page.
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return PaymentClient::shared().requests().size() > handed; }));
    ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/pay/certificate/new"), 1u);
    auto results = madeOf("ExchangeResultViewController");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->args.values["resultCode"], 5);
}
}
}
