// My custom services against the fake school server: the enabled products in the server's order,
// the row heights by screen width, the buy buttons and the service records.
#include "tests/orders/OrdersFixture.h"

#include "orders/myservice/MyServiceViewController.h"
#include "orders/myservice/ServiceProductCell.h"
#include "orders/records/ProductRecordViewController.h"
#include "orders/services/ServiceDetailViewController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {

// Opens the custom services screen on a scripted list of enabled products and compares what it
// shows and opens with that list. The helper open sets the answer, pushes the screen and returns
// once its one index request is finished, so the tests can read rows and tap buttons at once. A
// test that opens the screen repeatedly has to clear the recorded requests in between, because the
// helper waits for a count of exactly one.
class MyServiceTest : public OrdersFixture {
protected:
    MyServiceTest()
    {
        show(std::make_shared<ViewController>());
        // The album screen is recorded with its arguments for madeOf; the other targets are
        // checked as the top screen of the navigation.
        recordScreen("AlbumProductViewController");
    }
    std::shared_ptr<MyServiceViewController> open(const Json& enabled)
    {
        server.answer("POST", "app/customServer/index", Answer::envelope({ { "result", 0 }, { "resultInfo", enabled } }));
        auto screen = std::make_shared<MyServiceViewController>();
        navigation->pushViewController(screen, false);
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(waitFor([&] { return countOf("POST", "app/customServer/index") == 1 && !screen->isThreadRunning(); }));
        env.runUntilIdle();
        return screen;
    }
    std::vector<long long> shownIds(const MyServiceViewController& screen)
    {
        std::vector<long long> ids;
        for (const Json& product : screen.serviceProducts())
            ids.push_back(json::integerValue(product, "id"));
        return ids;
    }
};

TEST_F(MyServiceTest, TheServerOrderDecidesTheRows)
{
    // The order is kept as sent, an id without a known product such as 42 gives no row, the text
    // "1" reads as the number 1, and a repeated id keeps both its rows.
    const std::pair<Json, std::vector<long long>> cases[] = {
        { Json::array({ { { "id", 6 } }, { { "id", 1 } } }), { 6, 1 } },
        { Json::array({ { { "id", 42 } } }), {} },
        { Json::array(), {} },
        { Json::array({ { { "id", "1" } }, { { "id", 1 } } }), { 1, 1 } },
    };
    for (const auto& [enabled, ids] : cases) {
        auto screen = open(enabled);
        EXPECT_EQ(shownIds(*screen), ids) << enabled.dump();
        EXPECT_EQ(screen->recordTable()->numberOfRowsInSection(0), static_cast<int>(ids.size()));
        navigation->popViewController(false);
        server.clearRequests();
    }
}

TEST_F(MyServiceTest, TheFormGoesInQueryAndBody)
{
    open(Json::array({ { { "id", 1 } } }));
    auto request = server.requestsTo("POST", "app/customServer/index").at(0);
    for (const char* key : { "imei", "account", "userType", "userId", "schoolId" }) {
        // A field must be in both places: imei, for example, as a query value and as "imei=" in
        // the body.
        EXPECT_TRUE(request.queryValue(key).has_value()) << key;
        EXPECT_NE(request.body.find(std::string(key) + "="), std::string::npos) << key;
    }
    EXPECT_EQ(request.queryValue("account").value_or(""), "13800000001");
}

TEST_F(MyServiceTest, BuyButtonsOpenTheProductsPackageScreens)
{
    auto screen = open(Json::array({ { { "id", 6 } }, { { "id", 1 } } }));
    // The rows need their layout before their heights and cells are asked for.
    screen->recordTable()->layoutIfNeeded();
    EXPECT_EQ(screen->recordTable()->rectForRowAtIndexPath({ 0, 0 }).height(), 240);
    // Row 0 is product 6, the first one sent; its button opens the album screen, while that of
    // product 1 in row 1 opens the service detail.
    auto album = std::dynamic_pointer_cast<ServiceProductCell>(screen->recordTable()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(album);
    ASSERT_TRUE(fingerTap(*album->buyButton));
    auto made = madeOf("AlbumProductViewController");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->args.values["productId"], 6);
    EXPECT_EQ(made[0]->args.values["productName"], "定制相册");
    navigation->popViewController(false);
    auto video = std::dynamic_pointer_cast<ServiceProductCell>(screen->recordTable()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(video);
    ASSERT_TRUE(fingerTap(*video->buyButton));
    EXPECT_TRUE(top<ServiceDetailViewController>());
    navigation->popViewController(false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*screen->rightBtn()));
    EXPECT_TRUE(top<ProductRecordViewController>());
}

TEST_F(MyServiceTest, RowsAreLowerOnANarrowScreen)
{
    // Set before the screen is opened, so that its layout is made for this width.
    Screen::main().setSize({ 320, 568 });
    auto screen = open(Json::array({ { { "id", 1 } } }));
    EXPECT_EQ(screen->recordTable()->rowHeight(), 220);
    // The table takes the full width and 568 - 20 = 548 in height; the records button ends 10
    // short of the right edge, 250 + 60 = 310.
    EXPECT_EQ(screen->recordTable()->frame(), (Rect { 0, 0, 320, 548 }));
    EXPECT_EQ(screen->rightBtn()->frame(), (Rect { 250, 8, 60, 30 }));
}

}
}
