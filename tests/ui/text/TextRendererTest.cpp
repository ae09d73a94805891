/*
 * Draws text layouts onto a white bitmap and checks where the pixels land against what the layout
 * measured. `render` paints a layout at the origin and returns the image, `inkOf` reduces it to
 * the box of its dark pixels, and the tests compare that box with the used size, line height or
 * width limit. Attachments are checked through the renderer's callback, which must be set before
 * drawing, and fills by reading single pixels.
 */
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/ui/text/TextRenderer.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

// Edges are inclusive pixel indices; -1 in all four means that nothing dark was found.
struct Ink {
    int left { -1 };
    int right { -1 };
    int top { -1 };
    int bottom { -1 };
};

// The box of the pixels darker than mid grey.
Ink inkOf(const Image& image)
{
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            Rgba p = image.pixelAt(x, y);
            // Red alone stands for brightness, which is enough for black text on white or grey. A
            // fill of 161 is above 128 and so doesn't count as ink.
            if (p.a < 128 || p.r > 128)
                continue;
            // The first hit replaces -1, which would otherwise win every `min`; `max` needs no
            // such case.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

std::shared_ptr<Image> render(const TextLayout& layout, Size size, const TextRenderer& renderer = {})
{
    ImageContext context(size, false, 1);
    context.fillRect({ 0, 0, size.width, size.height }, Color::whiteColor());
    renderer.draw(context.cairo(), layout, { 0, 0 });
    return context.image();
}

const Font kRenderFont = Font::systemFont(20);

}

TEST(TextRenderer, InkStaysInsideTheMeasuredBox)
{
    for (const char* text : { "HHHH", "国国国", "Hi 你好" }) {
        TextLayout layout(AttributedString(text, TextAttributes::withFont(kRenderFont)), {});
        Size used = layout.usedSize();
        auto image = render(layout, { used.width + 20, used.height + 10 });
        Ink ink = inkOf(*image);
        // Stops here when nothing was drawn, since a left edge of -1 would pass the last check
        // below.
        ASSERT_GE(ink.right, 0) << text;
        EXPECT_LE(ink.right, used.width + 1) << text;
        EXPECT_GE(ink.right, used.width - 4) << text; // only the side bearing is left blank
        EXPECT_GE(ink.top, 0);
        EXPECT_LE(ink.bottom, used.height);
        EXPECT_LE(ink.left, 3);
    }
}

TEST(TextRenderer, SecondLineDrawsBelowTheFirst)
{
    TextLayout::Options options;
    options.defaultFont = kRenderFont;
    TextLayout layout(AttributedString("HH\nHH"), options);
    auto image = render(layout, { 100, 100 });
    Ink ink = inkOf(*image);
    EXPECT_GT(ink.bottom, kRenderFont.lineHeight());
    EXPECT_LE(ink.bottom, layout.usedSize().height);
}

TEST(TextRenderer, AttachmentBoxesGoToTheCallbackAndBackgroundsFill)
{
    double side = kRenderFont.lineHeight() * 1.1;
    AttributedString text("a", TextAttributes::withFont(kRenderFont));
    TextAttributes picture = TextAttributes::withFont(kRenderFont);
    picture.custom["CustomGlyphAttributeImageName"] = "Expression_1";
    // The box is `side` wide, 0.8 of it above the baseline and 0.2 below, so its top is expected
    // at baseline - 0.8 * side and its height is the full `side`.
    text.append(AttributedString::attachment({ side, side * 0.8, side * 0.2 }, picture));
    TextAttributes marked = TextAttributes::withFont(kRenderFont);
    // 0.631 * 255 is 160.9, which rounds to the 161 read back below.
    marked.backgroundColor = Color::white(0.631);
    text.append(AttributedString("b", marked));
    TextLayout layout(text, {});

    std::vector<std::pair<Rect, std::string>> boxes;
    TextRenderer renderer;
    renderer.onAttachment = [&boxes](const Rect& box, const TextAttributes& a) {
        boxes.push_back({ box, *a.customValue("CustomGlyphAttributeImageName") });
    };
    auto image = render(layout, { 100, 60 }, renderer);
    ASSERT_EQ(boxes.size(), 1u);
    const TextLine& line = layout.lines()[0];
    EXPECT_NEAR(boxes[0].first.x(), kRenderFont.advance(U'a'), 1e-9);
    EXPECT_NEAR(boxes[0].first.y(), line.baseline - side * 0.8, 1e-9);
    EXPECT_NEAR(boxes[0].first.width(), side, 1e-9);
    EXPECT_NEAR(boxes[0].first.height(), side, 1e-9);
    EXPECT_EQ(boxes[0].second, "Expression_1");
    // The grey fill behind "b", at the top of the line where no glyph reaches.
    int bx = int(kRenderFont.advance(U'a') + side + 1);
    EXPECT_EQ(image->pixelAt(bx, 1), (Rgba { 161, 161, 161, 255 }));
    // Three columns to the left lies inside the attachment, which has no background of its own, so
    // the white ground shows.
    EXPECT_EQ(image->pixelAt(bx - 3, 1), (Rgba { 255, 255, 255, 255 }));
}

TEST(TextRenderer, TruncatedLineDrawsAnEllipsisWithinTheWidth)
{
    TextLayout::Options options;
    options.width = 80;
    options.defaultFont = kRenderFont;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout layout(AttributedString("HHHHHHHHHHHHHHHH"), options);
    ASSERT_EQ(layout.lines().size(), 1u);
    auto image = render(layout, { 200, 40 });
    Ink ink = inkOf(*image);
    EXPECT_LE(ink.right, 81);
    // The line's width includes the ellipsis, so ink past its start must come from the ellipsis
    // itself.
    EXPECT_GT(ink.right, layout.lines()[0].width - kRenderFont.advance(U'\u2026'));
    // The ellipsis' dots sit on the baseline, below the middle of the H's.
    int dotX = int(layout.lines()[0].width - kRenderFont.advance(U'\u2026') / 2);
    // Looks for the middle dot in three columns and the four rows ending at the baseline. The
    // limit is 200, not 128, because a small dot may be only partly dark.
    bool dot = false;
    for (int y = int(layout.lines()[0].baseline) - 3; y <= int(layout.lines()[0].baseline); ++y)
        dot = dot || image->pixelAt(dotX, y).r < 200 || image->pixelAt(dotX + 1, y).r < 200 || image->pixelAt(dotX - 1, y).r < 200;
    EXPECT_TRUE(dot);
}
