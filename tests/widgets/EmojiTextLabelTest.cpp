/*
 * Checks how an emoji label turns raw text into shown text: bracket codes become picture
 * attachments, while web addresses, mail addresses and names become typed links. Most tests build
 * a label through appLabel, hand it text with setEmojiText and read the outcome back through
 * shownUnits and linksOf. Link ranges count UTF-16 units of the shown text, in which a whole code
 * has shrunk to one attachment character. Touch tests turn such an index into a point with
 * pointOnCharacter, and the drawing tests render the label and look at its pixels. Every test that
 * makes a label first creates a ScreenEnvironment.
 */
#include "widgets/text/EmojiTextLabel.h"

#include "tests/widgets/EmotionFaceCheck.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "platform/foundation/PropertyList.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/media/PngCodec.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/text/Utf16.h"
#include "widgets/UITool.h"
#include "widgets/cells/CommentListCell.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// A code needs at least one ASCII letter, digit or character from U+4E00 to U+9FA5 between its
// brackets, so "[]" and "[a b]" are plain text.
const char* kAppPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
const std::u16string kPicture(1, AttributedString::kAttachmentCharacter);

Font font14() { return Font::systemFont(14); }

// Pattern and list are set before any text. Setting them later would show the text again and drop
// the ranges a caller had passed with it.
std::shared_ptr<EmojiTextLabel> appLabel(double width = 300)
{
    auto label = std::make_shared<EmojiTextLabel>(Rect { 0, 0, width, 40 });
    label->setFont(font14());
    label->setCustomEmojiRegex(kAppPattern);
    label->setCustomEmojiPlistName("emotionImage.plist");
    return label;
}

// A label without attributed text gives an empty string here, so a test that must tell "no text"
// from "empty text" has to look at attributedText() itself.
std::u16string shownUnits(const EmojiTextLabel& label)
{
    return label.attributedText() ? label.attributedText()->units() : std::u16string();
}

// Holds just the two parts of a link that the tests compare. The defaulted comparison lets whole
// vectors be checked at once, so the order of the links counts too.
struct LinkSeen {
    TextRange range;
    std::string replacement;
    bool operator==(const LinkSeen&) const = default;
};

std::vector<LinkSeen> linksOf(const EmojiTextLabel& label)
{
    std::vector<LinkSeen> out;
    for (const auto& link : label.links())
        out.push_back({ link.result.range, link.result.replacementString });
    return out;
}

// Keeps the taps in the order they arrive, so comparing the whole vector also shows that nothing
// was reported twice.
struct EmojiLinkRecorder : EmojiTextLabelDelegate {
    std::vector<std::pair<std::string, int>> taps;
    void emojiTextLabel(EmojiTextLabel&, const std::string& link, int type) override { taps.emplace_back(link, type); }
};

// A point on the character at `index`, as the label lays its text out in its bounds.
Point pointOnCharacter(const EmojiTextLabel& label, std::size_t index)
{
    // Layout and text rectangle both come from the label's current bounds, so a test must set the
    // frame before it asks for a point.
    TextFrame frame(label.layoutForBounds(label.bounds()), label.textRectForBounds(label.bounds(), label.numberOfLines()));
    for (const TextFrameLine& line : frame.lines()) {
        // The end of a line's range is exclusive: an index equal to it belongs to the next line.
        // The point lies 1 to the right of the character's left edge and 2 above the baseline,
        // which puts it on the character and not on its border.
        if (index >= line.range.location && index < line.range.end())
            return { line.origin.x + line.offsetForStringIndex(index) + 1, line.origin.y - 2 };
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so a default point still has to
    // be returned.
    ADD_FAILURE() << "no line holds " << index;
    return {};
}

}

TEST(EmojiTextLabel, AKnownCodeBecomesOneSquarePictureOfTheLineHeight)
{
    ScreenEnvironment env;
    auto label = appLabel();
    label->setEmojiText("你好[微笑]世界");
    EXPECT_EQ(shownUnits(*label), u"你好" + kPicture + u"世界");
    EXPECT_EQ(label->emojiAmount(), 1);
    const TextAttributes& picture = label->attributedText()->attributesAt(2);
    ASSERT_TRUE(picture.attachment);
    // The picture is a square 1.1 line heights wide, split at the baseline into 0.88 above and
    // 0.22 below. For a line height of 20 that is 22 wide, 17.6 up and 4.4 down.
    const double line = font14().lineHeight();
    EXPECT_DOUBLE_EQ(picture.attachment->width, 1.1 * line);
    EXPECT_DOUBLE_EQ(picture.attachment->ascent, 0.88 * line);
    EXPECT_DOUBLE_EQ(picture.attachment->descent, 0.22 * line);
    EXPECT_DOUBLE_EQ(picture.attachment->ascent + picture.attachment->descent, picture.attachment->width);
    ASSERT_TRUE(picture.customValue(EmojiTextLabel::kImageNameAttribute));
    EXPECT_EQ(*picture.customValue(EmojiTextLabel::kImageNameAttribute), "emotion_001");
    // The layout measures the picture by its own width.
    Size fits = label->AttributedLabel::sizeThatFits({ 0, 0 });
    // The qualified call goes past EmojiTextLabel's own sizeThatFits to the base class. The
    // expected width is the four letters plus the picture, rounded up to a whole point.
    EXPECT_DOUBLE_EQ(fits.width, std::ceil(font14().width(std::string_view("你好世界")) + 1.1 * line));
}

// The amount counts matches of the pattern, not pictures. "[不存在]" matches but is not in the list,
// so it stays as text and still raises the amount to 2. "[微笑" has no closing bracket and counts
// for nothing, which leaves 1 for "[abc]和[微笑".
TEST(EmojiTextLabel, EveryPatternMatchCountsKnownOrNot)
{
    ScreenEnvironment env;
    struct Case {
        std::string text;
        std::u16string shown;
        std::int64_t amount;
    };
    for (const Case& c : {
             Case { "[微笑][不存在]", kPicture + u"[不存在]", 2 },
             Case { "没有表情", u"没有表情", 0 },
             Case { "[微笑][微笑]", kPicture + kPicture, 2 },
             Case { "😀[大笑]x", u"😀" + kPicture + u"x", 1 },
             Case { "[abc]和[微笑", u"[abc]和[微笑", 1 },
         }) {
        SCOPED_TRACE(c.text);
        auto label = appLabel();
        label->setEmojiText(c.text);
        EXPECT_EQ(shownUnits(*label), c.shown);
        EXPECT_EQ(label->emojiAmount(), c.amount);
        // emojiText() must give back the raw text with its codes, even where the shown text holds
        // pictures.
        EXPECT_EQ(label->emojiText(), c.text);
    }
}

// Someone else's long text of alternating letters and pictures: every piece is its own run.
TEST(EmojiTextLabel, ALongTextOfAlternatingPicturesKeepsEveryPiece)
{
    ScreenEnvironment env;
    constexpr int kPieces = 4000;
    std::string text;
    std::u16string shown;
    for (int i = 0; i < kPieces; ++i) {
        text += "x[微笑]";
        shown += u"x" + kPicture;
    }
    auto label = appLabel();
    label->setEmojiText(text);
    EXPECT_EQ(label->emojiAmount(), kPieces);
    EXPECT_EQ(shownUnits(*label), shown);
    ASSERT_TRUE(label->attributedText());
    const auto& runs = label->attributedText()->runs();
    // Each piece gives one run for "x" and one for its picture, so 4000 pieces make 8000 runs.
    // Even indexes are letters and odd ones pictures, which is why the last run, 7999, must carry
    // an attachment.
    ASSERT_EQ(runs.size(), 2u * kPieces);
    EXPECT_FALSE(runs[0].attributes.attachment);
    EXPECT_TRUE(runs[2 * kPieces - 1].attributes.attachment);
}

// bracketCodeMatches is a hand-made scan that has to agree with the compiled pattern exactly. A
// change to either one alone, such as a wider character range, makes this test fail.
TEST(EmojiTextLabel, TheBracketScanFindsWhatTheCompiledPatternFinds)
{
    auto compiled = EmojiTextLabel::compiledPattern(kAppPattern);
    ASSERT_TRUE(compiled);
    // The scan takes UTF-16 units while the compiled pattern takes UTF-8, so the same text is
    // converted for the second call and the whole results are compared.
    auto same = [&](const std::u16string& units) { return EmojiTextLabel::bracketCodeMatches(units) == compiled->allMatches(toUtf8(units)); };
    // The nested and broken brackets test where a match may start: "[[a]]" holds just the inner
    // "[a]", and in "[a[b]" the scan has to begin again at the second bracket to find "[b]".
    for (const char* text : { "", "[", "]", "[]", "[a]", "[[a]]", "[a[b]", "[a]]", "[微笑][鼓掌]", "前[微笑]后[", "[a b]", "[A9z]", "[\xF0\x9F\x98\x80]",
             "[a\xF0\x9F\x98\x80]", "[\xE4\xB8\x80\xE9\xBE\xA5]", "[\xE4\xB7\xBF]", "[\xE9\xBE\xA6]", "[[[]]]", "[微笑", "a]b[c]d[]" }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(same(toUtf16(text)));
    }
    // Every character of the basic plane (and one of each other plane) as a code's name, alone and
    // beside an ASCII letter: the case-insensitive engine takes a few beyond the written ranges.
    std::vector<char32_t> outside;
    // The step is 1 up to U+FFFF, which leads to U+10000, and 0x10000 from there on. That tries
    // one character in each of the sixteen higher planes and ends at 0x110000.
    for (char32_t c = 0; c < 0x110000; c += c < 0x10000 ? 1 : 0x10000) {
        // Surrogates are not characters by themselves and have no valid UTF-8 form, so the two
        // sides could not be given the same text.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        std::u16string units = u"[";
        if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            // Characters above U+FFFF need a surrogate pair: the upper ten bits of c - 0x10000 go
            // into the first unit and the lower ten into the second. U+20000 becomes D840 DC00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        if (!same(units + u"]") || !same(units + u"a]"))
            outside.push_back(c);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(outside.empty()) << "first differing character U+" << std::hex << static_cast<unsigned>(outside.front());
}

TEST(EmojiTextLabel, TheDefaultPatternFindsTheShortestKnownPrefix)
{
    ScreenEnvironment env;
    const Json dictionary = { { "/:ok", "ok" }, { "/:hi!", "hi" }, { "/:abcdefgh", "long" } };
    struct Case {
        std::string text;
        bool prefixSearch;
        std::u16string shown;
        std::string picture;
    };
    // With prefix search a match may begin with a known code: "/:okay" gives the picture for
    // "/:ok" and keeps "ay" as text. Without it the same match finds no entry and stays whole.
    // Every case expects one match, including those that end up without a picture.
    for (const Case& c : {
             Case { "x/:okay", true, u"x" + kPicture + u"ay", "ok" },
             Case { "/:ok", true, kPicture, "ok" },
             Case { "/:zzzz", true, u"/:zzzz", "" },
             Case { "/:okay", false, u"/:okay", "" },
             Case { "/:hi!!", true, kPicture + u"!", "hi" },
             Case { "/:abcdefgh", true, kPicture, "long" },
         }) {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that the call itself writes the count, since no real count is
        // negative.
        std::int64_t matches = -1;
        AttributedString shown = EmojiTextLabel::attributedTextWithEmotions(c.text, *EmojiTextLabel::defaultEmojiRegularExpression(),
            &dictionary, c.prefixSearch, font14(), matches);
        EXPECT_EQ(shown.units(), c.shown);
        EXPECT_EQ(matches, 1);
        std::size_t at = shown.units().find(AttributedString::kAttachmentCharacter);
        // An empty picture name marks the cases that must stay plain text. For the others the
        // position is asserted first, because attributesAt needs a real index.
        if (c.picture.empty()) {
            EXPECT_EQ(at, std::u16string::npos);
        } else {
            ASSERT_NE(at, std::u16string::npos);
            EXPECT_EQ(*shown.attributesAt(at).customValue(EmojiTextLabel::kImageNameAttribute), c.picture);
        }
    }
    // Without a custom pattern the label uses the default one and the shipped list.
    auto label = std::make_shared<EmojiTextLabel>(Rect { 0, 0, 300, 40 });
    // The default pattern matches "/:smile" but not the bracket code, hence an amount of 1. The
    // shipped list has no picture for that match, so the text stays as written.
    label->setEmojiText("看 /:smile 和 [微笑]");
    EXPECT_EQ(label->emojiAmount(), 1);
    EXPECT_EQ(shownUnits(*label), u"看 /:smile 和 [微笑]");
}

TEST(EmojiTextLabel, LinksFollowThePatternOrderAndTheOverlapRule)
{
    ScreenEnvironment env;
    const std::string url = "url->", email = "email->", name = "vorloCommentName->",
                      spaced = "VorloActivityCommentNameRegularExpression->";
    struct Case {
        std::string text;
        std::vector<LinkSeen> links;
    };
    for (const Case& c : {
             // A name link starts at the line break and runs to the last colon of its line:
             // "\n老师:时间:" is 7 units from unit 6. In the last case the code before the line break
             // counts as one unit, so the link starts at 1 and not at 4.
             Case { "\n小明:好的\n老师:时间: 明天\n", { { { 0, 4 }, name + "\n小明:" }, { { 6, 7 }, name + "\n老师:时间:" } } },
             Case { "联系 me@a.cn 吧", { { { 3, 7 }, email + "me@a.cn" } } },
             Case { "\nme@a.cn:你好", { { { 0, 9 }, name + "\nme@a.cn:" } } },
             Case { "回复 李四: 收到", { { { 2, 5 }, spaced + " 李四: " } } },
             Case { "看 www.a.com/x 和 https://b.cn:8080/p?q=1",
                 { { { 2, 11 }, url + "www.a.com/x" }, { { 16, 23 }, url + "https://b.cn:8080/p?q=1" } } },
             Case { "\nwww.a.com:好", { { { 1, 9 }, url + "www.a.com" } } },
             Case { "看 WWW.A.COM 和 wWw.b.cn", { { { 2, 9 }, url + "WWW.A.COM" }, { { 14, 8 }, url + "wWw.b.cn" } } },
             Case { "FTP://c.cn/x", { { { 0, 12 }, url + "FTP://c.cn/x" } } },
             Case { "@小明 #话题# 无链接", {} },
             Case { "[微笑]\n甲:乙", { { { 1, 3 }, name + "\n甲:" } } },
         }) {
        SCOPED_TRACE(c.text);
        auto label = appLabel();
        label->setEmojiText(c.text);
        EXPECT_EQ(linksOf(*label), c.links);
        for (const auto& link : label->links()) {
            EXPECT_EQ(link.result.resultType, TextCheckingType::Correction);
            EXPECT_EQ(link.attributes.foregroundColor, UITool::mainRedColor());
            EXPECT_FALSE(link.attributes.underline);
        }
    }
}

TEST(EmojiTextLabel, AtNamesAndTopicsOnlyWhenAskedAndTheCommonKindsCanBeTurnedOff)
{
    ScreenEnvironment env;
    const std::string text = "@小明 看 #春游# www.a.cn";
    struct Case {
        bool atAndPound;
        bool disableCommon;
        std::vector<LinkSeen> links;
    };
    // Links are listed by kind and not by position: the web address at 11 comes before the name at
    // 0 and the topic at 6. Turning the common kinds off leaves the at-names and topics alone, so
    // both switches together give only those two.
    for (const Case& c : {
             Case { false, false, { { { 11, 8 }, "url->www.a.cn" } } },
             Case { true, false, { { { 11, 8 }, "url->www.a.cn" }, { { 0, 3 }, "at->@小明" }, { { 6, 4 }, "poundSign->#春游#" } } },
             Case { true, true, { { { 0, 3 }, "at->@小明" }, { { 6, 4 }, "poundSign->#春游#" } } },
             Case { false, true, {} },
         }) {
        auto label = appLabel();
        label->setIsNeedAtAndPoundSign(c.atAndPound);
        label->setDisableThreeCommon(c.disableCommon);
        label->setEmojiText(text);
        EXPECT_EQ(linksOf(*label), c.links) << c.atAndPound << c.disableCommon;
    }
}

TEST(EmojiTextLabel, CallerRangesBecomeNameLinksOnTheShownText)
{
    ScreenEnvironment env;
    // The shown text has eight units: the face 0-1, 张三 2-3, the picture 4, 李四 5-6 and 说 7. "{5,2}"
    // shows that the space after the comma is optional. "{6, 9}" reaches past the end and also
    // overlaps the link before it, and "bad" is no range, so neither adds a link.
    auto label = appLabel();
    // "😀" is two units and "[微笑]" one replacement character in the shown text.
    label->setEmojiText("😀张三[微笑]李四说", { "{2, 2}", "{5,2}", "{6, 9}", "bad" });
    EXPECT_EQ(linksOf(*label), (std::vector<LinkSeen> { { { 2, 2 }, "vorloCommentName->张三" }, { { 5, 2 }, "vorloCommentName->李四" } }));
}

// The text holds nothing the label would link by itself, so the single link comes from the
// caller's range and its loss proves that the text was built anew. The pattern case passes the
// value already set, so even an unchanged setting has this effect. A caller that needs its ranges
// must set the text again afterwards.
TEST(EmojiTextLabel, EverySettingShowsTheTextAgainWithoutTheCallerRanges)
{
    ScreenEnvironment env;
    using Change = std::function<void(EmojiTextLabel&)>;
    for (const auto& [what, change] : std::vector<std::pair<std::string, Change>> {
             { "line break mode", [](EmojiTextLabel& l) { l.setLineBreakMode(LineBreakMode::WordWrap); } },
             { "disable emoji", [](EmojiTextLabel& l) { l.setDisableEmoji(false); } },
             { "at and pound", [](EmojiTextLabel& l) { l.setIsNeedAtAndPoundSign(false); } },
             { "three common", [](EmojiTextLabel& l) { l.setDisableThreeCommon(false); } },
             { "pattern", [](EmojiTextLabel& l) { l.setCustomEmojiRegex(kAppPattern); } },
             { "list", [](EmojiTextLabel& l) { l.setCustomEmojiPlistName("emotionImage"); } },
         }) {
        SCOPED_TRACE(what);
        auto label = appLabel();
        label->setEmojiText("张三[微笑]回复", { "{0, 2}" });
        ASSERT_EQ(label->links().size(), 1u);
        change(*label);
        EXPECT_TRUE(label->links().empty());
        EXPECT_EQ(shownUnits(*label), u"张三" + kPicture + u"回复");
    }
    auto label = appLabel();
    label->setEmojiText("[微笑]");
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    EXPECT_EQ(label->lineBreakMode(), LineBreakMode::TruncateTail);
    // With emoji disabled the code comes back as written, which works because the label keeps the
    // raw text.
    label->setDisableEmoji(true);
    EXPECT_EQ(shownUnits(*label), u"[微笑]");
}

// Empty text removes the attributed text and the links but leaves emojiAmount at its former value.
// Code that reads the amount after clearing a label gets the count of the text before.
TEST(EmojiTextLabel, EmptyTextClearsTheLabelAndKeepsTheCount)
{
    ScreenEnvironment env;
    auto label = appLabel();
    label->setEmojiText("[微笑][大笑] www.a.cn");
    ASSERT_EQ(label->emojiAmount(), 2);
    label->setEmojiText("");
    EXPECT_EQ(label->emojiAmount(), 2);
    EXPECT_FALSE(label->attributedText());
    EXPECT_TRUE(label->links().empty());
    EXPECT_EQ(label->emojiText(), "");
    // An empty label measures zero in both directions, so the extra point of height that other
    // texts get does not apply here.
    EXPECT_EQ(label->sizeThatFits({ 300, 0 }), Size {});
}

// The three texts cover a single line, one that wraps at a width of 200, and one with line breaks
// at both ends. The extra point is added once for the label, not once for each line, and the width
// is unchanged.
TEST(EmojiTextLabel, SizeThatFitsIsOnePointTallerThanTheRichTextLabel)
{
    ScreenEnvironment env;
    for (const std::string text : { "一行", "[微笑]两行两行两行两行两行两行两行两行两行两行两行两行两行两行两行两行两行", "\n甲:乙\n" }) {
        SCOPED_TRACE(text);
        auto label = appLabel(200);
        label->setEmojiText(text);
        Size base = label->AttributedLabel::sizeThatFits({ 200, 0 });
        Size fits = label->sizeThatFits({ 200, 0 });
        EXPECT_GT(base.height, 0);
        EXPECT_DOUBLE_EQ(fits.height, base.height + 1);
        EXPECT_DOUBLE_EQ(fits.width, base.width);
    }
}

TEST(EmojiTextLabel, ATappedLinkReachesTheDelegateStrippedAndTyped)
{
    ScreenEnvironment env;
    auto label = appLabel(320);
    label->setFrame({ 0, 0, 320, 80 });
    auto delegate = std::make_shared<EmojiLinkRecorder>();
    label->setEmojiDelegate(delegate);
    // 😀 takes units 0-1; the reply line starts at 24.
    const std::string text = "😀张 www.a.cn 或 me@b.cn 好\n阿姨:收到";
    label->setEmojiText(text, { "{0, 3}" });
    // Units 28-29 are 收到, right after the name link at 24-27. This link is added directly and
    // carries no kind prefix, unlike those the label finds in its text.
    label->addLinkWithTextCheckingResult(TextCheckingResult::linkCheckingResult({ 28, 2 }, "http://x.cn"));
    struct Case {
        std::size_t character;
        std::string link;
        int type;
    };
    // The delegate gets the text without its prefix and a number for the kind: 0 for a web
    // address, 1 for a mail address and 2 for a name. The caller's range {0, 3} counts as a name,
    // and the reply's name keeps its leading line break.
    for (const Case& c : { Case { 2, "😀张", 2 }, Case { 5, "www.a.cn", 0 }, Case { 15, "me@b.cn", 1 }, Case { 25, "\n阿姨:", 2 } }) {
        SCOPED_TRACE(c.character);
        delegate->taps.clear();
        EXPECT_TRUE(label->tap(pointOnCharacter(*label, c.character)));
        EXPECT_EQ(delegate->taps, (std::vector<std::pair<std::string, int>> { { c.link, c.type } }));
    }
    // A link that is not of the app's own kind shows the touch but reports nothing.
    delegate->taps.clear();
    EXPECT_TRUE(label->tap(pointOnCharacter(*label, 28)));
    EXPECT_TRUE(delegate->taps.empty());
}

TEST(EmojiTextLabel, TheLinkStyleWhileTouchedHasTheGrayFill)
{
    ScreenEnvironment env;
    auto label = appLabel();
    label->setEmojiText("见 www.a.cn");
    Point onLink = pointOnCharacter(*label, 4);
    EXPECT_TRUE(label->touchesBegan(onLink));
    // The attributes are copied while the touch is still down, because ending it takes the fill
    // away again. Unit 4 lies inside the address, which starts at unit 2.
    const TextAttributes touched = label->displayedText().attributesAt(4);
    EXPECT_EQ(touched.backgroundColor, Color::white(0.631));
    EXPECT_EQ(touched.foregroundColor, UITool::mainRedColor());
    label->touchesEnded(onLink);
    EXPECT_FALSE(label->displayedText().attributesAt(4).backgroundColor);
}

TEST(EmojiTextLabel, ThePictureIsDrawnInItsSquare)
{
    ScreenEnvironment env;
    EmojiTextLabel::emojiDictionary(); // the shipped list is read before the resources move
    std::filesystem::path folder = env.root() / "resources";
    std::filesystem::create_directories(folder / "images");
    // The list maps a code to a picture name without folder or extension, and the picture itself
    // is written to images/test_red.png below the same folder.
    PropertyList::write(Json { { "[红]", "test_red" } }, folder / "redEmotion.plist");
    SurfacePtr red = makeSurface(20, 20);
    cairo_t* cr = cairo_create(red.get());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> png = PngCodec::encode(red);
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before the label loads it.
    std::ofstream(folder / "images" / "test_red.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const char* previous = std::getenv("VORLO_RESOURCES");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string restore = previous ? previous : "";
    setenv("VORLO_RESOURCES", folder.c_str(), 1);
    // Pictures cached from the former folder must go before the label looks for its own. Rendering
    // has to happen before the variable is put back. No ASSERT may stand in between, since a
    // failing one would return early and leave the new folder set for later tests.
    ImageResources::clearCache();

    auto label = std::make_shared<EmojiTextLabel>(Rect { 0, 0, 200, 40 });
    label->setFont(font14());
    label->setBackgroundColor(Color::whiteColor());
    label->setCustomEmojiRegex(kAppPattern);
    label->setCustomEmojiPlistName("redEmotion");
    label->setEmojiText("家[红]家");
    auto picture = Image::withSurface(ViewRenderer::render(*label, 1));

    // A variable that was not set is removed again and not set to an empty string, which getenv
    // would report as present.
    if (previous)
        setenv("VORLO_RESOURCES", restore.c_str(), 1);
    else
        unsetenv("VORLO_RESOURCES");
    ImageResources::clearCache();

    const double line = font14().lineHeight(), side = 1.1 * line;
    const double left = font14().width(std::string_view("家"));
    TextLayout layout = label->layoutForBounds(label->bounds());
    // The text block is centred in the label's height of 40, so half of the unused height lies
    // above the first line.
    const double top = (40 - layout.usedSize().height) / 2;
    const double baseline = top + layout.lines()[0].baseline;
    const double boxTop = baseline - 0.88 * line;
    auto isRed = [&](double x, double y) {
        // The label was rendered at scale 1, so a point is a pixel and rounding down gives the
        // pixel that holds it.
        Rgba p = picture->pixelAt(int(std::floor(x)), int(std::floor(y)));
        return p.r > 240 && p.g < 20 && p.b < 20;
    };
    // The probes lie 1.5 points inside and outside the edges, so a blended edge pixel cannot
    // decide the result. Together they show that the picture fills its square and does not spill
    // over any side.
    EXPECT_TRUE(isRed(left + side / 2, boxTop + side / 2));
    EXPECT_TRUE(isRed(left + 1.5, boxTop + 1.5));
    EXPECT_TRUE(isRed(left + side - 1.5, boxTop + side - 1.5));
    EXPECT_FALSE(isRed(left - 1.5, boxTop + side / 2));
    EXPECT_FALSE(isRed(left + side + 1.5, boxTop + side / 2));
    EXPECT_FALSE(isRed(left + side / 2, boxTop - 1.5));
    EXPECT_FALSE(isRed(left + side / 2, boxTop + side + 1.5));
}

TEST(EmojiTextLabel, ACodeShowsItsFaceFromTheShippedPictures)
{
    ScreenEnvironment env;
    auto label = appLabel(200);
    label->setBackgroundColor(Color::whiteColor());
    label->setEmojiText("好的[微笑]收到");
    // Rendered at two pixels a point. The same scale must go to showsSmilingFace, which turns the
    // box from points into pixels with it.
    auto drawn = Image::withSurface(ViewRenderer::render(*label, 2));
    std::vector<Rect> boxes = test::emotionBoxes(*label);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].x(), font14().width(std::string_view("好的")), 1e-9);
    // The ground passed here must match the label's white background, because the check expects
    // that exact colour at the corners of the box.
    EXPECT_TRUE(test::showsSmilingFace(*drawn, boxes[0], 2, Rgba { 255, 255, 255, 255 }));
}

// Every code of the shipped emotion table, and the emotion bar's buttons, have a picture of their
// own that is drawn, not a plain square: see-through corners and many colours.
TEST(EmojiTextLabel, EveryShippedEmotionPictureIsADrawnPicture)
{
    ScreenEnvironment env;
    std::vector<std::string> names;
    for (const auto& [code, name] : EmojiTextLabel::emojiDictionary()->items())
        names.push_back(name.get<std::string>());
    ASSERT_FALSE(names.empty());
    for (const char* button : { "btn-emotion", "btn-keyboard", "emotion_delete" })
        names.push_back(button);
    std::set<std::string> seen;
    for (const std::string& name : names) {
        auto picture = ImageResources::load(name, 2);
        ASSERT_TRUE(picture) << name;
        std::vector<std::uint8_t> png = picture->pngData();
        // Pictures are compared by their PNG bytes, and insert reports false for bytes already
        // seen. Two codes that share one picture name would therefore fail as well.
        EXPECT_TRUE(seen.insert(std::string(png.begin(), png.end())).second) << name << " draws as another picture does";
        int w = picture->pixelWidth(), h = picture->pixelHeight();
        for (Point corner : { Point { 0, 0 }, Point { double(w - 1), 0 }, Point { 0, double(h - 1) }, Point { double(w - 1), double(h - 1) } })
            EXPECT_EQ(picture->pixelAt(int(corner.x), int(corner.y)).a, 0) << name;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Rgba p = picture->pixelAt(x, y);
                // The four channels are packed into one 32-bit number, so pixels that differ only
                // in alpha count as different colours. At least 17 are needed to pass.
                colours.insert(std::uint32_t(p.r) << 24 | std::uint32_t(p.g) << 16 | std::uint32_t(p.b) << 8 | p.a);
            }
        }
        EXPECT_GT(colours.size(), 16u) << name;
    }
}
