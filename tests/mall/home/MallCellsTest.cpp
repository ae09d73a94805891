/*
 * Fills the mall's table and grid cells from sample records and checks the text, colours, frames
 * and badges they end up with. The activity cell is built through a helper that hands it one
 * record, while the exchange item is one object refilled case after case, so leftovers from an
 * earlier record would show. Most of these tests stand on the mall fixture; the frame and
 * strike-line tests make their own screen environment, because they need other widths or a single
 * label. Nothing here goes through the mall controller.
 */
#include "tests/mall/home/MallScreenFixture.h"

#include "mall/product/GiftInfo.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

class MallCells : public MallScreenFixture { };

// A new cell for each call, so no state passes from one record to the next. The last argument of
// setData is false: the winner line is set in place, without its step animation.
std::shared_ptr<VLMallActivityProductCell> filled(const Json& row)
{
    auto cell = VLMallActivityProductCell::initWithReuseIndentifier(VLMallActivityProductCell::kReuseIdentifier);
    cell->setData(row, IndexPath::forRow(0, 0), false);
    return cell;
}

bool struck(const AttributedString& text, std::size_t at) { return text.attributesAt(at).strikethrough; }

}

TEST_F(MallCells, NamesAreCutAfterTwentyCharacters)
{
    // The limit is counted in characters, not bytes: twenty Chinese characters stay whole, and the
    // twenty-first is replaced by three dots.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        { "一二三四五六七八九十一二三四五六七八九十", "一二三四五六七八九十一二三四五六七八九十" },
        { "一二三四五六七八九十一二三四五六七八九十多", "一二三四五六七八九十一二三四五六七八九十..." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(filled(lotteryRow(1, { { "name", c.name } }))->productName->text(), c.shown) << c.name;
}

TEST_F(MallCells, LotteryPriceLineStrikesTheReferenceScoreAndReddensTheCount)
{
    auto cell = filled(lotteryRow(1));
    // The reference stays valid because `cell` holds the label until the end of the test.
    const AttributedString& line = *cell->productPrice->attributedText();
    EXPECT_EQ(line.string(), "100  300  已抽中2个");
    EXPECT_EQ(line.attributesAt(0).font->pointSize(), 22);
    EXPECT_FALSE(struck(line, 4));
    // In "100  300  已抽中2个" the reference score sits at 5 to 7. The strike also takes the first
    // space after it, at 8, and stops before the second, at 9.
    for (std::size_t at : { 5u, 6u, 7u, 8u })
        EXPECT_TRUE(struck(line, at)) << at;
    EXPECT_EQ(line.attributesAt(5).strikethroughColor, Color::whiteColor());
    EXPECT_FALSE(struck(line, 9));
    // The string has 15 characters, so length - 2 is the count "2" at 13 and length - 1 is the
    // white "个" at 14.
    EXPECT_EQ(line.attributesAt(line.length() - 2).foregroundColor, GiftInfo::kMallRed);
    EXPECT_EQ(line.attributesAt(line.length() - 1).foregroundColor, Color::whiteColor());
    // The join count is inum plus pnum of the sample row: 10 + 5 = 15.
    EXPECT_EQ(cell->leftTime->text(), "15次参与");

    // With nobody drawn yet the count text is left out altogether. The text is copied here because
    // the cell is a temporary that dies at the end of this statement; a reference into it would
    // dangle.
    const AttributedString none = *filled(lotteryRow(1, { { "convertNum", 0 } }))->productPrice->attributedText();
    EXPECT_EQ(none.string(), "100  300  ");
    for (std::size_t at = 0; at < none.length(); ++at)
        EXPECT_NE(none.attributesAt(at).foregroundColor, GiftInfo::kMallRed);
}

TEST_F(MallCells, RushItemsShowTheirCountdownAndSoldCountByState)
{
    // 3725 s is 1 h, 2 min and 5 s. While it counts down no sold count shows. At 0 the count is
    // originalNum + convertNum, 20 + 3 = 23; at -1 it is convertNum alone, 3.
    const struct {
        long long leftTime;
        std::string time;
        std::string price;
        const char* button;
    } cases[] = {
        { 3725, "01 : 02 : 05", "19.9  59  ", "rush-icon-2" },
        { 0, "", "19.9  59  已抢23个", "rush-icon-1" },
        { -1, "", "19.9  59  已抢3个", "rush-icon-1" },
    };
    for (const auto& c : cases) {
        auto cell = filled(rushRow(1, c.leftTime));
        EXPECT_EQ(cell->leftTime->text(), c.time) << c.leftTime;
        EXPECT_EQ(cell->productPrice->attributedText()->string(), c.price) << c.leftTime;
        EXPECT_EQ(cell->rushButton->currentBackgroundImage(), Image::imageNamed(c.button)) << c.leftTime;
        EXPECT_TRUE(cell->rushButton->isEnabled()) << c.leftTime;
        EXPECT_TRUE(cell->rushInfo->isHidden());
    }
    // canBuy 0 outweighs a running countdown: with 30 s left the button is off and the time stays
    // blank.
    auto closed = filled(rushRow(1, 30, { { "canBuy", 0 } }));
    EXPECT_FALSE(closed->rushButton->isEnabled());
    EXPECT_EQ(closed->leftTime->text(), "");
}

TEST_F(MallCells, WinnerNamesAreMasked)
{
    EXPECT_EQ(GiftInfo::maskedName("ab"), "a***b");
    EXPECT_EQ(GiftInfo::maskedName("x"), "x***");
    EXPECT_EQ(GiftInfo::maskedName("小雨妈妈"), "小***妈");
    // The cell shows the one name that currentlotteryNameIndex points at, so moving the ticker
    // means changing the index and filling the cell again.
    Json row = lotteryRow(1, { { "lotteryNames", { "ab", "x" } }, { "currentlotteryNameIndex", 0 } });
    auto cell = filled(row);
    EXPECT_FALSE(cell->rushInfo->isHidden());
    EXPECT_EQ(cell->rushInfo->attributedText()->string(), "a***b已抽中！");
    row["currentlotteryNameIndex"] = 1;
    cell->setData(row, IndexPath::forRow(0, 0), true);
    const AttributedString& ticker = *cell->rushInfo->attributedText();
    EXPECT_EQ(ticker.string(), "x***已抽中！");
    // "x***已抽中！" has 8 characters: the red begins at 4 with "已", and the last star of the name, at
    // 3, is not red.
    EXPECT_EQ(ticker.attributesAt(ticker.length() - 4).foregroundColor, GiftInfo::kMallRed);
    EXPECT_NE(ticker.attributesAt(ticker.length() - 5).foregroundColor, GiftInfo::kMallRed);
    // The step: up by 15 and out in 0.2 s, then back to its place from below in 0.2 s.
    const Rect home { 375 - 110, 198 - 50 - 25, 90, 22 };
    // The clock has not moved since setData, so frame and alpha already read as the end values of
    // the running step: 123 - 15 = 108, and 0.
    EXPECT_EQ(cell->rushInfo->frame().origin.y, home.origin.y - 15);
    EXPECT_EQ(cell->rushInfo->alpha(), 0);
    // After the first 0.2 s the way back has begun, and again its end values are what can be read.
    env.advanceBy(seconds(0.2));
    EXPECT_EQ(cell->rushInfo->frame(), home);
    EXPECT_EQ(cell->rushInfo->alpha(), 1);
}

TEST_F(MallCells, ExchangeGridPricesBadgesAndHeight)
{
    Json gifts = Json::array({ exchangeRow(1, 1), exchangeRow(2, 2, { { "partOfScore", 500 }, { "partOfpay", 9.9 } }), exchangeRow(3, 3),
        exchangeRow(4, 1, { { "is_exchange", 0 } }), exchangeRow(5, 1, { { "canBuy", 0 } }) });
    auto grid = VLMallExchangeProductCell::fromNib();
    // Two gifts share a line, so five need three lines of 215. An empty list and a null one both
    // take no height.
    EXPECT_EQ(grid->caculateCellHeightWithData(gifts), 3 * 215);
    EXPECT_EQ(grid->caculateCellHeightWithData(Json::array()), 0);
    EXPECT_EQ(grid->caculateCellHeightWithData(nullptr), 0);
    const struct {
        std::size_t item;
        std::string price1;
        std::string price2;
        bool secondIcon;
        std::string badge;
    } cases[] = {
        { 0, "800", "", false, "有货" },
        { 1, "500＋9.9RMB", "", false, "有货" },
        { 2, "800", "300＋9.9RMB", true, "有货" },
        { 3, "800", "", false, "兑完" },
        { 4, "800", "", false, "兑完" },
    };
    // One item is filled with all five records in turn, so fill must also undo: the fourth has to
    // clear the second price and hide the second icon that the third brought.
    auto item = VLMallExchangeCell::fromNib();
    for (const auto& c : cases) {
        item->fill(gifts[c.item]);
        EXPECT_EQ(item->productPrice1->text(), c.price1) << c.item;
        EXPECT_EQ(item->productPrice2->text(), c.price2) << c.item;
        EXPECT_EQ(item->goldIcon2->isHidden(), !c.secondIcon) << c.item;
        EXPECT_EQ(item->state->text(), c.badge) << c.item;
        EXPECT_EQ(item->state->layer()->borderColor(), c.badge == "有货" ? GiftInfo::kMallRed : Color::rgb(170, 170, 170)) << c.item;
    }
}

TEST(MallCellFrames, FollowTheScreenWidth)
{
    const struct {
        double width;
        Size picture;
        Size tips;
        double item;
        std::string nib;
    } cases[] = {
        { 320, { 300, 180 }, { 220, 78 }, 200, "VLMallExchangeCell" },
        { 375, { 355, 198 }, { 275, 90 }, 215, "VLMallExchangeCell_6" },
        { 414, { 394, 220 }, { 314, 90 }, 225, "VLMallExchangeCell_6p" },
    };
    for (const auto& c : cases) {
        // The environment has to exist before the cell, whose frames come from the screen width:
        // the picture is 20 narrower than the screen and the tips layer 100 narrower, for example
        // 300 and 220 at 320.
        ScreenEnvironment env({ c.width, 600 });
        auto cell = VLMallActivityProductCell::initWithReuseIndentifier("x");
        EXPECT_EQ(cell->productImage->frame().size, c.picture) << c.width;
        EXPECT_EQ(cell->tagTipsLayer->frame().size, c.tips) << c.width;
        EXPECT_EQ(cell->bottomInfoView->frame().origin.y, c.picture.height - 50) << c.width;
        EXPECT_EQ(VLMallExchangeCell::itemHeight(c.width), c.item);
        EXPECT_EQ(VLMallExchangeCell::nibName(c.width), c.nib);
    }
}

// The strike line is drawn: the struck run has white pixels across its middle that the plain run has not.
TEST(StrikeThrough, IsDrawnAcrossTheRun)
{
    ScreenEnvironment env;
    auto draw = [](bool strike) {
        auto label = std::make_shared<Label>(Rect { 0, 0, 120, 40 });
        label->setBackgroundColor(Color::black());
        // Black text on a black ground leaves the strike line as the sole possible source of
        // bright pixels, so the plain run must count exactly 0.
        TextAttributes attributes = TextAttributes::withFont(Font::systemFont(20));
        attributes.foregroundColor = Color::black();
        AttributedString text("一二三", attributes);
        if (strike)
            text.addStrikethrough({ 0, 3 }, Color::whiteColor());
        label->setAttributedText(text);
        return Image::withSurface(ViewRenderer::render(*label, 2), 2);
    };
    auto countWhite = [](const std::shared_ptr<Image>& image) {
        int white = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                if (image->pixelAt(x, y).r > 128)
                    ++white;
        return white;
    };
    EXPECT_EQ(countWhite(draw(false)), 0);
    EXPECT_GT(countWhite(draw(true)), 20);
}
