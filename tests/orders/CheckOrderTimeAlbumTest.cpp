// The time album's submission from the confirm-order screen: the page names at a fixed clock, the
// overlay's progress and its cancel button, a refused page, the order's amount in fen, the coupon
// that covers the whole order, and one order for a double tap.
#include "tests/orders/CheckOrderFixture.h"

#include "orders/OrdersText.h"
#include "tests/support/ImageTools.h"
#include "widgets/cells/GiftCell.h"

#include "platform/foundation/TimeZone.h"
#include "platform/ui/Button.h"

namespace vorlo::test {
namespace {

// Drives the confirm-order screen with a time album against scripted answers. A test sets the
// answers first, opens the screen on an order, taps confirm and waits for a request, a toast or
// the next screen; it then mostly runs the loop until idle, so that a surplus request is counted
// as well. An album with 21 pages sends them by PUT before the order is created, while one with 0
// pages goes straight to the creation. The same order object travels from the screen to the
// payment or result page, and the tests read its orderId, receiver and uploadComplete back to see
// how far the submission came.
class CheckOrderTimeAlbumTest : public CheckOrderFixture {
protected:
    CheckOrderTimeAlbumTest()
    {
        // The page names contain local time to the minute, so the zone has to be fixed along with
        // the clock; the destructor resets it because the setting is shared by the whole process.
        TimeZone::setCurrent(*TimeZone::named("Asia/Shanghai"));
        // 2026-03-05 08:07:30 in Shanghai.
        env.clock().setWallTime(1772669250);
        // Counts the calls instead of touching a file: the count stays 0 when the order goes on to
        // payment and becomes 1 when a coupon covers it.
        AppSeams::shared().clearComposePhotoFile = [this] { ++cleared; };
        answerAddresses(Json::array({ sampleAddress() }));
    }
    ~CheckOrderTimeAlbumTest() override { TimeZone::resetCurrent(); }

    std::string composedPage(int page) override
    {
        const auto path = env.root() / ("page-" + std::to_string(page) + ".jpg");
        // A page is written once and found again by its name on later calls, so a repeated upload
        // reads the same 300 x 300 picture.
        if (!std::filesystem::exists(path))
            writeBytes(path, picture(300, 300)->jpegData(0.8));
        return path.string();
    }
    void answerCreation(int orderId = 9301)
    {
        // The order number travels in resultInfo, and result 0 marks success; the screen stores
        // the number in the order's orderId.
        server.answer("POST", "app/creditMall/timeOrderCreate", Answer::envelope({ { "result", 0 }, { "resultInfo", orderId } }));
    }
    // Every percentage the overlay showed, in order.
    std::vector<std::string> percents;
    void watchPercent(CheckOrderViewController& screen)
    {
        percents.clear();
        watching = &screen;
    }
    void recordPercent()
    {
        // Before the first confirm the overlay's label may not exist yet, which counts as nothing
        // shown.
        if (!watching || !watching->progressPercentLabel())
            return;
        const std::string text = watching->progressPercentLabel()->text();
        // Only changes are kept: two polls that both read 60% leave one entry, so the list holds
        // transitions and not poll counts.
        if (percents.empty() || percents.back() != text)
            percents.push_back(text);
    }
    bool waitRecording(const std::function<bool()>& done)
    {
        // The label is sampled before the condition is checked, so the round that ends the wait
        // still contributes its text.
        return waitFor([&] {
            recordPercent();
            return done();
        });
    }

    int cleared { 0 };
    CheckOrderViewController* watching { nullptr };
};

TEST_F(CheckOrderTimeAlbumTest, DesignedAlbumUploadsItsPagesAndCreatesTheOrder)
{
    scriptStorage();
    answerCreation();
    auto order = albumOrder(39.9, 21);
    // Set on purpose before opening: the screen must drop the mark of an earlier upload, or the 21
    // pages would be skipped.
    order->uploadComplete = true;
    auto screen = openAlbum(order);
    EXPECT_FALSE(order->uploadComplete);
    EXPECT_EQ(screen->productRow()->title->text(), "宝贝成长时光相册");
    EXPECT_TRUE(screen->productRow()->tagLabel->isHidden());
    EXPECT_EQ(screen->productRow()->score->text(), "39.90元");
    EXPECT_EQ(screen->productRow()->score->textColor(), Color::black());
    draw("check-order-time-album");

    watchPercent(*screen);
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    // A second tap on the same spot right after the first; the single order and the 21 uploads
    // below show that it started nothing.
    tapWhereItShows(*screen->checkButton);
    recordPercent();
    ASSERT_TRUE(waitRecording([&] { return countOf("POST", "app/creditMall/timeOrderCreate") >= 1; }));
    ASSERT_TRUE(waitFor([&] { return !madeOf("ChargeViewController").empty(); }));
    env.runUntilIdle();

    // One upload of 21 pages under names made at the start, one order.
    std::vector<std::string> expected;
    char name[64];
    for (int page = 1; page <= 21; ++page) {
        // Account, start minute and three-digit page: 08:07:30 gives 202603050807, without the
        // seconds. The minute is taken once, so a slow upload still has one common prefix.
        std::snprintf(name, sizeof name, "/timeAlbum/13800000001-202603050807-%03d.jpg", page);
        expected.push_back(name);
    }
    EXPECT_EQ(putNames(), expected);
    EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 1u);
    // What the overlay showed runs up the steps 58 %, 60 % … 98 %, 100 % (how many were seen
    // depends on how fast the pages went).
    std::vector<std::string> steps { "58%" };
    // The steps between the first and the last carry four trailing spaces in the label's text, and
    // the comparison includes them. With 21 pages each adds 2 to the starting 58, and 58 + 21 * 2
    // = 100.
    for (int percent = 60; percent < 100; percent += 2)
        steps.push_back(std::to_string(percent) + "%    ");
    steps.push_back("100%");
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), "100%");
    auto step = steps.begin();
    for (const auto& text : percents) {
        // The search resumes at the last match, so skipped steps are fine but a step back is not:
        // 64% followed by 60% finds nothing. From there on the search range is empty and the later
        // texts fail too.
        step = std::find(step, steps.end(), text);
        EXPECT_NE(step, steps.end()) << text << " out of order";
    }
    const auto puts = server.requestsTo("PUT", "oss");
    ASSERT_EQ(puts.size(), 21u);
    EXPECT_EQ(puts[0].headers.value("Content-Type"), "image/jpg");
    const auto first = env.root() / "put-1.jpg";
    writeBytes(first, std::vector<std::uint8_t>(puts[0].body.begin(), puts[0].body.end()));
    // The 300 x 300 page is scaled up before it is sent, so the size is read from the uploaded
    // bytes and not from the local file.
    EXPECT_EQ(identify(first, "%wx%h"), "2580x2580");

    const Json body = bodiesTo("app/creditMall/timeOrderCreate").at(0);
    std::string joined;
    for (const auto& n : expected)
        joined += (joined.empty() ? "" : ",") + n;
    // The order lists the uploaded names joined by commas, in page order and without a host in
    // front.
    EXPECT_EQ(body["compoundPhotoUrl"], joined);
    // The amount is an integer in fen, the price beside it stays in yuan: 39.9 * 1 becomes 3990.
    EXPECT_EQ(body["amount"], 3990);
    EXPECT_EQ(body["price"], 39.9);
    EXPECT_EQ(body["num"], 1);
    EXPECT_EQ(body["modelId"], 12);
    EXPECT_EQ(body["modelName"], "童年夏日");
    EXPECT_EQ(body["albumName"], "宝贝成长时光相册");
    EXPECT_EQ(body["addressId"], 501);
    // Without a chosen coupon the key is left out altogether rather than sent as 0.
    EXPECT_FALSE(body.contains("couponId"));
    EXPECT_EQ(order->recieverName, "张爸爸");
    EXPECT_EQ(order->recieverAddress, "浙江省杭州市西湖区文三路90号");
    EXPECT_EQ(order->orderId, 9301);
    EXPECT_TRUE(order->uploadComplete);
    const auto charges = madeOf("ChargeViewController");
    EXPECT_EQ(charges[0]->args.values["orderType"], 3);
    EXPECT_EQ(charges[0]->args.record<VLTimeAlbumOrder>(), order);
    EXPECT_FALSE(screen->progressBackView()->superview());
    // The composed pages are kept at this point, since the order is made but still unpaid.
    EXPECT_EQ(cleared, 0);

    // Back from payment, a second confirm opens the payment of that order: no new order, no upload.
    navigation->popViewController(false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 1u);
    ASSERT_EQ(madeOf("ChargeViewController").size(), 2u);
    EXPECT_EQ(madeOf("ChargeViewController")[1]->args.record<VLTimeAlbumOrder>(), order);
    EXPECT_EQ(putNames().size(), 21u);
}

// Once its order is made, a confirmation pays that order while it shows what the order was made
// from, a fresh confirmation of the same album included; one more copy makes an order of its own,
// which is then the one paid.
TEST_F(CheckOrderTimeAlbumTest, AConfirmationThatChangedMakesItsOwnOrder)
{
    const std::string create = "app/creditMall/timeOrderCreate";
    answerCreation(9301);
    auto order = albumOrder(39.9, 0);
    auto first = openAlbum(order);
    ASSERT_TRUE(fingerTap(*first->checkButton));
    ASSERT_TRUE(waitFor([&] { return madeOf("ChargeViewController").size() == 1; }));
    EXPECT_EQ(order->orderId, 9301);
    // Drops the first confirmation, so that the next one is a new screen and can know of the made
    // order only through the shared order object.
    navigation->popToRootViewController(false);
    env.runUntilIdle();

    auto again = openAlbum(order);
    ASSERT_TRUE(fingerTap(*again->checkButton));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", create), 1u) << "the same address, count and coupon: the order made is paid";
    ASSERT_EQ(madeOf("ChargeViewController").size(), 2u);
    navigation->popToViewController(again, false);
    env.runUntilIdle();

    // A different number for the second creation tells a new order from a reuse of 9301.
    answerCreation(9302);
    ASSERT_TRUE(fingerTap(*again->plusButton));
    ASSERT_TRUE(fingerTap(*again->checkButton));
    ASSERT_TRUE(waitFor([&] { return madeOf("ChargeViewController").size() == 3; }));
    ASSERT_EQ(countOf("POST", create), 2u);
    EXPECT_EQ(bodiesTo(create).at(1)["num"], 2);
    EXPECT_EQ(order->orderId, 9302);
    // Returns to the confirmation with the raised count still in it; since 9302 was made from that
    // count, the next tap adds a fourth payment screen but no third creation.
    navigation->popToViewController(again, false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*again->checkButton));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", create), 2u);
    EXPECT_EQ(madeOf("ChargeViewController").size(), 4u);
}

TEST_F(CheckOrderTimeAlbumTest, CancelShowsAfterOneHundredEightySeconds)
{
    scriptStorage([](int put) {
        Answer answer = Answer::text("", "text/plain", 200);
        // The third page gets no answer until the stalls are released, which holds the upload at a
        // known point.
        answer.stall = put == 3;
        return answer;
    });
    auto screen = openAlbum(albumOrder(39.9, 21));
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitForRequests("PUT", "oss", 3));
    env.runUntilIdle();
    ASSERT_TRUE(screen->progressBackView()->superview());
    // Two pages are through while the third hangs: 58 + 2 * 2 = 62.
    EXPECT_EQ(screen->progressPercentLabel()->text(), "62%    ");
    // The full bar is the screen width less 160, and its filled part follows the same 62 % as the
    // label.
    const double bar = Screen::main().size().width - 160;
    EXPECT_NEAR(screen->progressView()->frame().width(), bar * 0.62, 0.01);
    // Checks both sides of the limit: still hidden after 179 seconds, visible one second later.
    env.advanceBy(seconds(179));
    env.runUntilIdle();
    EXPECT_TRUE(screen->cancelButton()->isHidden());
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    ASSERT_FALSE(screen->cancelButton()->isHidden());
    ASSERT_TRUE(fingerTap(*screen->cancelButton()));
    EXPECT_FALSE(screen->progressBackView()->superview());
    // The late answer arrives after the cancel and must not carry the upload on to the creation of
    // an order.
    server.releaseStalls();
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 0u);
    // Three pages had been requested before the cancel; one more is tolerated, but not the rest of
    // the 21.
    EXPECT_LE(countOf("PUT", "oss"), 4u);
}

TEST_F(CheckOrderTimeAlbumTest, RefusedPageToastsAndTheNextConfirmStartsAgain)
{
    // Shared with the storage script, so the test can turn the refusal off between the two
    // confirmations without scripting the answers anew.
    auto refused = std::make_shared<bool>(true);
    scriptStorage([refused](int put) {
        if (put == 7 && *refused)
            return Answer::text("", "text/plain", 403);
        return Answer::text("", "text/plain", 200);
    });
    answerCreation();
    auto screen = openAlbum(albumOrder(39.9, 21));
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return toasted("订单提交失败，请稍后重试"); }));
    env.runUntilIdle();
    EXPECT_FALSE(screen->progressBackView()->superview());
    EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 0u);
    const std::size_t before = putNames().size();
    // The pages go one at a time, and the refusal of the seventh stops the run before an eighth is
    // sent.
    EXPECT_EQ(before, 7u);

    *refused = false;
    // Moves the clock from 08:07:30 to 08:08:30, so the second run's names differ from the first
    // run's in their minute.
    env.clock().advance(seconds(60));
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/timeOrderCreate", 1));
    env.runUntilIdle();
    const auto names = putNames();
    // The six accepted pages are not reused: 7 requests from the first run plus a full 21 make 28,
    // beginning at page 001 again.
    ASSERT_EQ(names.size(), before + 21);
    EXPECT_EQ(names[before], "/timeAlbum/13800000001-202603050808-001.jpg");
    EXPECT_EQ(names.back(), "/timeAlbum/13800000001-202603050808-021.jpg");
}

TEST_F(CheckOrderTimeAlbumTest, AlbumWithoutTemplateCreatesTheOrderWithoutUpload)
{
    scriptStorage();
    answerCreation();
    answerCoupons(Json::array({ coupon(91, 5, 30) }));
    auto screen = openAlbum(albumOrder(39.9, 0));
    // The coupon is chosen by its id, so its list has to be there first.
    ASSERT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
    env.runUntilIdle();
    screen->UseDiscountPassValue(91);
    // The count is raised after the coupon was chosen, and the discount still applies once to the
    // total: 2 * 39.9 - 5 = 74.80, sent below as 7480 fen.
    ASSERT_TRUE(fingerTap(*screen->plusButton));
    EXPECT_EQ(screen->orderScore->text(), "74.80元");
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/timeOrderCreate", 1));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "member.do?ossUrl"), 0u);
    EXPECT_EQ(countOf("PUT", "oss"), 0u);
    const Json body = bodiesTo("app/creditMall/timeOrderCreate").at(0);
    EXPECT_EQ(body["modelId"], 0);
    EXPECT_EQ(body["modelName"], "");
    // With no composed pages to name, the album's own photo addresses go in their place.
    EXPECT_EQ(body["compoundPhotoUrl"], "http://img.example/p1.jpg,http://img.example/p2.jpg");
    EXPECT_EQ(body["num"], 2);
    EXPECT_EQ(body["amount"], 7480);
    EXPECT_EQ(body["couponId"], 91);
}

// A coupon worth more than the order: the amount stops at 0 and the order takes the free way.
TEST_F(CheckOrderTimeAlbumTest, CouponCoveringTheOrderEndsOnTheResultPage)
{
    answerCreation();
    answerCoupons(Json::array({ coupon(92, 50, 30) }));
    auto order = albumOrder(39.9, 0);
    auto screen = openAlbum(order);
    ASSERT_TRUE(waitFor([&] { return screen->coupons().hasList(); }));
    env.runUntilIdle();
    // 39.9 - 50 would be -10.1, which is shown and sent as 0.
    screen->UseDiscountPassValue(92);
    EXPECT_EQ(screen->orderScore->text(), "0.00元");
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(bodiesTo("app/creditMall/timeOrderCreate").at(0)["amount"], 0);
    EXPECT_EQ(order->orderAmount, 0.0);
    const auto results = madeOf("ExchangeResultViewController");
    EXPECT_EQ(results[0]->args.values["resultCode"], 4);
    EXPECT_EQ(results[0]->args.values["resultInfo"], OrdersText::local("kVorloViewTextPaySuccess"));
    EXPECT_EQ(results[0]->args.record<VLTimeAlbumOrder>(), order);
    // No payment screen follows on this way, so the composed photos are cleared here already.
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(madeOf("ChargeViewController").empty());
}

TEST_F(CheckOrderTimeAlbumTest, DoubleTapWhileTheCreationIsUnderWayMakesOneOrder)
{
    Answer created = Answer::envelope({ { "result", 0 }, { "resultInfo", 9302 } });
    // Keeps the creation unanswered, so that the second tap falls between the request and its
    // reply.
    created.stall = true;
    server.answer("POST", "app/creditMall/timeOrderCreate", created);
    auto screen = openAlbum(albumOrder(39.9, 0));
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/timeOrderCreate", 1));
    tapWhereItShows(*screen->checkButton);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !madeOf("ChargeViewController").empty(); }));
    // Lets a second creation or payment screen appear, if the extra tap had caused one, before
    // they are counted.
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 1u);
    EXPECT_EQ(madeOf("ChargeViewController").size(), 1u);
    // Back from the payment and confirm again: the order made is paid, not made again.
    navigation->popToViewController(screen, false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 1u);
    EXPECT_EQ(madeOf("ChargeViewController").size(), 2u);
}

// A count typed and confirmed at once (the tap goes to the button, the field still edits): the
// copies and the amount sent are of that count.
TEST_F(CheckOrderTimeAlbumTest, ATypedCountIsTheCountOfTheAmount)
{
    answerCreation();
    auto screen = openAlbum(albumOrder(39.9, 0));
    // Emptied first, because typed text would otherwise join the count already in the field.
    screen->amountTextField->setText("");
    typeText(*screen->amountTextField, "5");
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitForRequests("POST", "app/creditMall/timeOrderCreate", 1));
    env.runUntilIdle();
    const Json body = bodiesTo("app/creditMall/timeOrderCreate").at(0);
    EXPECT_EQ(body["num"], 5);
    // 5 * 39.9 = 199.50 yuan, hence 19950 fen; a count read before the edit was taken over would
    // send the old amount.
    EXPECT_EQ(body["amount"], 19950);
    EXPECT_EQ(screen->orderScore->text(), "199.50元");
}

TEST_F(CheckOrderTimeAlbumTest, RefusedCreationToastsItsReasonAndKeepsThePages)
{
    scriptStorage();
    // A result other than 0 comes with its own reason, and that text is shown in place of the
    // general failure message a refused page gives.
    server.answer("POST", "app/creditMall/timeOrderCreate", Answer::envelope({ { "result", 1 }, { "failInfo", "库存不足" } }));
    auto order = albumOrder(39.9, 21);
    auto screen = openAlbum(order);
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return toasted("库存不足"); }));
    env.runUntilIdle();
    // The pages are stored although the order was refused, and the mark lets the next confirm go
    // straight to the creation.
    EXPECT_TRUE(order->uploadComplete);
    answerCreation();
    ASSERT_TRUE(fingerTap(*screen->checkButton));
    ASSERT_TRUE(waitFor([&] { return !madeOf("ChargeViewController").empty(); }));
    env.runUntilIdle();
    // Still 21 and not 42 after two confirmations: the second one sent no page again.
    EXPECT_EQ(putNames().size(), 21u);
}

}
}
