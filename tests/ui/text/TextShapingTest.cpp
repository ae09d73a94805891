// Shaped text as it is measured and drawn: joined emoji, flags and skin tones as one picture,
// combining marks on their letter, colour emoji as wide as they draw, tabs to their stops.
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/ui/text/TextFrame.h"
#include "platform/ui/text/TextRenderer.h"
#include "platform/ui/text/Utf16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace vorlo;

namespace {

struct InkBox {
    int left { -1 };
    int right { -1 };
    int top { -1 };
    int bottom { -1 };
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

// The box of the pixels that differ from the white ground, within columns [from, to).
InkBox inkIn(const Image& image, int from = 0, int to = 1 << 20)
{
    InkBox ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = std::max(from, 0); x < std::min(to, image.pixelWidth()); ++x) {
            Rgba p = image.pixelAt(x, y);
            if (std::abs(p.r - 255) + std::abs(p.g - 255) + std::abs(p.b - 255) < 90)
                continue;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TextLayout shapedLayout(const std::string& text, const Font& font, ParagraphStyle style = {}, double width = TextLayout::kUnbounded)
{
    TextAttributes attributes = TextAttributes::withFont(font);
    attributes.paragraphStyle = style;
    TextLayout::Options options;
    options.width = width;
    options.defaultFont = font;
    options.defaultParagraphStyle = style;
    return TextLayout(AttributedString(text, attributes), options);
}

std::shared_ptr<Image> drawShaped(const TextLayout& layout, Size size)
{
    ImageContext context(size, false, 1);
    context.fillRect({ 0, 0, size.width, size.height }, Color::whiteColor());
    TextRenderer().draw(context.cairo(), layout, { 0, 0 });
    return context.image();
}

const Font kShapingFont = Font::systemFont(20);

}

TEST(TextShaping, JoinedEmojiFlagsAndSkinTonesTakeOneGlyphsRoomAndDrawAsOnePicture)
{
    const double one = kShapingFont.width("\U0001F600");
    ASSERT_GT(one, 0.9 * 20);
    ASSERT_LT(one, 1.4 * 20);
    for (const char* sequence : {
             "\U0001F468\u200D\U0001F469\u200D\U0001F467", // family: man, woman, girl
             "\U0001F1E8\U0001F1F3", // a flag of two regional indicators
             "\U0001F44D\U0001F3FD", // thumbs up with a skin tone
             "\u2764\uFE0F", // a heart asked for as emoji
             "1\uFE0F\u20E3", // a keycap
             "\U0001F3F3\uFE0F\u200D\U0001F308", // rainbow flag
         }) {
        EXPECT_NEAR(kShapingFont.width(sequence), one, 1e-9) << sequence;
        // Drawn: one picture, no wider than the room it takes.
        TextLayout layout = shapedLayout(sequence, kShapingFont);
        auto image = drawShaped(layout, { 3 * one, 40 });
        InkBox ink = inkIn(*image);
        EXPECT_GT(ink.width(), 0.75 * one) << sequence;
        EXPECT_LE(ink.width(), one + 1) << sequence;
        // Never cut between its parts, even where every character would take a line of its own.
        ParagraphStyle byChar;
        byChar.lineBreakMode = LineBreakMode::CharWrap;
        TextLayout narrow = shapedLayout(std::string(sequence) + sequence, kShapingFont, byChar, one / 2);
        ASSERT_EQ(narrow.lines().size(), 2u) << sequence;
        EXPECT_EQ(narrow.lines()[1].range.location, toUtf16(sequence).size()) << sequence;
    }
}

TEST(TextShaping, ColourEmojiAdvanceAsWideAsTheyDraw)
{
    const Font font = Font::systemFont(17);
    for (const char* emoji : { "\U0001F600", "\U0001F44D", "\U0001F389", "\U0001F60A" }) {
        double advance = font.width(emoji);
        auto image = drawShaped(shapedLayout(emoji, font), { 60, 30 });
        InkBox ink = inkIn(*image);
        EXPECT_GE(ink.width(), 0.75 * advance) << emoji;
        EXPECT_LE(ink.width(), advance + 1) << emoji;
    }
    // A label's line of Chinese and emoji fits the width it measured, so nothing is cut.
    TextLayout::Options options;
    options.defaultFont = font;
    options.width = std::ceil(TextLayout(AttributedString("表情 😀👍🎉❤"), options).usedSize().width);
    options.lineBreakMode = LineBreakMode::TruncateTail;
    options.maximumLines = 1;
    TextLayout line(AttributedString("表情 😀👍🎉❤"), options);
    EXPECT_FALSE(line.isTruncated());
    EXPECT_LT(line.usedSize().width, 2 * 17 + 0.3 * 17 + 4 * 1.3 * 17);
}

TEST(TextShaping, CombiningMarksSitOnTheirLetter)
{
    // A letter and its mark take the letter's room and draw as the composed letter does.
    TextLayout composed = shapedLayout("\u00E9", kShapingFont), combined = shapedLayout("e\u0301", kShapingFont);
    EXPECT_NEAR(combined.usedSize().width, kShapingFont.width("e"), 1e-9);
    auto a = drawShaped(composed, { 40, 40 }), b = drawShaped(combined, { 40, 40 });
    EXPECT_EQ(a->pngData(), b->pngData());
    // A letter without a composed form carries its mark above itself, within its own columns.
    for (const char* text : { "q\u0301", "x\u0308", "n\u0303" }) {
        std::string letter(text, 1);
        TextLayout bare = shapedLayout(letter, kShapingFont), marked = shapedLayout(text, kShapingFont);
        EXPECT_NEAR(marked.usedSize().width, bare.usedSize().width, 1e-9) << text;
        InkBox plain = inkIn(*drawShaped(bare, { 40, 40 })), ink = inkIn(*drawShaped(marked, { 40, 40 }));
        EXPECT_LT(ink.top, plain.top - 2) << text;
        EXPECT_GE(ink.left, plain.left - 2) << text;
        EXPECT_LE(ink.right, plain.right + 2) << text;
    }
}

TEST(TextShaping, KerningTightensPairsThatTheFontKerns)
{
    for (const char* pair : { "AV", "To", "Ty", "LT" })
        EXPECT_LT(kShapingFont.width(pair), kShapingFont.advance(char32_t(pair[0])) + kShapingFont.advance(char32_t(pair[1])) - 0.2) << pair;
    for (const char* pair : { "HH", "nn", "11" })
        EXPECT_NEAR(kShapingFont.width(pair), kShapingFont.advance(char32_t(pair[0])) + kShapingFont.advance(char32_t(pair[1])), 1e-9) << pair;
}

TEST(TextShaping, ATabAdvancesToTheNextStopOfTheParagraphStyle)
{
    const Font font = Font::systemFont(12);
    struct Case {
        const char* before;
        double interval;
        double indent;
        // Where the text after the tab starts, from the line's start.
        double stop;
    } cases[] = {
        { "a", 28, 0, 28 },
        { "", 28, 0, 28 },
        { "08:00-11:30", 28, 0, 28 * (std::floor(font.width("08:00-11:30") / 28) + 1) },
        { "a", 50, 10, 50 },
        { "a\t", 28, 0, 56 },
        { "wide text here", 20, 0, 20 * (std::floor(font.width("wide text here") / 20) + 1) },
    };
    for (const Case& c : cases) {
        ParagraphStyle style;
        style.defaultTabInterval = c.interval;
        style.firstLineHeadIndent = c.indent;
        std::string text = std::string(c.before) + "\tb";
        TextLayout layout = shapedLayout(text, font, style);
        ASSERT_EQ(layout.lines().size(), 1u) << text;
        EXPECT_NEAR(layout.usedSize().width, c.stop + font.width("b"), 1e-9) << text;
        TextFrame frame(layout, { 0, 0, 300, 40 });
        EXPECT_NEAR(c.indent + frame.lines()[0].offsetForStringIndex(toUtf16(text).size() - 1), c.stop, 1e-9) << text;
        // Drawn: nothing between the text before the tab and the stop, the "b" right after it.
        auto image = drawShaped(layout, { 300, 30 });
        int before = int(std::ceil(c.indent + font.width(c.before)));
        EXPECT_EQ(inkIn(*image, before + 1, int(c.stop)).width(), 0) << text;
        InkBox b = inkIn(*image, int(c.stop));
        EXPECT_GE(b.left, int(c.stop)) << text;
        EXPECT_LE(b.left, int(c.stop) + 2) << text;
    }
    // Measured alone, a text takes the default stops too.
    EXPECT_NEAR(font.width("08:00-11:30\t14:00-17:00"), cases[2].stop + font.width("14:00-17:00"), 1e-9);
}
