/*
 * Checks a text whose attributes are kept as runs: neighbouring stretches with equal attributes
 * form one run, and positions count UTF-16 units. The tests change attributes or append pieces,
 * then read runs() to see where runs split, merge or are cut. One test follows the address of the
 * run storage to bound the moving done while a text is built. The last reads and writes the text
 * form of a range.
 */
#include "platform/ui/text/AttributedString.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vorlo;

TEST(AttributedString, RangesCountUtf16Units)
{
    AttributedString text("a😀家");
    EXPECT_EQ(text.length(), 4u); // the emoji is a surrogate pair
    EXPECT_EQ(text.string(), "a😀家");
    // Unit 0 is "a", units 1 and 2 are the emoji and unit 3 is "家", so { 1, 2 } takes the emoji
    // whole.
    EXPECT_EQ(text.substring({ 1, 2 }).string(), "😀");
}

TEST(AttributedString, RunsSplitAndMergeAsAttributesChange)
{
    AttributedString text("张老师: 收到", TextAttributes::withFont(Font::systemFont(14)));
    Color red = Color::rgb(250, 80, 116);
    // The text has seven units. The first four end after the colon, which leaves { 4, 3 } for the
    // space and the last two characters.
    text.addForegroundColor({ 0, 4 }, red);
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[0].range, (TextRange { 0, 4 }));
    EXPECT_EQ(text.runs()[1].range, (TextRange { 4, 3 }));
    TextRange effective;
    EXPECT_EQ(text.attributesAt(5, &effective).foregroundColor, std::nullopt);
    EXPECT_EQ(effective, (TextRange { 4, 3 }));
    EXPECT_EQ(text.attributesAt(2).foregroundColor, red);
    EXPECT_EQ(text.attributesAt(2).font, Font::systemFont(14));

    text.addForegroundColor({ 4, 3 }, red); // now all the same: one run again
    EXPECT_EQ(text.runs().size(), 1u);
    // From 5 only two of the seven units are left, so a length of 100 becomes 2.
    text.addLink({ 5, 100 }, "url->x"); // cut at the end
    EXPECT_EQ(text.runs().back().range, (TextRange { 5, 2 }));
    text.addCustom({ 50, 3 }, "k", "v"); // wholly outside: nothing
    EXPECT_EQ(text.runs().size(), 2u);
}

TEST(AttributedString, AppendsAttachmentsWithTheirMetrics)
{
    AttributedString text("hi ");
    AttachmentMetrics square { 22, 17.6, 4.4 };
    TextAttributes picture;
    picture.custom["CustomGlyphAttributeImageName"] = "Expression_1";
    text.append(AttributedString::attachment(square, picture));
    text.append(" there");
    // A picture takes one unit: "hi " fills 0 to 2, the picture is 3 and " there" fills 4 to 9,
    // ten in all.
    EXPECT_EQ(text.length(), 10u);
    EXPECT_EQ(text.units()[3], AttributedString::kAttachmentCharacter);
    const TextAttributes& a = text.attributesAt(3);
    ASSERT_TRUE(a.attachment);
    EXPECT_EQ(*a.attachment, square);
    ASSERT_TRUE(a.customValue("CustomGlyphAttributeImageName"));
    EXPECT_EQ(*a.customValue("CustomGlyphAttributeImageName"), "Expression_1");
    EXPECT_EQ(text.runs().size(), 3u);
    AttributedString empty;
    EXPECT_TRUE(empty.runs().empty());
    // Position 0 is already past the end of an empty text; default attributes come back.
    EXPECT_EQ(empty.attributesAt(0), TextAttributes {});
}

// Each time the runs move to new room, every run held so far is moved: the sum of those counts is the
// work of building the text, and it must stay linear in the runs appended, one append at a time.
TEST(AttributedString, AppendingRunOneAtATimeMovesEachRunAFewTimesInAll)
{
    const TextAttributes plain = TextAttributes::withFont(Font::systemFont(14));
    const TextAttributes heading = TextAttributes::withFont(Font::boldSystemFont(20));
    struct Case {
        const char* name;
        std::function<void(AttributedString&, std::size_t)> appendOne;
    };
    // Neighbouring pieces have to differ, or they would merge into one run. The first case
    // alternates fonts, the second plain text and attachments, so each append adds one run.
    const std::vector<Case> cases {
        { "texts of alternating fonts", [&](AttributedString& text, std::size_t i) { text.append("ab", i % 2 ? heading : plain); } },
        { "text and pictures", [&](AttributedString& text, std::size_t i) {
             if (i % 2)
                 text.append(AttributedString::attachment({ 22, 17.6, 4.4 }, plain));
             else
                 text.append(AttributedString::fromUtf16(u"x", plain));
         } },
    };
    constexpr std::size_t kRuns = 6'000;
    for (const auto& c : cases) {
        AttributedString text;
        std::size_t moved = 0;
        const AttributedString::Run* room = nullptr;
        for (std::size_t i = 0; i < kRuns; ++i) {
            // Read before the append, because these are the runs that a move would carry along.
            std::size_t held = text.runs().size();
            c.appendOne(text, i);
            if (text.runs().data() != room) {
                moved += held;
                room = text.runs().data();
            }
        }
        ASSERT_EQ(text.runs().size(), kRuns) << c.name;
        // Storage that doubles passes: for 6,000 runs it moves 1 + 2 + 4 + ... + 4096 = 8,191,
        // below the limit of 12,000. Growing by one run each time would move about 18 million.
        EXPECT_LE(moved, 2 * kRuns) << c.name;
        EXPECT_NE(text.runs()[kRuns - 1].attributes, text.runs()[kRuns - 2].attributes) << c.name;
    }
}

TEST(TextRange, ReadsAndWritesTheTextForm)
{
    EXPECT_EQ(TextRange::fromString("{3, 5}"), (TextRange { 3, 5 }));
    EXPECT_EQ(TextRange::fromString("{0,12}"), (TextRange { 0, 12 }));
    EXPECT_EQ((TextRange { 7, 2 }).toString(), "{7, 2}");
    // The last text has the largest 64-bit number as its location, so adding the length would
    // overflow; it is refused like the malformed ones.
    for (const char* bad : { "", "{3}", "3, 5", "{a, 5}", "{3, 5} x", "{-1, 2}", "{18446744073709551615, 2}" })
        EXPECT_FALSE(TextRange::fromString(bad)) << bad;
}
