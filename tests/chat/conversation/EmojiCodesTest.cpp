/*
 * Checks the two-way conversion between emoji and the bracketed codes that travel in message
 * texts, then the panel on which a face is picked. The table of faces is the common source: the
 * tests go through each entry, through codes that look alike, and through texts that must stay as
 * they are. The panel test ties the two together, since a tapped cell has to report the emoji of
 * its entry in that table.
 */
#include "chat/conversation/input/ChatFaceView.h"
#include "chat/conversation/input/Emoji.h"
#include "chat/conversation/input/EmojiEmoticons.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/unistr.h>

#include <set>

namespace vorlo {
namespace {

using Helper = ConvertToCommonEmoticonsHelper;

// Builds the expected UTF-8 with ICU, so that Emoji::emojiWithCode() is measured against an
// independent result. A code such as 0x1F603 comes out as the four bytes F0 9F 98 83.
std::string icuCharacter(UChar32 code)
{
    std::string out;
    icu::UnicodeString(code).toUTF8String(out);
    return out;
}

TEST(EmojiCodes, EveryFaceTurnsIntoItsCodeAndBack)
{
    auto faces = EmojiEmoticons::faces();
    ASSERT_EQ(faces.size(), 35u);
    std::set<std::string_view> codes;
    for (const auto& face : faces) {
        std::string emoji = icuCharacter(static_cast<UChar32>(face.codePoint));
        EXPECT_EQ(Emoji::emojiWithCode(face.codePoint), emoji);
        // The letters on both sides show that only the face is replaced and its neighbours are
        // kept.
        EXPECT_EQ(Helper::convertToCommonEmoticons("a" + emoji + "b"), "a" + std::string(face.code) + "b");
        EXPECT_EQ(Helper::convertToSystemEmoticons("a" + std::string(face.code) + "b"), "a" + emoji + "b");
        codes.insert(face.code);
    }
    // Two faces with one code could not be told apart on the way back, so the set has to be as
    // large as the table.
    EXPECT_EQ(codes.size(), 35u);
    EXPECT_EQ(Emoji::allEmoji(), EmojiEmoticons::allEmoticons());
}

// The codes are full of brackets, bars and parentheses and differ by as little as one character,
// as "[({)]" and "[(})]" do. They have to be matched literally and whole; read as patterns they
// would mean something else.
TEST(EmojiCodes, NearPairsStayApart)
{
    struct Case {
        const char* code;
        std::uint32_t face;
    };
    // Only the first entry names Case; that is enough to give the braced list its element type.
    for (const Case& c : { Case { "[):]", 0x1F60A }, { "[:D]", 0x1F603 }, { "[(D)]", 0x1F44D }, { "[8-)]", 0x1F611 },
             { "[8-|]", 0x1F606 }, { "[({)]", 0x1F60D }, { "[(})]", 0x1F61A }, { "[:|]", 0x1F610 }, { "[8o|]", 0x1F62C },
             { "[|-)]", 0x1F634 }, { "[(|)]", 0x1F496 } })
        EXPECT_EQ(Helper::convertToSystemEmoticons(std::string(c.code)), Emoji::emojiWithCode(c.face)) << c.code;
}

TEST(EmojiCodes, TextsConvertExactlyOnce)
{
    std::string smile = Emoji::emojiWithCode(0x1F603);
    std::string thumbs = Emoji::emojiWithCode(0x1F44D);
    // The two codes touch, so the end of one match must not swallow the opening bracket of the
    // next.
    std::string wire = "hello [:D][(D)]";
    std::string shown = Helper::convertToSystemEmoticons(wire);
    EXPECT_EQ(shown, "hello " + smile + thumbs);
    EXPECT_EQ(Helper::convertToCommonEmoticons(shown), wire);
    // Converting again changes nothing in either direction.
    EXPECT_EQ(Helper::convertToSystemEmoticons(shown), shown);
    EXPECT_EQ(Helper::convertToCommonEmoticons(wire), wire);

    // Codes are compared exactly: a space or a letter's case leaves them alone.
    for (const std::string text : { "[: D]", "[:d]", "[(d)]", "[:P]" })
        EXPECT_EQ(Helper::convertToSystemEmoticons(text), text);
    // A face outside the 35 travels unchanged.
    std::string grinning = Emoji::emojiWithCode(0x1F600);
    EXPECT_EQ(Helper::convertToCommonEmoticons(grinning), grinning);
}

TEST(EmojiCodes, EmptyTextAndValuesThatAreNotText)
{
    EXPECT_EQ(Helper::convertToCommonEmoticons(std::string()), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(std::string()), "");
    // A number or a null gives an empty text instead of an exception, so a message field of the
    // wrong type can be passed in directly; a JSON string is converted like any other.
    EXPECT_EQ(Helper::convertToSystemEmoticons(Json(42)), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(Json()), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(Json("[:D]")), Emoji::emojiWithCode(0x1F603));
}

// Keeps the calls in order. A delete arrives as an empty optional with the flag set, which differs
// from a face that is an empty string.
struct FaceRecorder : ChatFaceDelegate {
    std::vector<std::pair<std::optional<std::string>, bool>> chosen;
    int sends { 0 };
    void selectedFacialView(const std::optional<std::string>& face, bool isDelete) override { chosen.emplace_back(face, isDelete); }
    void sendFace() override { ++sends; }
};

TEST(FacePanel, LaysOutFacesAndTheBottomRightCellDeletes)
{
    auto host = std::make_shared<View>(Rect { 0, 0, 320, 250 });
    auto panel = std::make_shared<ChatFaceView>(Rect { 0, 46, 320, 200 });
    auto recorder = std::make_shared<FaceRecorder>();
    panel->setDelegate(recorder);
    host->addSubview(panel);
    auto& page = *panel->facialView();
    // The page is inset by 5 on each side: 320 - 10 wide and 200 - 10 high. Eight columns and five
    // rows make cells of 38.75 × 38.
    EXPECT_EQ(page.frame(), (Rect { 5, 5, 310, 190 }));
    double a = 310.0 / 8, b = 190.0 / 5;

    auto face34 = std::dynamic_pointer_cast<Button>(page.viewWithTag(34));
    ASSERT_TRUE(face34);
    // Faces fill the grid row by row, so tag 34, the last of 35, is at row 34 / 8 = 4, column 34 %
    // 8 = 2. The delete key takes the last of the 40 cells, column 7 of the same row.
    EXPECT_EQ(face34->frame(), (Rect { 2 * a, 4 * b, a, b }));
    auto remove = std::dynamic_pointer_cast<Button>(page.viewWithTag(FacialView::kDeleteTag));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->frame(), (Rect { 7 * a, 4 * b, a, b }));

    face34->sendActions(ControlEvent::TouchUpInside);
    remove->sendActions(ControlEvent::TouchUpInside);
    page.sendButton()->sendActions(ControlEvent::TouchUpInside);
    // Three buttons are pressed but two choices noted: sending is reported through its own call
    // and must not look like a choice.
    ASSERT_EQ(recorder->chosen.size(), 2u);
    EXPECT_EQ(recorder->chosen[0].first, Emoji::emojiWithCode(0x1F44D));
    EXPECT_FALSE(recorder->chosen[0].second);
    EXPECT_FALSE(recorder->chosen[1].first);
    EXPECT_TRUE(recorder->chosen[1].second);
    EXPECT_EQ(recorder->sends, 1);
    EXPECT_TRUE(panel->stringIsFace(Emoji::emojiWithCode(0x1F60A)));
    EXPECT_FALSE(panel->stringIsFace(Emoji::emojiWithCode(0x1F600)));
}

}
}
