// The coupon records, the use-type test, and the hall's ticket and bar as their records fill them.
#include "mall/coupons/CouponProductType.h"
#include "mall/coupons/CouponRecords.h"
#include "mall/coupons/CouponRoomCell.h"
#include "mall/coupons/CustomSlider.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <gtest/gtest.h>

using namespace vorlo;

// Checks how coupon records turn into what the hall shows, without a server or navigation. Use
// types are wrapped in commas so that a type is found only as a whole list member, and the records
// hold JSON values that are converted when read. The later tests feed such records to a ticket
// cell, or a rate straight to its bar, and compare texts, pictures, colours and frames. Those
// tests share a fixture that supplies the screen environment the views are built in.
TEST(CouponUseType, WrappedListsFindEachMemberAndNothingInsideAnother)
{
    struct Case {
        const char* name;
        Json item;
        std::vector<int> appliesTo;
    };
    // The list may come as text or as a number. Between commas 13 reads ",13,", which holds
    // neither ",1," nor ",3,", so it applies to no type. Empty, missing and null values apply to
    // none either.
    const Case cases[] = {
        { "text 1,3", { { "useType", "1,3" } }, { 1, 3 } },
        { "text 4", { { "useType", "4" } }, { 4 } },
        { "number 4", { { "useType", 4 } }, { 4 } },
        { "number 13", { { "useType", 13 } }, {} },
        { "empty text", { { "useType", "" } }, {} },
        { "missing", Json::object(), {} },
        { "null", { { "useType", nullptr } }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wrapped = CouponUseType::wrap(json::member(c.item, "useType"));
        // Tries all four types in each case, so a match too many fails just as a missing one does.
        for (int type = 1; type <= 4; ++type)
            EXPECT_EQ(CouponUseType::appliesTo(wrapped, type), std::count(c.appliesTo.begin(), c.appliesTo.end(), type) == 1) << type;
    }
    EXPECT_TRUE(CouponUseType::appliesTo(",1,3,", CouponProductType::TimeAlbum));
    EXPECT_FALSE(CouponUseType::appliesTo(",1,3,", CouponProductType::ScoreMall));
}

TEST(CouponRecords, ValuesAreKeptAsReceivedAndFaceValuesShowWholeYuan)
{
    const Json item { { "beginTime", "2026.03.01" }, { "endTime", 20261231 }, { "couponName", "时光相册券" }, { "couponPrice", "12.5" },
        { "couponPhoto", "pictures/c.png" }, { "couponType", 1 }, { "useType", "1,3" }, { "isOverOrUsed", "0" }, { "extra", true } };
    const MyCouponModel mine = MyCouponModel::modelWithDic(item);
    EXPECT_EQ(json::text(mine.beginTime), "2026.03.01");
    EXPECT_EQ(json::text(mine.endTime), "20261231");
    EXPECT_EQ(couponWholeYuan(mine.couponPrice), "12");
    // The record keeps the list as sent. The commas are added by CouponUseType::wrap, not here.
    EXPECT_EQ(mine.type, "1,3");
    EXPECT_EQ(mine.overUsed, "0");
    EXPECT_EQ(mine.couponType, 1);

    const VLCanUsedCoupon offered = VLCanUsedCoupon::modelWithDic(
        { { "id", "31" }, { "price", 0 }, { "couponName", "满减券" }, { "description", "时光相册" }, { "beginTime", "3月1日" }, { "useCondition", 50 } });
    EXPECT_EQ(json::intValue(offered.couponId), 31);
    EXPECT_EQ(couponWholeYuan(offered.price), "0");
    EXPECT_EQ(json::text(offered.content), "时光相册");
    EXPECT_EQ(json::text(offered.beginTime), "3月1日");
    // A key the server left out reads as null, so it can still be told from an empty text.
    EXPECT_TRUE(json::isNull(offered.endTime));
    EXPECT_FALSE(offered.isSelected);

    // Input that is not an object gives a record whose texts read "" and whose amount reads "0",
    // with no exception.
    const MyCouponModel empty = MyCouponModel::modelWithDic("not a dictionary");
    EXPECT_EQ(json::text(empty.couponName), "");
    EXPECT_EQ(couponWholeYuan(empty.couponPrice), "0");
}

namespace {

class CouponRoomTicket : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own environment, alive
    // for as long as its views.
    test::ScreenEnvironment env;

    static std::string picture(const ImageView& view) { return view.image() ? ImageResources::nameOf(*view.image()) : std::string(); }
};

}

TEST_F(CouponRoomTicket, ClaimStatesFollowTheRateAndTheLimit)
{
    struct Case {
        const char* name;
        Json item;
        const char* background;
        const char* button;
        bool enabled;
        const char* badge; // "" hidden
    };
    // The rate is judged before the limit: the first case has 1 of 1 taken yet reads "已领完" because
    // its rate is 100. The badge shows what is left to claim, 3 - 1 = 2, but a limit of 1 shows
    // none. Counts and rates may be text or numbers.
    const Case cases[] = {
        { "all taken, even at the limit", { { "rate", 100 }, { "alreadyNum", 1 }, { "limitNum", 1 }, { "relateProduct", "3" } }, "coupon_gray.png", "已领完", false, "" },
        { "claimed to the limit", { { "rate", "40" }, { "alreadyNum", 2 }, { "limitNum", "2" }, { "relateProduct", "3" } }, "CouponRoom_purple.png", "已领取", false, "" },
        { "limit 1, not claimed", { { "rate", 10 }, { "alreadyNum", 0 }, { "limitNum", 1 }, { "relateProduct", "1,3" } }, "couponRoom_blue.png", "立即领取", true, "" },
        { "limit 3, one taken", { { "rate", 10 }, { "alreadyNum", 1 }, { "limitNum", 3 }, { "relateProduct", 4 } }, "CouponRoom_purple.png", "立即领取", true, "2" },
    };
    // One cell serves all cases, as a reused row would, so setModel has to undo what the case
    // before it set, such as a disabled button.
    auto cell = CouponRoomCell::fromNib();
    ASSERT_TRUE(cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->setModel(CouponRoomModel::modelWithDic(c.item));
        EXPECT_EQ(picture(*cell->backImage), c.background);
        EXPECT_EQ(cell->fatchButton->currentTitle(), c.button);
        EXPECT_EQ(cell->fatchButton->isEnabled(), c.enabled);
        EXPECT_EQ(cell->fatchButton->currentTitleColor(), c.enabled ? Color::black() : Color::rgb(135, 135, 135));
        EXPECT_EQ(cell->redLabel->isHidden(), std::string(c.badge).empty());
        if (!cell->redLabel->isHidden()) {
            EXPECT_EQ(cell->redLabel->text(), c.badge);
        }
    }
}

TEST_F(CouponRoomTicket, TheRowShowsItsRecordAndTheBarItsRate)
{
    auto cell = CouponRoomCell::fromNib();
    cell->setModel(CouponRoomModel::modelWithDic({ { "use_describe", "满100减12" }, { "couponPrice", 12.9 }, { "beginTime", "2026-03-01" },
        { "endTime", "2026-06-30" }, { "couponName", "全场通用" }, { "rate", 37 }, { "limitNum", 2 }, { "alreadyNum", 0 } }));
    EXPECT_EQ(cell->titleLabel->text(), "满100减12");
    // 12.9 shows as 12: the fraction is cut off, not rounded.
    EXPECT_EQ(cell->moneyNumber->text(), "12");
    EXPECT_EQ(cell->effectiveLB->text(), "有效期2026-03-01至2026-06-30");
    EXPECT_EQ(cell->shoppingLB->text(), "全场通用");
    EXPECT_EQ(cell->value(), 37);
    // These frames depend on the screen width. The 320-point test below expects a narrower button
    // and bar.
    EXPECT_EQ(cell->fatchButton->frame(), (Rect { 326, 40, 35, 145 }));
    EXPECT_EQ(cell->slider->frame(), (Rect { 210, 10, 155, 20 }));
    EXPECT_EQ(cell->slider->ValueLabel()->text(), "已领取37%");
    EXPECT_DOUBLE_EQ(cell->logoImage->layer()->borderWidth(), 2);
}

TEST_F(CouponRoomTicket, TheBarAtZeroPartAndFull)
{
    struct Case {
        int rate;
        const char* text;
        double fill;
        Color border;
    };
    const Color red = Color::rgb(248, 158, 158);
    const Color grey = Color::rgb(163, 163, 163);
    // The bar is 100 points wide, so the rate equals the fill's width. From 100 on the colour
    // turns grey. At 130 neither text nor fill is capped, and clipping to bounds hides the 30
    // points that stick out.
    const Case cases[] = { { 0, "已领取0%", 0, red }, { 37, "已领取37%", 37, red }, { 100, "已领取100%", 100, grey }, { 130, "已领取130%", 130, grey } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto slider = std::make_shared<CustomSlider>(Rect { 0, 0, 100, 20 });
        slider->setLeftFrame(c.rate);
        EXPECT_EQ(slider->ValueLabel()->text(), c.text);
        EXPECT_DOUBLE_EQ(slider->leftView()->frame().width(), c.fill);
        EXPECT_EQ(slider->layer()->borderColor(), c.border);
        EXPECT_TRUE(slider->clipsToBounds());
        EXPECT_DOUBLE_EQ(slider->layer()->cornerRadius(), 10);
        if (c.rate > 0) {
            EXPECT_EQ(slider->leftView()->backgroundColor(), c.border);
        }
    }
}

TEST_F(CouponRoomTicket, ALongDescriptionIsCutOnlyOnNarrowScreens)
{
    const std::string longText = "满一百元减十二元限时光相册使用哦";   // 16 units
    // At width 320 a text of more than 13 units keeps its first 13 and gains "...". The text below
    // with exactly 13 stays whole.
    EXPECT_EQ(CouponRoomCell::titleText(longText, 320), "满一百元减十二元限时光相册...");
    EXPECT_EQ(CouponRoomCell::titleText(longText, 375), longText);
    EXPECT_EQ(CouponRoomCell::titleText("十三个字的优惠券描述文字呀", 320), "十三个字的优惠券描述文字呀");
    // The cut keeps a surrogate pair whole.
    EXPECT_EQ(CouponRoomCell::titleText("满一百元减十二元限时光相\xF0\x9F\x8E\x81使用", 320), "满一百元减十二元限时光相...");

    // Set before the cell is built and filled, so that its title and frames are worked out for the
    // narrow screen.
    Screen::main().setSize({ 320, 568 });
    auto narrow = CouponRoomCell::fromNib();
    narrow->setModel(CouponRoomModel::modelWithDic({ { "use_describe", longText } }));
    EXPECT_EQ(narrow->titleLabel->text(), "满一百元减十二元限时光相册...");
    EXPECT_EQ(narrow->fatchButton->frame(), (Rect { 276, 40, 31, 145 }));
    EXPECT_EQ(narrow->slider->frame(), (Rect { 205, 10, 103, 20 }));
}
