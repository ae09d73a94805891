// The gift section on its own: price and name texts, one gift behind the clear button, two or
// more on a turning wheel whose centre gift the labels follow, the collapse report and the toasts.
#include "tests/home/HomeSectionFixture.h"

#include "home/VLMainGiftView.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace vorlo;

namespace {

// Keeps the tapped gifts and counts the reports that make the page fold the section away.
struct GiftDelegate : VLMainGiftViewDelegate {
    void giftItemClickAction(const Json& gift) override { gifts.push_back(gift); }
    void giftViewDidLoadSubview() override { ++collapses; }
    std::vector<Json> gifts;
    int collapses { 0 };
};

// Starts from the price fields and adds the rest, so a test passes just the price it is about. The
// pictures go round in threes: id 3 gets gift3.jpg and id 4 gift1.jpg again.
Json gift(int id, const std::string& name, Json price = { { "converWay", 1 }, { "scoreNum", 800 } })
{
    Json made = price;
    made["id"] = id;
    made["productId"] = 60 + id;
    made["productName"] = name;
    made["photoUrl"] = "pictures/gift" + std::to_string((id - 1) % 3 + 1) + ".jpg";
    return made;
}

class GiftSection : public test::HomeSectionFixture {
protected:
    // The height follows the width: 375 points give 375 * 8 / 9 + 10, about 343.
    std::shared_ptr<VLMainGiftView> make(const Json& envelope)
    {
        answer("scoreExchange", envelope);
        const double w = Screen::main().size().width;
        auto section = VLMainGiftView::initWithFrame({ 0, 0, w, w * 8 / 9 + 10 });
        section->setDelegate(m_delegate);
        return section;
    }
    std::shared_ptr<GiftDelegate> m_delegate { std::make_shared<GiftDelegate>() };
};

}

// Both texts come from static functions of the gift alone, so this test needs neither a section
// nor the server.
TEST(GiftTexts, PricesFollowThePaymentWayAndLongNamesAreCut)
{
    struct Case {
        Json gift;
        std::string price;
    };
    // Way 1 shows scoreNum, and so does way 3 while scoreStock is 1. Way 3 with scoreStock 0, and
    // way 2, show partOfScore and partOfpay instead, without the points when they are 0. Money has
    // two decimals, and numbers sent as text or null are accepted: "8" gives 8.00, null 0.00.
    const Case prices[] = {
        { { { "converWay", 1 }, { "scoreNum", 800 } }, "800积分" },
        { { { "converWay", 3 }, { "scoreStock", 1 }, { "scoreNum", 500 }, { "partOfScore", 200 }, { "partOfpay", 9.9 } }, "500积分" },
        { { { "converWay", 3 }, { "scoreStock", 0 }, { "partOfScore", 0 }, { "partOfpay", 12.5 } }, "12.50RMB" },
        { { { "converWay", 3 }, { "scoreStock", 0 }, { "partOfScore", 300 }, { "partOfpay", 12.5 } }, "300积分+12.50RMB" },
        { { { "converWay", 2 }, { "scoreNum", 900 }, { "partOfScore", 0 }, { "partOfpay", "8" } }, "8.00RMB" },
        { { { "converWay", 2 }, { "partOfScore", "150" }, { "partOfpay", nullptr } }, "150积分+0.00RMB" },
    };
    for (const Case& c : prices)
        EXPECT_EQ(VLMainGiftView::priceText(c.gift), c.price) << c.gift.dump();

    // Ten characters stay whole; the eleventh brings the cut to ten and three dots, for Chinese
    // and Latin text alike.
    const std::pair<std::string, std::string> names[] = {
        { "彩色积木", "彩色积木" },
        { "经典绘本礼盒十册装套", "经典绘本礼盒十册装套" },
        { "经典绘本礼盒十册装套组", "经典绘本礼盒十册装套..." },
        { "abcdefghijk", "abcdefghij..." },
    };
    for (const auto& [name, shown] : names)
        EXPECT_EQ(VLMainGiftView::nameText({ { "productName", name } }), shown);
}

TEST_F(GiftSection, OneGiftStandsStillAndOpensThroughTheClearButton)
{
    auto section = make(ok(Json::array({ gift(1, "彩色积木") })));
    auto window = show(section);
    ASSERT_TRUE(settle());
    // The wheel takes no touches with one gift, so the tap has to reach the clear button.
    EXPECT_FALSE(section->carousel()->isUserInteractionEnabled());
    EXPECT_EQ(section->priceLabel()->text(), "800积分");
    EXPECT_EQ(section->nameLabel()->text(), "彩色积木");
    ASSERT_TRUE(section->layerButton());
    const Rect button = section->layerButton()->frame();
    // Tapped through the window at the button's centre, so the button must also be the view that
    // receives the touch there.
    window->tapAt({ button.midX(), button.midY() });
    ASSERT_EQ(m_delegate->gifts.size(), 1u);
    EXPECT_EQ(m_delegate->gifts[0]["id"], 1);
    EXPECT_EQ(m_delegate->gifts[0]["productId"], 61);
    draw(window, "gift-one");

    // A later answer of two gifts takes the button away.
    section->readAnswer(ok(Json::array({ gift(1, "彩色积木"), gift(2, "绘本") })));
    // The button has to go, or it would go on taking the touches meant for the wheel.
    EXPECT_FALSE(section->layerButton());
    EXPECT_TRUE(section->carousel()->isUserInteractionEnabled());
}

TEST_F(GiftSection, SeveralGiftsStartOnTheSecondAndTheLabelsFollowTheWheel)
{
    auto section = make(ok(Json::array({ gift(1, "彩色积木"), gift(2, "经典绘本礼盒十册装套组",
        { { "converWay", 3 }, { "scoreStock", 0 }, { "partOfScore", 300 }, { "partOfpay", 12.5 } }), gift(3, "儿童水杯") })));
    auto window = show(section);
    ASSERT_TRUE(settle());
    // Index 1 is the second gift, and the labels must already match it before the wheel has moved.
    EXPECT_EQ(section->carousel()->currentItemIndex(), 1);
    EXPECT_EQ(section->priceLabel()->text(), "300积分+12.50RMB");
    EXPECT_EQ(section->nameLabel()->text(), "经典绘本礼盒十册装套...");
    EXPECT_FALSE(section->layerButton());
    draw(window, "gift-wheel");

    // Turning forwards past the last gift comes back to the first, and backwards again.
    const double step = VLMainGiftView::itemSpacing();
    // A negative distance turns forwards, and one itemSpacing() is one gift. From index 1 the
    // drags lead to 2, round to 0, and back to 2.
    section->carousel()->dragBy(-step);
    EXPECT_EQ(section->nameLabel()->text(), "儿童水杯");
    section->carousel()->dragBy(-step);
    EXPECT_EQ(section->nameLabel()->text(), "彩色积木");
    section->carousel()->dragBy(step);
    EXPECT_EQ(section->nameLabel()->text(), "儿童水杯");
    ASSERT_TRUE(settle());
    // The background shows the centre gift's picture too, and gift 3 uses gift3.jpg. It is checked
    // after settle() so that a pending change of picture is finished.
    EXPECT_EQ(section->backgroundImage()->imageUrl(), m_server.baseUrl() + "pictures/gift3.jpg");

    // A tap on the centre picture hands a copy of that gift over.
    auto centre = section->carousel()->currentItemView();
    // The centre of the picture is converted to window coordinates; the gift handed over must be
    // the third, where the drags ended.
    window->tapAt(centre->convertPoint({ centre->bounds().size.width / 2, centre->bounds().size.height / 2 }, nullptr));
    ASSERT_EQ(m_delegate->gifts.size(), 1u);
    EXPECT_EQ(m_delegate->gifts[0]["id"], 3);
}

TEST_F(GiftSection, OnlyASuccessfulEmptyAnswerCollapsesTheSection)
{
    struct Case {
        const char* what;
        Json envelope;
        int collapses;
        std::vector<std::string> toasts;
    };
    // A missing resultInfo counts as an empty list and collapses the section without a toast. A
    // refusal toasts its failInfo and leaves the section in place, though it has no gifts to show.
    const Case cases[] = {
        { "empty", ok(Json::array()), 1, {} },
        { "missing", { { "result", 0 } }, 1, {} },
        { "refused", { { "result", 2 }, { "failInfo", "兑换已结束" } }, 0, { "兑换已结束" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.toasts.clear();
        // A new recorder, so the collapses of earlier cases are not counted.
        m_delegate = std::make_shared<GiftDelegate>();
        auto section = make(c.envelope);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_delegate->collapses, c.collapses);
        EXPECT_EQ(env.toasts, c.toasts);
        EXPECT_EQ(section->carousel()->numberOfItems(), 0);
        EXPECT_EQ(section->priceLabel()->text(), "");
    }
    env.toasts.clear();
    m_server.clearScripts();
    // Made without make(), which would script an answer and hide the transport failure.
    auto section = VLMainGiftView::initWithFrame({ 0, 0, 375, 343 });
    section->setDelegate(m_delegate);
    ASSERT_TRUE(settle());
    EXPECT_EQ(env.toasts, std::vector<std::string> { "数据获取失败，请检查网络连接" });
}

TEST_F(GiftSection, TheWheelTakesItsSizesFromTheScreenWidth)
{
    struct Case {
        Size screen;
        Rect centre;
        double spacing;
    };
    // The sizes change in steps: 413 points still use those of 375, and 414 is the first width
    // with the larger ones.
    for (const Case& c : { Case { { 320, 568 }, { 68, 50, 170, 210 }, 290 }, Case { { 375, 667 }, { 70, 80, 200, 246 }, 340 },
             Case { { 413, 736 }, { 70, 80, 200, 246 }, 340 }, Case { { 414, 736 }, { 70, 80, 220, 272 }, 380 } }) {
        // Both functions read the screen when called, so its size must be set first.
        Screen::main().setSize(c.screen);
        EXPECT_EQ(VLMainGiftView::centerFrame(), c.centre) << c.screen.width;
        EXPECT_DOUBLE_EQ(VLMainGiftView::itemSpacing(), c.spacing) << c.screen.width;
    }
}
