// The web view's page text: what a reader sees of small HTML inputs, line by line, and the bounds
// that keep a hostile page cheap.
#include "platform/ui/HtmlText.h"

#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace vorlo;

namespace {

using Lines = std::vector<std::string>;

// Runs the HTML through the converter and then the layout, with the same default font given to
// both, so text without a font of its own is measured consistently with the rest.
TextLayout layoutOf(const std::string& html, double width)
{
    const Font font;
    TextLayout::Options options;
    options.width = width;
    options.defaultFont = font;
    return TextLayout(HtmlText::attributedText(html, font), options);
}

// The default width is far beyond what the short samples need, so their line breaks come from the
// markup and not from wrapping.
Lines linesOf(const std::string& html, double width = 2000)
{
    return HtmlText::lineTexts(layoutOf(html, width));
}

// Reserves the full length up front because the hostile inputs are long: 300,000 copies of a
// five-byte piece make 1.5 MB.
std::string repeated(const std::string& part, std::size_t count)
{
    std::string text;
    text.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

}

TEST(HtmlText, SmallPagesGiveTheLinesAReaderSees)
{
    struct Case {
        const char* name;
        std::string html;
        Lines lines;
    };
    // An empty string in the expected lines is a blank line. Paragraphs and headings get one
    // between them, divs and table rows do not, and blank lines at the very start or end are
    // dropped. A br ends the current line; after a div has already ended it, the br adds a blank
    // one, hence 二, blank, 三 in the last case.
    const std::vector<Case> cases {
        { "plain text", "成长值规则", { "成长值规则" } },
        { "white space collapses", "  每天\n\t 签到   +5  ", { "每天 签到 +5" } },
        { "inline tags join", "<b>积分</b><i>商城</i> <span>首页</span>", { "积分商城 首页" } },
        { "paragraphs stand apart", "<p>一</p><p>二</p>", { "一", "", "二" } },
        { "divs and list items take lines", "<div>甲</div><div>乙</div><ul><li>丙</li><li>丁</li></ul>", { "甲", "乙", "", "丙", "丁" } },
        { "br breaks, twice leaves a blank line", "一<br>二<br/><br />三", { "一", "二", "", "三" } },
        { "no blank line at the start or end", "<br><p><div>文字</div></p><br><p></p>", { "文字" } },
        { "headings stand apart", "<h1>规则</h1>说明<h3>等级</h3><p>LV1</p>", { "规则", "", "说明", "", "等级", "", "LV1" } },
        { "table rows take lines, cells a space", "<table><tr><td>LV1</td><td>0 - 99</td></tr><tr><th>LV2</th><td>100</td></tr></table>",
            { "LV1 0 - 99", "LV2 100" } },
        { "entities", "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", { "a & b <c> \"d\" 'e'" } },
        { "numeric references", "&#25104;&#x957F;&#X503C; &#0; &#xD800; &#x110000;", { "成长值 \uFFFD \uFFFD \uFFFD" } },
        { "nbsp does not collapse", "a&nbsp;&nbsp;b", { "a\u00A0\u00A0b" } },
        { "unknown or open entities stay as written", "&copy; &amp x & y &#x;", { "&copy; &amp x & y \uFFFD" } },
        { "head, script, style and title are dropped",
            "<html><head><title>标题</title><style>p{color:red}</style><script>var a='<p>x</p>';</script></head>"
            "<body><p>正文</p><script type=\"text/javascript\">document.write('y')</SCRIPT></body></html>",
            { "正文" } },
        { "text ends a head left open", "<head><meta charset=utf-8><p>正文", { "正文" } },
        { "comments and declarations are dropped", "<!DOCTYPE html><!-- 注释 <p>x</p> -->文<?xml version=\"1.0\"?>字", { "文字" } },
        { "images are left out", "图<img src=\"a.png\" alt=\"照片\">片", { "图片" } },
        { "a quoted > stays inside its tag", "<a title=\"a>b\" href='c>d'>链接</a>", { "链接" } },
        { "a lone < is text", "1 < 2 <3 <", { "1 < 2 <3 <" } },
        { "pre keeps its spaces and lines", "<pre>a  b\nc</pre>d   e", { "a  b", "c", "", "d e" } },
        { "upper-case tags", "<P>一</P><DIV>二</DIV>三<BR>四", { "一", "", "二", "三", "四" } },
        { "a br after a block leaves a blank line", "<div>二</div><br>三", { "二", "", "三" } },
    };
    // The case name is attached to the comparison, so a failure tells which markup broke while the
    // remaining cases still run.
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.html), c.lines) << c.name;
}

TEST(HtmlText, HeadingsAreBoldAndLargerThanTheText)
{
    const Font font = Font::systemFont(17);
    AttributedString text = HtmlText::attributedText("<h1>大</h1><p>正文</p><h3>中</h3>", font);
    // Positions below count characters, not bytes: the first heading is at 0, its two line breaks
    // at 1 and 2, the body at 3 and 4, two more breaks at 5 and 6, and the last heading at 7.
    ASSERT_EQ(text.string(), "大\n\n正文\n\n中");
    // Text without a font attribute reads as the default Font here, so a missing attribute gives a
    // comparison failure rather than an exception.
    auto fontAt = [&](std::size_t index) { return text.attributesAt(index).font.value_or(Font()); };
    EXPECT_TRUE(fontAt(0).isBold());
    // An h1 is twice the base size, 17 * 2 = 34; an h3 is 1.17 times, about 19.89, which is
    // compared with a tolerance because of rounding.
    EXPECT_DOUBLE_EQ(fontAt(0).pointSize(), 34);
    EXPECT_FALSE(fontAt(3).isBold());
    EXPECT_DOUBLE_EQ(fontAt(3).pointSize(), 17);
    EXPECT_TRUE(fontAt(7).isBold());
    EXPECT_NEAR(fontAt(7).pointSize(), 17 * 1.17, 1e-9);
    // The blank lines around a heading are as high as the text's lines, not the heading's.
    EXPECT_FALSE(fontAt(1).isBold());
}

TEST(HtmlText, TextWrapsAtTheWidth)
{
    // Sixty characters without a space, followed by a sentence of short words, so both kinds of
    // wrapping happen in one layout.
    const std::string html = "<p>" + repeated("成长值", 20) + "</p><p>every day a new word to read</p>";
    TextLayout layout = layoutOf(html, 120);
    Lines lines = HtmlText::lineTexts(layout);
    ASSERT_GT(lines.size(), 4u);
    for (const TextLine& line : layout.lines())
        EXPECT_LE(line.width, 120);
    // The characters wrap anywhere, the words whole.
    auto blank = std::find(lines.begin(), lines.end(), "");
    // The paragraph gap is the blank line that splits the result. Without it the loops below would
    // have no valid boundary, so the test stops here if it is missing.
    ASSERT_NE(blank, lines.end());
    std::string characters, words;
    for (auto line = lines.begin(); line != blank; ++line)
        characters += *line;
    // Wrapped words are joined with a space because a line does not keep the space it broke at; a
    // kept one would show up doubled. The characters above need no separator.
    for (auto line = blank + 1; line != lines.end(); ++line)
        words += (words.empty() ? "" : " ") + *line;
    EXPECT_EQ(characters, repeated("成长值", 20));
    EXPECT_EQ(words, "every day a new word to read");
    // The distance includes the blank line itself, so more than 2 means the sentence took at least
    // two lines and really wrapped.
    EXPECT_GT(lines.end() - blank, 2);
}

TEST(HtmlText, AHostilePageIsBounded)
{
    struct Case {
        const char* name;
        std::string html;
    };
    // Each input strains a different part: length, open elements (300,000 at once in the nested
    // case), line breaks, entities, or broken bytes. The NUL case passes its length of 13
    // explicitly, since a string built from the bare literal would end at the first NUL.
    const std::vector<Case> cases {
        { "huge text", repeated("成长值 ", 200'000) },
        { "deep nesting", repeated("<div><span>", 150'000) + "底" + repeated("</span></div>", 150'000) },
        { "many line breaks", repeated("x<br>", 300'000) },
        { "many entities", repeated("&#x4E00;", 200'000) },
        { "many ampersands without an end", repeated("&amp", 400'000) },
        { "ill-formed UTF-8", repeated("\xC3\x28\xA0\xA1<b>\xE2\x28\xA1\xF0\x90\x28\xBC\xFF\xC0\xAF&#x\xED\xA0\x80</b>", 40'000) },
        { "NUL bytes", repeated(std::string("a\0<p\0>\0&amp;\0", 13), 100'000) },
    };
    // The output may exceed the limit by at most four bytes, the length of the longest UTF-8
    // character.
    for (const auto& c : cases) {
        AttributedString text = HtmlText::attributedText(c.html, Font());
        EXPECT_LE(text.string().size(), HtmlText::kMaxTextBytes + 4) << c.name;
    }
    // Alternating headings and body text: one run each, in turn, under the output bound.
    const std::string alternating = repeated("<h1>a</h1>b", 10'000);
    // 10,000 repeats give 20,000 alternating pieces in 110,000 bytes of HTML, so the input is
    // modest and the number of runs is what is being strained.
    AttributedString many = HtmlText::attributedText(alternating, Font());
    EXPECT_LE(many.string().size(), HtmlText::kMaxTextBytes + 4);
    ASSERT_GE(many.runs().size(), 19'999u);
    // Neighbours with equal fonts would mean that a run was split for nothing or that a heading
    // lost its style.
    for (std::size_t i = 1; i < many.runs().size(); ++i)
        ASSERT_NE(many.runs()[i].attributes.font, many.runs()[i - 1].attributes.font) << i;
    // Past the bytes read, nothing more is shown.
    std::string past = repeated(" ", HtmlText::kMaxHtmlBytes) + "看不到";
    // The spaces fill the read limit exactly, so the first visible character is the first byte
    // past it; the spaces themselves collapse to nothing.
    EXPECT_TRUE(HtmlText::attributedText(past, Font()).empty());
    // An unterminated tag, comment, quote or script takes the rest of the page with it.
    for (const char* open : { "<a href=\"x>后面", "<!-- 后面", "<p class='x>后面", "<script>后面", "<div" })
        EXPECT_EQ(linesOf(std::string("前面") + open), Lines { "前面" }) << open;
}
