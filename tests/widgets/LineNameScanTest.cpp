/*
 * Checks a hand-written scan for names in chat text against the regular expressions it has to
 * agree with. One test pins exact ranges, and the other feeds both sides the same generated
 * strings and compares their results.
 */
#include "widgets/text/LineNameScan.h"

#include "platform/foundation/Regex.h"
#include "platform/ui/text/Utf16.h"

#include <gtest/gtest.h>

#include <random>

using namespace vorlo;

namespace {

std::vector<TextRange> byExpression(const Regex& pattern, const std::u16string& text)
{
    std::vector<TextRange> ranges;
    for (const RegexMatch& match : pattern.allMatches(toUtf8(text)))
        ranges.push_back(match.range);
    return ranges;
}

}

TEST(LineNameScan, FindsTheNamesOfReplyLinesAndSpacedNames)
{
    // The range runs from the line break through the last colon on the line, so the second match
    // covers units 9 to 16 and takes in "谢谢:".
    EXPECT_EQ(LineNameScan::replyLineNames(u"收到\n李老师:好的\n王妈妈:谢谢: 再见"), (std::vector<TextRange> { { 2, 5 }, { 9, 8 } }));
    EXPECT_EQ(LineNameScan::spacedNames(u"回复 王妈妈: 好的"), (std::vector<TextRange> { { 2, 6 } }));
    // At least one character must stand between the leading space and the closing colon and space.
    EXPECT_EQ(LineNameScan::spacedNames(u" : x"), std::vector<TextRange> {});
    EXPECT_EQ(LineNameScan::replyLineNames(u"\n:"), std::vector<TextRange> {});
}

TEST(LineNameScan, FindsWhatTheExpressionsFind)
{
    const Regex replyLine = *Regex::make("\n.+\\:");
    const Regex spaced = *Regex::make(" .+\\: ");
    // Line terminators of several kinds probe where the expression's dot stops, and the emoji
    // takes two UTF-16 units, so an offset counted in characters would show.
    const std::u16string pieces[] = { u"a", u" ", u":", u": ", u"\n", u"\r", u"\r\n", u"\u2028", u"\u0085", u"\v", u"李",
        u"😀", u"  ", u"::" };
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(1216);
    for (int round = 0; round < 4000; ++round) {
        std::u16string text;
        // Zero to 13 pieces, so the empty text is covered too.
        int count = int(random() % 14);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        ASSERT_EQ(LineNameScan::replyLineNames(text), byExpression(replyLine, text)) << toUtf8(text);
        ASSERT_EQ(LineNameScan::spacedNames(text), byExpression(spaced, text)) << toUtf8(text);
    }
}
