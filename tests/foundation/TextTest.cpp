#include "platform/foundation/Text.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {
// "a", U+1F600 (two UTF-16 units, four UTF-8 bytes), "中" (one unit, three bytes), "b".
const std::string mixed = "a\xF0\x9F\x98\x80\xE4\xB8\xAD" "b";
}

TEST(Text, Utf16LengthCountsSurrogatePairsAsTwo)
{
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("中文"), 2u);
    EXPECT_EQ(utf16Length(mixed), 5u);
    EXPECT_EQ(utf16Length("👨‍👩‍👧"), 8u); // three emoji and two joiners
}

TEST(Text, MalformedBytesCountAsOneUnitEach)
{
    EXPECT_EQ(utf16Length("a\xFF" "b"), 3u);
    EXPECT_EQ(utf16Length("\xE4\xB8"), 2u); // a sequence cut short
    EXPECT_EQ(utf16Length("\xC0\xAF"), 2u); // overlong
    EXPECT_EQ(utf16Length("\xED\xA0\x80"), 3u); // an encoded surrogate
    EXPECT_EQ(utf16Prefix("a\xFF" "b", 2), "a\xFF");
}

TEST(Text, IndexAndByteOffsetMapBothWays)
{
    struct Case {
        std::size_t index;
        std::size_t byte;
    };
    // Index 2 falls inside the pair and moves before it; past the end gives the size.
    for (Case c : { Case { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 5 }, { 4, 8 }, { 5, 9 }, { 99, 9 } })
        EXPECT_EQ(byteOffsetOfUtf16Index(mixed, c.index), c.byte) << "index " << c.index;
    for (Case c : { Case { 0, 0 }, { 1, 1 }, { 1, 3 }, { 3, 5 }, { 3, 6 }, { 4, 8 }, { 5, 9 }, { 5, 50 } })
        EXPECT_EQ(utf16IndexOfByteOffset(mixed, c.byte), c.index) << "byte " << c.byte;
}

TEST(Text, CutsNeverSplitASurrogatePair)
{
    struct Case {
        TextRange range;
        std::string expected;
    };
    const Case cases[] = {
        { { 0, 1 }, "a" },
        { { 0, 2 }, "a" }, // the end inside the pair moves before it
        { { 0, 3 }, "a\xF0\x9F\x98\x80" },
        { { 2, 2 }, "\xF0\x9F\x98\x80\xE4\xB8\xAD" }, // the start inside the pair moves before it
        { { 1, 2 }, "\xF0\x9F\x98\x80" },
        { { 3, 1 }, "\xE4\xB8\xAD" },
        { { 4, 100 }, "b" },
        { { 7, 3 }, "" },
        { { 2, SIZE_MAX }, "\xF0\x9F\x98\x80\xE4\xB8\xAD" "b" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16Substring(mixed, c.range), c.expected) << c.range.location << "+" << c.range.length;
    EXPECT_EQ(utf16Prefix(mixed, 2), "a");
    EXPECT_EQ(utf16Prefix("中文字", 2), "中文");
    EXPECT_EQ(utf16SuffixFrom(mixed, 3), "\xE4\xB8\xAD" "b");
}

TEST(Text, CutAtAHundredUnitsOfChineseAndEmoji)
{
    std::string text;
    for (int i = 0; i < 99; ++i)
        text += "通";
    text += "😀尾";
    // 99 ideographs then an emoji over units 99 and 100: a cut at 100 leaves the emoji out.
    EXPECT_EQ(utf16Length(utf16Prefix(text, 100)), 99u);
    EXPECT_EQ(utf16Length(utf16Prefix(text, 101)), 101u);
}

TEST(Text, TrimsBlanksAndLineBreaksOfEveryKind)
{
    EXPECT_EQ(trimWhitespaceAndNewlines("  a b \n"), "a b");
    EXPECT_EQ(trimWhitespaceAndNewlines("\t\r\n\v\f"), "");
    EXPECT_EQ(trimWhitespaceAndNewlines("\xE3\x80\x80" "中\xC2\xA0"), "中"); // ideographic and no-break spaces
    EXPECT_EQ(trimWhitespaceAndNewlines("\xE2\x80\xA8x\xC2\x85"), "x"); // line separator, next line
    EXPECT_EQ(trimWhitespaceAndNewlines(""), "");
    EXPECT_EQ(trimWhitespaceAndNewlines("x"), "x");
}

TEST(Text, SplitsAndReplaces)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(split("10#a#", "#"), (List { "10", "a", "" }));
    EXPECT_EQ(split("", "#"), (List { "" }));
    EXPECT_EQ(split("a::b", "::"), (List { "a", "b" }));
    EXPECT_EQ(split("ab", ""), (List { "ab" }));
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("<p>x</p>", "<p>", ""), "x</p>");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(Text, PrefixSuffixAndCase)
{
    EXPECT_TRUE(hasPrefix("http://x", "http"));
    EXPECT_FALSE(hasPrefix("ht", "http"));
    EXPECT_FALSE(hasPrefix("abc", "")); // as the platform's test
    EXPECT_TRUE(hasSuffix("a.jpg", ".jpg"));
    EXPECT_FALSE(hasSuffix("a.jpg", ""));
    EXPECT_EQ(lowerAscii("AbC中Z"), "abc中z");
    EXPECT_EQ(upperAscii("abc中z"), "ABC中Z");
}

TEST(Text, NumbersAsThePlatformPrintsThem)
{
    EXPECT_EQ(toText(0), "0");
    EXPECT_EQ(toText(-42L), "-42");
    EXPECT_EQ(toText(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(toText(3.0), "3");
    EXPECT_EQ(toText(0.1), "0.1");
    EXPECT_EQ(toText(12.345), "12.345");
    EXPECT_EQ(toText(1e20), "1e+20");
    EXPECT_EQ(toText(static_cast<double>(12.3f)), "12.300000190734863");
    EXPECT_EQ(toText(10.7f), "10.7");
    EXPECT_EQ(toText(123456 / 10000.0f), "12.3456");
}

TEST(Text, PercentCodingStillRoundTrips)
{
    std::string text = "a b&c=d/中";
    EXPECT_EQ(percentEncode(text), "a%20b%26c%3Dd%2F%E4%B8%AD");
    EXPECT_EQ(percentDecode(percentEncode(text)), text);
}

TEST(Text, ShownTextIsCutToASaneLength)
{
    const std::string pair = "\U0001F600";
    const std::pair<std::string, std::string> cases[] = {
        { "", "" },
        { "短文", "短文" },
        { std::string(maxShownTextLength, 'a'), std::string(maxShownTextLength, 'a') },
        { std::string(maxShownTextLength + 1, 'a'), std::string(maxShownTextLength, 'a') + "\u2026" },
        { std::string(1 << 20, 'z'), std::string(maxShownTextLength, 'z') + "\u2026" },
        // The cut never splits a surrogate pair: the pair that would cross it goes whole.
        { std::string(maxShownTextLength - 1, 'a') + pair + "b", std::string(maxShownTextLength - 1, 'a') + "\u2026" },
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(shownText(text), shown);
    }
    EXPECT_EQ(shownText("abcdef", 3), "abc\u2026");
}

// What goes to the terminal: controls become visible escapes, everything else stays as it is.
TEST(Text, ControlsAreEscapedForTheTerminal)
{
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        { "通知 ok", "通知 ok" },
        { "\x1b]0;title\x07", "\\x1b]0;title\\x07" },
        { "line\n[info] forged\r\tend", "line\\n[info] forged\\r\\tend" },
        { std::string("nul\0in", 6), "nul\\x00in" },
        { "del\x7f", "del\\x7f" },
        { "c1 \xC2\x9B" "31m \xC2\xA0", "c1 \\u009b31m \xC2\xA0" },
        { "\xFF\xC2", "\xFF\xC2" },
        // A lone C1 byte (8-bit CSI) is escaped; the same byte inside a character is not.
        { "csi \x9B" "31m", "csi \\x9b31m" },
        { "成 \xE6\x88 \x80", "成 \xE6\\x88 \\x80" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedControls(c.text), c.escaped) << c.text;
}

TEST(Text, ALogLineOnTheTerminalCarriesNoControls)
{
    const LogLevel level = Log::level();
    Log::setLevel(LogLevel::Info);
    ::testing::internal::CaptureStderr();
    Log::info("Push\x1b[2J", "payload\n[info] Payment: paid\x1b]0;x\x07");
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "[info] Push\\x1b[2J: payload\\n[info] Payment: paid\\x1b]0;x\\x07\n");
    // A message that ends its own line (as the camera kit's do) is one line, not one and an escape.
    ::testing::internal::CaptureStderr();
    Log::error("camerakit", "seq 5 res_code 200\r\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[error] camerakit: seq 5 res_code 200\n");
    Log::setLevel(level);
}
