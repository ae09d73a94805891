/*
 * Draws small view trees into bitmaps and checks the resulting pixels instead of the views'
 * properties. The first test renders one mixed screen at scale 1, samples chosen points, then
 * sends the same tree through a PNG file at scale 2. The second counts the text lines visible in a
 * rendered label, then asks TextLayout directly which line was cut. Both create a UiEnvironment
 * before any view, so the UI singletons start from known values.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/text/TextLayout.h"

#include <cmath>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorlo;
using namespace vorlo::test;

namespace {

std::shared_ptr<View> coloured(const Rect& frame, const Color& color)
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

// A small screen: a white root with a red box, a half-transparent blue box over a hidden green one,
// a round black-bordered box, an image and a label.
std::shared_ptr<View> smallScreen()
{
    auto root = coloured({ 0, 0, 120, 80 }, Color::whiteColor());
    root->addSubview(coloured({ 10, 10, 30, 20 }, Color::rgb(255, 0, 0)));
    // Has the same frame as the faded box, so if it were drawn the sample there would be about (0,
    // 128, 128) instead of (128, 128, 255).
    auto hidden = coloured({ 50, 10, 30, 20 }, Color::rgb(0, 255, 0));
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto faded = coloured({ 50, 10, 30, 20 }, Color::rgb(0, 0, 255));
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto round = coloured({ 90, 10, 20, 20 }, Color::rgb(255, 0, 0));
    // Half the 20-point side, so the box becomes a circle: pixel (90, 10) shows the white root,
    // and (100, 11) falls in the 2-point border.
    round->layer()->setCornerRadius(10);
    round->layer()->setBorderWidth(2);
    round->layer()->setBorderColor(Color::black());
    root->addSubview(round);
    auto image = std::make_shared<ImageView>(Image::imageWithColor(Color::rgb(0, 128, 0)));
    image->setFrame({ 10, 40, 20, 20 });
    root->addSubview(image);
    auto label = std::make_shared<Label>(Rect { 40, 40, 70, 30 });
    label->setFont(Font::boldSystemFont(24));
    label->setText("MM");
    root->addSubview(label);
    return root;
}

}

TEST(ViewRenderer, DrawsBackgroundsAlphaCornersBordersImagesAndText)
{
    UiEnvironment env;
    auto screen = smallScreen();
    auto picture = Image::withSurface(ViewRenderer::render(*screen, 1));
    ASSERT_EQ(picture->pixelWidth(), 120);
    auto at = [&](int x, int y) { return picture->pixelAt(x, y); };
    struct Case { int x, y; Rgba expected; const char* what; } cases[] = {
        { 2, 2, { 255, 255, 255, 255 }, "root background" },
        { 20, 20, { 255, 0, 0, 255 }, "red box" },
        { 65, 20, { 128, 128, 255, 255 }, "half blue over white, the hidden green not drawn" },
        { 100, 20, { 255, 0, 0, 255 }, "inside the round box" },
        { 90, 10, { 255, 255, 255, 255 }, "the round box's cut corner" },
        { 100, 11, { 0, 0, 0, 255 }, "its border" },
        { 20, 50, { 0, 128, 0, 255 }, "the image, scaled to fill" },
    };
    for (const Case& c : cases) {
        Rgba p = at(c.x, c.y);
        // The tolerance takes up rounding, since half blue over white gives 127.5. Alpha is exact
        // because the opaque root covers the whole picture.
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.what;
        EXPECT_EQ(p.a, c.expected.a) << c.what;
    }
    // The label's glyphs: dark pixels inside its box, none outside the text's width.
    int dark = 0;
    // The green image also has a red value below 100, but it ends at x 30, outside this scan of
    // the label's frame.
    for (int y = 40; y < 70; ++y)
        for (int x = 40; x < 110; ++x)
            dark += at(x, y).r < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);

    auto path = env.root() / "screen.png";
    // Scale 2 turns 120 points into 240 pixels, so pixel (40, 40) below is point (20, 20), inside
    // the red box.
    ASSERT_TRUE(ViewRenderer::writePng(*screen, path, 2));
    auto reread = Image::contentsOfFile(path);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->pixelWidth(), 240);
    EXPECT_EQ(reread->pixelAt(40, 40).r, 255);
    EXPECT_EQ(reread->pixelAt(40, 40).g, 0);
}

// Rows of the picture holding dark pixels, counted as bands separated by blank rows.
static int inkBands(const Image& picture)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.pixelWidth() && !ink; ++x)
            ink = picture.pixelAt(x, y).r < 128;
        // A band is counted at its first inked row: blank, ink, ink, blank, ink gives 2. Starting
        // outside a band lets ink in row 0 count too.
        bands += ink && !inBand ? 1 : 0;
        inBand = ink;
    }
    return bands;
}

TEST(ViewRenderer, LabelWithoutLineLimitWrapsAndCutsOnlyTheLastLineThatFits)
{
    UiEnvironment env;
    Font font = Font::systemFont(14);
    std::string text = "HHHH HHHH HHHH";
    // Room for one word plus 2 points, so no second word fits beside it and the text needs three
    // lines.
    double width = font.width(std::string_view("HHHH")) + 2;
    struct Case {
        double height;
        int lines;
        const char* what;
    } cases[] = {
        { 200, 3, "tall enough: every line, by word" },
        { font.lineHeight() * 2.5, 2, "two lines fit: the second is cut with an ellipsis" },
    };
    for (const Case& c : cases) {
        auto root = std::make_shared<View>(Rect { 0, 0, width, c.height });
        root->setBackgroundColor(Color::whiteColor());
        auto label = std::make_shared<Label>(Rect { 0, 0, width, c.height });
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setText(text);
        root->addSubview(label);
        EXPECT_EQ(inkBands(*Image::withSurface(ViewRenderer::render(*root, 2))), c.lines) << c.what;
        // Both cases expect three line heights, so the result must not depend on the label's own
        // height, and the offered height of 0 must not act as a limit.
        Size fit = label->sizeThatFits({ width, 0 });
        EXPECT_NEAR(fit.height, std::ceil(font.lineHeight() * 3), 1) << "measured as wrapped";
    }
    TextLayout::Options options;
    options.width = width;
    options.height = font.lineHeight() * 2.5;
    options.defaultFont = font;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    options.wrapsWithoutLineLimit = true;
    TextLayout cut(AttributedString(text), options);
    ASSERT_EQ(cut.lines().size(), 2u);
    // -1 means the line has no ellipsis. The first line must stay whole although more text follows
    // it.
    EXPECT_EQ(cut.lines()[0].ellipsisBefore, -1);
    EXPECT_GE(cut.lines()[1].ellipsisBefore, 0);
}
