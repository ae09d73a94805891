/*
 * Lays out short texts and compares lines, positions and sizes with values taken from the font
 * itself, so few expectations are fixed numbers. A width is usually that of a measured piece of
 * text plus a small margin, which settles where the line has to break. Further tests cover
 * truncation, limits on lines and height, attachments and mixed fonts. Others check that a layout
 * stopped early agrees with the full one, and that measuring reports lines left out.
 */
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf16.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

// The layouts and w() have to share this font; otherwise a width measured for one piece of text
// would not break the line where a test expects.
const Font kFont = Font::systemFont(14);

// By default nothing is limited but the width: 0 lines means no line limit, and kUnbounded no
// height limit.
TextLayout layoutOf(const std::string& text, double width, ParagraphStyle style = {}, int maximumLines = 0, double height = TextLayout::kUnbounded)
{
    TextLayout::Options options;
    options.width = width;
    options.height = height;
    options.maximumLines = maximumLines;
    options.defaultFont = kFont;
    options.defaultParagraphStyle = style;
    return TextLayout(AttributedString(text), options);
}

std::vector<std::string> lineTexts(const TextLayout& layout)
{
    std::vector<std::string> out;
    for (const TextLine& line : layout.lines())
        out.push_back(toUtf8(std::u16string_view(layout.text().units()).substr(line.range.location, line.range.length)));
    return out;
}

double w(const std::string& text) { return kFont.width(text); }

}

TEST(TextLayout, BreaksLatinAtWordsAndChineseAnywhere)
{
    struct Case {
        const char* name;
        std::string text;
        // A trailing space may hang past the edge: "hello " goes into the width of "world" because
        // only "hello" is measured.
        double width;
        // CharWrap breaks inside a word, as in "hello w" and "orld", yet keeps the two units of an
        // emoji together.
        LineBreakMode mode;
        // A forbidden break can leave a line short. "一二，三" in a width of two characters starts
        // with "一" alone, since the comma may not begin a line and takes "二" along with it.
        std::vector<std::string> lines;
    } cases[] = {
        { "words", "hello world again", w("hello world") + 1, LineBreakMode::WordWrap, { "hello world ", "again" } },
        { "space hangs", "hello world", w("world"), LineBreakMode::WordWrap, { "hello ", "world" } },
        { "long word is cut", "abcdefghij", w("abcd") + 0.5, LineBreakMode::WordWrap, { "abcd", "efgh", "ij" } },
        { "chinese", "一二三四五六七", w("一二三") + 1, LineBreakMode::WordWrap, { "一二三", "四五六", "七" } },
        { "no break before a comma", "一二，三", w("一二"), LineBreakMode::WordWrap, { "一", "二，", "三" } },
        { "mixed", "我们 love 你们", w("我们 lo"), LineBreakMode::WordWrap, { "我们 ", "love ", "你们" } },
        { "chinese after latin", "ok好的", w("ok好"), LineBreakMode::WordWrap, { "ok好", "的" } },
        { "no break after [ or before ]", "好的[微笑]", w("好的[") + 0.5, LineBreakMode::WordWrap, { "好的", "[微", "笑]" } },
        { "char wrap", "hello world", w("hello w") + 0.1, LineBreakMode::CharWrap, { "hello w", "orld" } },
        { "char wrap keeps surrogates", "😀😀", w("😀") + 1, LineBreakMode::CharWrap, { "😀", "😀" } },
        { "line ends", "ab\ncd\r\nef", 1000, LineBreakMode::WordWrap, { "ab\n", "cd\r\n", "ef" } },
        { "final line end adds a line", "ab\n", 1000, LineBreakMode::WordWrap, { "ab\n", "" } },
    };
    for (const auto& c : cases) {
        ParagraphStyle style;
        style.lineBreakMode = c.mode;
        TextLayout layout = layoutOf(c.text, c.width, style);
        // A line end belongs to the line it closes, and "\r\n" counts as one. After a final line
        // end an empty line follows, so "ab\n" gives two lines.
        EXPECT_EQ(lineTexts(layout), c.lines) << c.name;
        // The width of a line leaves out its hanging spaces, so it has to fit even where the text
        // with its space would not.
        for (const TextLine& line : layout.lines())
            EXPECT_LE(line.width, c.width + 1e-9) << c.name;
    }
}

TEST(TextLayout, UsedSizeIsWidestLineByLineHeightsAndSpacing)
{
    TextLayout one = layoutOf("hello world", 1000);
    EXPECT_NEAR(one.usedSize().width, w("hello world"), 1e-9);
    EXPECT_NEAR(one.usedSize().height, kFont.lineHeight(), 1e-9);

    TextLayout trailing = layoutOf("hello   ", 1000);
    EXPECT_NEAR(trailing.usedSize().width, w("hello"), 1e-9); // trailing spaces take no room

    ParagraphStyle spaced;
    spaced.lineSpacing = 4;
    TextLayout three = layoutOf("一二三四五六七", w("一二三") + 1, spaced);
    EXPECT_NEAR(three.usedSize().width, w("一二三"), 1e-9);
    // Spacing is added after the last line too: three lines bring three spacings, not two.
    EXPECT_NEAR(three.usedSize().height, 3 * (kFont.lineHeight() + 4), 1e-9);
    EXPECT_NEAR(three.lines()[1].y, kFont.lineHeight() + 4, 1e-9);

    ParagraphStyle multiple;
    multiple.lineHeightMultiple = 1.5;
    // Two lines of one and a half line heights each make three.
    EXPECT_NEAR(layoutOf("a\nb", 1000, multiple).usedSize().height, 3 * kFont.lineHeight(), 1e-9);

    // An empty text has no lines at all, unlike the empty line left after a final line end.
    EXPECT_EQ(layoutOf("", 100).usedSize(), (Size { 0, 0 }));
    EXPECT_TRUE(layoutOf("", 100).lines().empty());
}

TEST(TextLayout, IndentsAndAlignment)
{
    ParagraphStyle indented;
    indented.firstLineHeadIndent = 20;
    indented.headIndent = 5;
    // The width is that of "aaaa aaaa" plus 6. The first line starts at 20 and is 14 short of
    // holding both words; the second starts at 5 and has 1 to spare.
    TextLayout layout = layoutOf("aaaa aaaa aaaa", w("aaaa aaaa") + 6, indented);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string> { "aaaa ", "aaaa aaaa" }));
    EXPECT_EQ(layout.lines()[0].x, 20);
    EXPECT_EQ(layout.lines()[1].x, 5);
    // An indent counts towards the used width. The second line is the wider one, even with its
    // smaller indent.
    EXPECT_NEAR(layout.usedSize().width, 5 + w("aaaa aaaa"), 1e-9);

    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    TextLayout middle = layoutOf("abc", 100, centred);
    EXPECT_NEAR(middle.lines()[0].x, (100 - w("abc")) / 2, 1e-9);
    // The free room that centring leaves beside the text is not counted, unlike an indent.
    EXPECT_NEAR(middle.usedSize().width, w("abc"), 1e-9);
    ParagraphStyle right;
    right.alignment = TextAlignment::Right;
    EXPECT_NEAR(layoutOf("abc", 100, right).lines()[0].x, 100 - w("abc"), 1e-9);
}

TEST(TextLayout, TruncatesHeadMiddleAndTailOnOneLine)
{
    // Digits all have one width, so six of them and the ellipsis fill the line.
    std::string text = "0123456789012345";
    double width = w("012345…");
    struct Case {
        LineBreakMode mode;
        std::vector<std::string> visible;
        // Index of the visible range that the ellipsis stands before. With one range, 0 puts it in
        // front and 1 after the end; with "012" and "345", 1 puts it between them. A line without
        // an ellipsis has -1.
        int ellipsisBefore;
    } cases[] = {
        { LineBreakMode::TruncateTail, { "012345" }, 1 },
        { LineBreakMode::TruncateHead, { "012345" }, 0 },
        { LineBreakMode::TruncateMiddle, { "012", "345" }, 1 },
    };
    for (const auto& c : cases) {
        ParagraphStyle style;
        style.lineBreakMode = c.mode;
        // The small margin keeps rounding from pushing out the sixth digit.
        TextLayout layout = layoutOf(text, width + 0.01, style);
        ASSERT_EQ(layout.lines().size(), 1u);
        const TextLine& line = layout.lines()[0];
        std::vector<std::string> visible;
        for (TextRange r : line.visible)
            visible.push_back(toUtf8(std::u16string_view(layout.text().units()).substr(r.location, r.length)));
        EXPECT_EQ(visible, c.visible) << int(c.mode);
        EXPECT_EQ(line.ellipsisBefore, c.ellipsisBefore);
        // Cutting the tail keeps the first six digits, so the visible part ends at 6. The other
        // modes keep the end of the text, at 16.
        EXPECT_EQ(line.visible.back().end(), c.mode == LineBreakMode::TruncateTail ? 6u : 16u);
        EXPECT_LE(line.width, width + 0.01);
        EXPECT_TRUE(layout.isTruncated());
    }
    ParagraphStyle tail;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout fits = layoutOf("abc", 100, tail);
    EXPECT_EQ(fits.lines()[0].ellipsisBefore, -1);
    EXPECT_FALSE(fits.isTruncated());

    ParagraphStyle clip;
    clip.lineBreakMode = LineBreakMode::Clip;
    TextLayout clipped = layoutOf(text, 50, clip);
    ASSERT_EQ(clipped.lines().size(), 1u);
    // Clipping keeps the text on one line, and the used width stops at the given 50 although the
    // text is wider.
    EXPECT_EQ(clipped.usedSize().width, 50);
}

TEST(TextLayout, LineLimitTruncatesTheLastLineAndHeightLimitDropsLines)
{
    ParagraphStyle tail;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout two = layoutOf("one two three four five six", w("one two") + 1, tail, 2);
    ASSERT_EQ(two.lines().size(), 2u);
    // The first line is wrapped as usual; only the last line allowed takes the ellipsis, placed
    // after its text.
    EXPECT_EQ(two.lines()[0].ellipsisBefore, -1);
    EXPECT_EQ(two.lines()[1].ellipsisBefore, 1);
    EXPECT_TRUE(two.isTruncated());

    TextLayout wrapped = layoutOf("one two three four five six", w("one two") + 1, {}, 2);
    ASSERT_EQ(wrapped.lines().size(), 2u);
    EXPECT_EQ(wrapped.lines()[1].ellipsisBefore, -1); // word wrap cuts without an ellipsis

    // The text needs three lines, but the room is for two and a half. A line that fits only in
    // part is dropped whole.
    TextLayout tall = layoutOf("一二三四五六七", w("一二三") + 1, {}, 0, kFont.lineHeight() * 2.5);
    EXPECT_EQ(tall.lines().size(), 2u);
    EXPECT_TRUE(tall.isTruncated());
    // The first line always shows, even in a box lower than one line.
    EXPECT_EQ(layoutOf("abc", 100, {}, 0, 3).lines().size(), 1u);
}

TEST(TextLayout, AttachmentsMeasureAsTheirMetrics)
{
    double side = kFont.lineHeight() * 1.1;
    AttributedString text("a", TextAttributes::withFont(kFont));
    text.append(AttributedString::attachment({ side, side * 0.8, side * 0.2 }, TextAttributes::withFont(kFont)));
    text.append(AttributedString("b", TextAttributes::withFont(kFont)));
    TextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.usedSize().width, w("a") + side + w("b"), 1e-9);
    const TextLine& line = layout.lines()[0];
    // Text and picture are compared separately above and below the baseline, and the larger one
    // counts on each side. The font's descender is negative, so its sign is turned first.
    EXPECT_NEAR(line.ascent, std::max(kFont.ascender(), side * 0.8), 1e-9);
    EXPECT_NEAR(line.descent, std::max(-kFont.descender(), side * 0.2), 1e-9);
    EXPECT_NEAR(line.height, line.ascent + line.descent + kFont.leading(), 1e-9);
}

TEST(TextLayout, RunsOfOtherFontsChangeWidthsAndLineHeight)
{
    Font big = Font::boldSystemFont(28);
    AttributedString text("ab", TextAttributes::withFont(kFont));
    text.addFont({ 1, 1 }, big);
    TextLayout layout(text, {});
    // The letters belong to runs with different fonts, so each adds its own advance with no
    // kerning between them.
    EXPECT_NEAR(layout.usedSize().width, kFont.advance(U'a') + big.advance(U'b'), 1e-9);
    // The taller font sets the height of the whole line, even for a single letter.
    EXPECT_NEAR(layout.usedSize().height, big.lineHeight(), 1e-9);
}

TEST(TextLayout, MeasureAndSplitLines)
{
    // A height of 0 in the limit means no limit. At six characters a line, the sixteen take three
    // lines.
    Size size = TextLayout::measure("今天下午三点请家长到幼儿园接孩子", kFont, {}, { w("今天下午三点") + 1, 0 });
    EXPECT_NEAR(size.height, 3 * kFont.lineHeight(), 1e-9);
    EXPECT_NEAR(size.width, w("今天下午三点"), 1e-9);

    auto lines = TextLayout::splitLines(AttributedString("hello world again", TextAttributes::withFont(kFont)), w("hello world") + 1);
    ASSERT_EQ(lines.size(), 2u);
    // The space stays with the first piece, so the pieces joined together give the whole text
    // again.
    EXPECT_EQ(lines[0].string(), "hello world ");
    EXPECT_EQ(lines[1].string(), "again");
    EXPECT_EQ(lines[1].attributesAt(0).font, kFont);
    EXPECT_TRUE(TextLayout::splitLines(AttributedString(""), 100).empty());
}

// Stopping after some lines gives the whole layout's first lines, whatever the mode, the line ends
// or the limits; the lines of a paragraph laid out in part are those of the paragraph laid out whole.
TEST(TextLayout, StoppingAfterSomeLinesKeepsTheWholeLayoutsFirstLines)
{
    ParagraphStyle tail, charWrap, spaced;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    charWrap.lineBreakMode = LineBreakMode::CharWrap;
    spaced.lineSpacing = 4;
    struct Case {
        const char* name;
        std::string text;
        ParagraphStyle style;
        int maximumLines;
        double height;
    };
    const std::string chinese = "请家长配合完成亲子作业，周一带回幼儿园。天气转凉，请给孩子添衣。运动会报名截止到本周四。";
    const std::string latin = "Please bring a water bottle and a hat (12,345.67) for the outing—next Wednesday, 9:30 a.m.";
    const std::vector<Case> cases {
        { "chinese by word", chinese, {}, 0, TextLayout::kUnbounded },
        { "latin by word with spacing", latin, spaced, 0, TextLayout::kUnbounded },
        { "by character", latin + chinese, charWrap, 0, TextLayout::kUnbounded },
        { "truncating paragraphs", latin + "\n" + chinese + "\n\nend\n", tail, 0, TextLayout::kUnbounded },
        { "a line limit", chinese + latin, {}, 3, TextLayout::kUnbounded },
        { "a height limit", chinese + "\n" + latin, {}, 0, kFont.lineHeight() * 4.5 },
        { "a final line end", "一二三\n四五六\n", {}, 0, TextLayout::kUnbounded },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for eight Chinese characters, narrow enough for each case to have the three lines
        // asked for below.
        double width = w("请家长配合完成亲") + 1;
        TextLayout whole = layoutOf(c.text, width, c.style, c.maximumLines, c.height);
        ASSERT_GE(whole.lines().size(), 3u);
        // Goes one past the number of lines: with five lines, a stop after six still has to give
        // five.
        for (std::size_t stop = 1; stop <= whole.lines().size() + 1; ++stop) {
            // Takes over the whole layout's options, limits included, so the stop is the only
            // difference between the two.
            TextLayout::Options options = whole.options();
            options.stopAfterLines = stop;
            TextLayout part(AttributedString(c.text), options);
            std::size_t expected = std::min(stop, whole.lines().size());
            ASSERT_EQ(part.lines().size(), expected) << stop;
            for (std::size_t i = 0; i < expected; ++i) {
                EXPECT_EQ(part.lines()[i].range, whole.lines()[i].range) << stop << " " << i;
                EXPECT_EQ(part.lines()[i].visible, whole.lines()[i].visible) << stop << " " << i;
                // A stop is not a line limit: the last line laid out gets no ellipsis unless the
                // whole layout has one there.
                EXPECT_EQ(part.lines()[i].ellipsisBefore, whole.lines()[i].ellipsisBefore) << stop << " " << i;
                EXPECT_DOUBLE_EQ(part.lines()[i].width, whole.lines()[i].width) << stop << " " << i;
                EXPECT_DOUBLE_EQ(part.lines()[i].y, whole.lines()[i].y) << stop << " " << i;
            }
        }
    }
}

TEST(TextLayout, MeasureTellsWhetherLinesWereLeftOut)
{
    const std::string text = "今天下午三点请家长到幼儿园接孩子";
    Size limit { w("今天下午三点") + 1, 0 };
    // Starts as true, so the first check shows that measure() also writes false.
    bool truncated = true;
    Size whole = TextLayout::measure(text, kFont, {}, limit, &truncated);
    EXPECT_FALSE(truncated);
    limit.height = kFont.lineHeight() * 2.5;
    Size cut = TextLayout::measure(text, kFont, {}, limit, &truncated);
    EXPECT_TRUE(truncated);
    // The height is that of the two lines kept, not the two and a half allowed.
    EXPECT_NEAR(cut.height, 2 * kFont.lineHeight(), 1e-9);
    // A limit exactly as high as the three lines is enough: a last line that ends right on it is
    // kept.
    limit.height = whole.height;
    EXPECT_EQ(TextLayout::measure(text, kFont, {}, limit, &truncated), whole);
    EXPECT_FALSE(truncated);
}
