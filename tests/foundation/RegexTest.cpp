/*
 * Checks a regular expression wrapper whose ranges are a start and a length in UTF-16 units,
 * although the text is passed in as UTF-8. An expression is compiled once, may fail to compile,
 * and is then used either to search a text or to test the whole of it. The last test covers the
 * search with a limit on its work, which must agree with the plain search on ordinary text.
 */
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(Regex, EmotionCodesAreFoundInUtf16Ranges)
{
    auto emotion = Regex::make(R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
    ASSERT_TRUE(emotion);
    // "hi", "[微笑]" at 2, an emoji over 6 and 7, "[abc1]" at 8, then codes that do not count.
    std::string text = "hi[微笑]😀[abc1] [a-b][]";
    auto all = emotion->allMatches(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].range, (TextRange { 2, 4 }));
    // Counted in UTF-8 bytes this match would start at 14: each Chinese character takes three
    // bytes and the emoji four, against one and two UTF-16 units.
    EXPECT_EQ(all[1].range, (TextRange { 8, 6 }));
    EXPECT_EQ(utf16Substring(text, all[1].range), "[abc1]");
    EXPECT_EQ(emotion->firstMatch(text)->range, (TextRange { 2, 4 }));
    EXPECT_EQ(emotion->numberOfMatches("no codes"), 0u);
    EXPECT_FALSE(emotion->firstMatch(""));
}

TEST(Regex, MatchesNeedsTheWholeText)
{
    auto mobile = Regex::make(R"(^((13[0-9])|(15[0-9])|(17[0-9])|(18[0-9]))\d{8}$)");
    auto email = Regex::make(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    auto nickname = Regex::make(R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)");
    auto chinese = Regex::make("(^[一-龥]+$)");
    ASSERT_TRUE(mobile && email && nickname && chinese);
    struct Case {
        // A reference, so the compiled expressions must outlive the table of cases.
        const Regex& regex;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        { *mobile, "13812345678", true },
        { *mobile, "17012345678", true },
        { *mobile, "14012345678", false },
        { *mobile, "1381234567", false },
        { *mobile, "+8613812345678", false },
        { *email, "a.b@c.com", true },
        { *email, "a b@c.com", false },
        { *email, "a@c.com and more", false },
        { *nickname, "小明2", true },
        { *nickname, "小明_2", false },
        { *nickname, "", false },
        { *chinese, "中文", true },
        { *chinese, "中文a", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.regex.matches(c.text), c.expected) << c.regex.pattern() << " on " << c.text;
}

TEST(Regex, GroupsReportTheirRanges)
{
    auto pair = Regex::make("(\\d+)-(x)?(\\d+)");
    ASSERT_TRUE(pair);
    auto match = pair->firstMatch("时间 08-17");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range, (TextRange { 3, 5 }));
    // The groups leave out the whole match, so index 0 is the first parenthesis. The optional (x)?
    // took no part but keeps its place as an empty entry, so the second number stays at index 2.
    ASSERT_EQ(match->groups.size(), 3u);
    EXPECT_EQ(match->groups[0], (TextRange { 3, 2 }));
    EXPECT_EQ(match->groups[1], std::nullopt);
    EXPECT_EQ(match->groups[2], (TextRange { 6, 2 }));
}

TEST(Regex, ABrokenPatternGivesNoRegex)
{
    // An open group, an open character class and a repeat whose minimum exceeds its maximum: each
    // yields an empty result.
    EXPECT_FALSE(Regex::make("("));
    EXPECT_FALSE(Regex::make("[a-"));
    EXPECT_FALSE(Regex::make("a{2,1}"));
}

TEST(Regex, EmptyMatchesAdvance)
{
    // After an empty match the search must step forward by itself, or it would find the same
    // position for ever.
    auto anything = Regex::make("x*");
    ASSERT_TRUE(anything);
    EXPECT_EQ(anything->numberOfMatches("ab"), 3u); // before a, before b, at the end
}

TEST(Regex, BoundedMatchesFindEverythingInOrdinaryTextAndStopOnHostileText)
{
    // The emotion label's expressions over 100 KB of chat.
    const char* patterns[] = {
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))",
        R"([A-Z0-9a-z\._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z]{2,4})",
        R"(@[\u4e00-\u9fa5\w\-]+)",
        R"(#([\u4e00-\u9fa5\w\-]+)#)",
    };
    std::string chat;
    // Whole lines are added, so the text ends slightly above 100 KB, and each line holds at least
    // one match for every expression.
    while (chat.size() < 100 * 1024)
        chat += "今天宝宝在幼儿园表现很好 www.school.cn/album?id=12 大家去看看。周五开家长会 http://127.0.0.1:8080/notice/3 "
                "王妈妈: 收到了 @李老师 #运动会# 邮件 teacher@school.cn [微笑]\n";
    for (const char* text : patterns) {
        SCOPED_TRACE(text);
        auto pattern = Regex::make(text);
        ASSERT_TRUE(pattern);
        auto all = pattern->allMatches(chat);
        EXPECT_FALSE(all.empty());
        EXPECT_EQ(pattern->boundedMatches(chat), all);
    }
    // A backtracking expression over a text built against it ends, with what it found first.
    auto spaced = Regex::make(" .+\\: ");
    // The first line gives the one match, " b: " at 1 with length 4. After it come about 50,000
    // spaces with no colon, and from each one .+ runs to the end and backs up in vain, so the work
    // grows with the square of the length.
    std::string hostile = "a b: c\n";
    while (hostile.size() < 100 * 1024)
        hostile += "a ";
    EXPECT_EQ(spaced->boundedMatches(hostile), (std::vector<RegexMatch> { { { 1, 4 }, {} } }));
}
