/*
 * Covers an attributed text label from styling and measuring to link touches and drawing. Expected
 * sizes and touch points are computed from the metrics of one 14 point font instead of fixed
 * pixels, so they follow the font in use. Text positions and link ranges count UTF-16 units. Links
 * are added after the text, because setting text drops them; a touch that begins and ends on one
 * then hands its result to the recording delegate. Drawing is checked through the styled text, a
 * hook that receives the laid-out frame, and rendered pixels.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/text/Utf16.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlo;
using namespace vorlo::test;

namespace {

Font font14() { return Font::systemFont(14); }
double cjk() { return font14().width(std::string_view("家")); }

struct LinkRecorder : AttributedLabelDelegate {
    std::vector<TextCheckingResult> selected;
    void attributedLabel(AttributedLabel&, const TextCheckingResult& result) override { selected.push_back(result); }
};

std::shared_ptr<AttributedLabel> makeLabel(const Rect& frame, const std::string& text)
{
    auto label = std::make_shared<AttributedLabel>(frame);
    label->setFont(font14());
    label->setNumberOfLines(0);
    label->setUserInteractionEnabled(true);
    // Set last so that the text can take the font chosen above.
    label->setText(text);
    return label;
}

// The middle of the character at UTF-16 `index` of a one-line label whose text starts at x 0,
// centred vertically.
Point characterMiddle(const AttributedLabel& label, std::size_t index)
{
    // The label must have text: attributedText() is empty after an empty string and may not be
    // dereferenced then.
    const std::u16string& units = label.attributedText()->units();
    // The text before index sets the left edge. For index 3 in "张老师😀" that is three ideographs, to
    // which half the emoji's advance is added below.
    double x = font14().width(std::u16string_view(units).substr(0, index));
    std::size_t next = 0;
    // The index must be the first unit of a character, so that a surrogate pair is read as one
    // code point with one advance.
    double advance = font14().advance(codePointAt(units, index, next));
    return { x + advance / 2, label.bounds().height() / 2 };
}

// Records what the after-frame hook is given.
class HookLabel : public AttributedLabel {
public:
    using AttributedLabel::AttributedLabel;
    void drawOtherForEndWithFrame(const TextFrame& frame, const Rect& rect, cairo_t*) const override
    {
        frames.push_back(frame);
        rects.push_back(rect);
    }
    mutable std::vector<TextFrame> frames;
    mutable std::vector<Rect> rects;
};

}

TEST(AttributedLabel, TextInheritsTheLabelsFontAndColourWhereItHasNone)
{
    UiEnvironment env;
    auto label = makeLabel({ 0, 0, 200, 40 }, "");
    label->setTextColor(Color::rgb(10, 20, 30));
    label->setText("你好 world");
    ASSERT_TRUE(label->attributedText());
    EXPECT_EQ(label->attributedText()->attributesAt(0).font, font14());
    EXPECT_EQ(label->attributedText()->attributesAt(3).foregroundColor, Color::rgb(10, 20, 30));

    AttributedString own("红字 plain");
    own.addForegroundColor({ 0, 2 }, Color::rgb(250, 0, 0));
    own.addFont({ 0, 2 }, Font::boldSystemFont(20));
    label->setText(own);
    const AttributedString& shown = *label->attributedText();
    EXPECT_EQ(shown.attributesAt(0).foregroundColor, Color::rgb(250, 0, 0));
    EXPECT_EQ(shown.attributesAt(0).font, Font::boldSystemFont(20));
    EXPECT_EQ(shown.attributesAt(3).foregroundColor, Color::rgb(10, 20, 30));
    EXPECT_EQ(shown.attributesAt(3).font, font14());
    EXPECT_EQ(label->text(), "红字 plain");
}

TEST(AttributedLabel, SettingTextDropsLinksAndEmptyTextClears)
{
    UiEnvironment env;
    auto label = makeLabel({ 0, 0, 200, 40 }, "一二三");
    label->addLinkWithTextCheckingResult(TextCheckingResult::linkCheckingResult({ 0, 2 }, "http://a.cn"));
    ASSERT_EQ(label->links().size(), 1u);
    // The new text is as long as the old, so the link would still fit: it goes because the text
    // was set, not because its range ran out.
    label->setText("四五六");
    EXPECT_TRUE(label->links().empty());
    label->setText("");
    EXPECT_FALSE(label->attributedText());
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->sizeThatFits({ 200, 0 }), Size {});
}

TEST(AttributedLabel, SizeThatFitsCountsInsetsLineSpacingAndMultiple)
{
    UiEnvironment env;
    const double line = font14().lineHeight();
    struct Case {
        double spacing;
        double multiple;
        EdgeInsets insets;
    };
    // A multiple of 0 stands for the natural line height, the same as 1.
    for (const Case& c : { Case { 0, 0, {} }, Case { 4, 1, {} }, Case { 4, 1.5, {} }, Case { 0, 0, { 5, 7, 3, 9 } },
             Case { 2.5, 1.2, { 1, 2, 3, 4 } } }) {
        SCOPED_TRACE(c.spacing);
        SCOPED_TRACE(c.multiple);
        // 25 ideographs at ten to a line: three lines.
        std::string text;
        for (int i = 0; i < 25; ++i)
            text += "家";
        auto label = makeLabel({ 0, 0, 0, 0 }, text);
        label->setLineSpacing(c.spacing);
        label->setLineHeightMultiple(c.multiple);
        label->setTextInsets(c.insets);
        // Half an ideograph of slack lets ten fit and not eleven, so 25 break into 10, 10 and 5.
        // The height of 0 sets no limit.
        Size fits = label->sizeThatFits({ 10.5 * cjk() + c.insets.left + c.insets.right, 0 });
        // The multiple scales the line height alone, and the spacing is added once per line, the
        // last included. With a line height of 20, spacing 4 and multiple 1.5, a line takes 34 and
        // three take 102.
        double lineBox = (c.multiple > 0 ? line * c.multiple : line) + c.spacing;
        EXPECT_DOUBLE_EQ(fits.height, std::ceil(3 * lineBox + c.insets.top + c.insets.bottom));
        EXPECT_DOUBLE_EQ(fits.width, std::ceil(10 * cjk() + c.insets.left + c.insets.right));
    }
}

TEST(AttributedLabel, AnAttachmentIsMeasuredByItsOwnMetrics)
{
    UiEnvironment env;
    auto label = makeLabel({ 0, 0, 300, 40 }, "");
    AttributedString text("a");
    // Width 30, ascent 40 and descent 10, in that order.
    text.append(AttributedString::attachment({ 30, 40, 10 }));
    text.append("b");
    label->setText(text);
    Size fits = label->sizeThatFits({ 300, 0 });
    EXPECT_DOUBLE_EQ(fits.width, std::ceil(font14().width(std::string_view("ab")) + 30));
    // The attachment's ascent of 40 is taken to exceed the font's. Below the baseline the deeper
    // of the two counts, and descender() is negative, hence the minus sign.
    EXPECT_DOUBLE_EQ(fits.height, std::ceil(40 + std::max(10.0, -font14().descender()) + font14().leading()));
}

TEST(AttributedLabel, ATapOnALinkReachesTheDelegateAndOthersGoOn)
{
    UiEnvironment env;
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 480 });
    window->makeKeyAndVisible();
    auto holder = std::make_shared<View>(Rect { 0, 100, 320, 40 });
    int holderTaps = 0;
    holder->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++holderTaps; }));
    window->addSubview(holder);
    // "张老师😀: www.a.cn" — the emoji takes two UTF-16 units.
    auto label = makeLabel({ 0, 0, 320, 40 }, "张老师😀: www.a.cn");
    holder->addSubview(label);
    auto delegate = std::make_shared<LinkRecorder>();
    label->setDelegate(delegate);
    // Three ideographs plus the two units of the emoji make 5. The colon is unit 5 and the space
    // 6, so the address starts at 7 and its 8 characters end at 14.
    TextCheckingResult name = TextCheckingResult::correctionCheckingResult({ 0, 5 }, "name->张老师😀");
    TextCheckingResult site = TextCheckingResult::linkCheckingResult({ 7, 8 }, "http://www.a.cn");
    label->addLinkWithTextCheckingResult(name);
    label->addLinkWithTextCheckingResult(site);

    struct Case {
        std::size_t character;
        std::optional<TextCheckingResult> reported;
    };
    for (const Case& c : { Case { 1, name }, Case { 3, name }, Case { 5, std::nullopt }, Case { 9, site } }) {
        SCOPED_TRACE(c.character);
        delegate->selected.clear();
        int before = holderTaps;
        Point local = characterMiddle(*label, c.character);
        // The holder sits at y 100 in the window, so label coordinates move down by that much.
        window->tapAt({ local.x, local.y + 100 });
        if (c.reported) {
            ASSERT_EQ(delegate->selected.size(), 1u);
            EXPECT_EQ(delegate->selected[0], *c.reported);
            EXPECT_EQ(holderTaps, before);
        } else {
            EXPECT_TRUE(delegate->selected.empty());
            EXPECT_EQ(holderTaps, before + 1);
        }
    }
}

TEST(AttributedLabel, TheActiveStyleHoldsWhileTouchedAndOnlyALiftOnTheLinkReports)
{
    UiEnvironment env;
    auto label = makeLabel({ 0, 0, 300, 30 }, "看看 这里 别处");
    auto delegate = std::make_shared<LinkRecorder>();
    label->setDelegate(delegate);
    TextAttributes link;
    link.foregroundColor = Color::rgb(250, 80, 116);
    // A copy of link plus a background, so the text colour is expected to stay the same whether
    // touched or not.
    TextAttributes active = link;
    active.backgroundColor = Color::white(0.631);
    label->setActiveLinkAttributes(active);
    label->addLinkWithTextCheckingResult(TextCheckingResult::correctionCheckingResult({ 3, 2 }, "here"), link);
    Point onLink = characterMiddle(*label, 3), offLink = characterMiddle(*label, 7);

    struct Case {
        Point down;
        std::optional<Point> up; // none: cancelled
        bool reported;
    };
    // Only pressing and lifting on the link reports. Sliding off, sliding on and cancelling do
    // not, and since one label serves all cases, leftover state would show up in the next.
    for (const Case& c : { Case { onLink, onLink, true }, Case { onLink, offLink, false }, Case { offLink, onLink, false },
             Case { onLink, std::nullopt, false } }) {
        delegate->selected.clear();
        bool took = label->touchesBegan(c.down);
        EXPECT_EQ(took, c.down == onLink);
        // Read while the finger is still down, as the lift or cancel below removes the active
        // style.
        AttributedString shown = label->displayedText();
        EXPECT_EQ(shown.attributesAt(3).backgroundColor, took ? std::optional(Color::white(0.631)) : std::nullopt);
        EXPECT_EQ(shown.attributesAt(3).foregroundColor, Color::rgb(250, 80, 116));
        if (c.up)
            label->touchesEnded(*c.up);
        else
            label->touchesCancelled();
        EXPECT_EQ(label->activeLink(), nullptr);
        EXPECT_FALSE(label->displayedText().attributesAt(3).backgroundColor);
        EXPECT_EQ(delegate->selected.size(), c.reported ? 1u : 0u);
    }
}

TEST(AttributedLabel, ADisabledLabelDrawsItsLinksInactive)
{
    UiEnvironment env;
    auto label = makeLabel({ 0, 0, 300, 30 }, "一个链接");
    TextAttributes inactive;
    inactive.foregroundColor = Color::white(0.5);
    label->setInactiveLinkAttributes(inactive);
    TextAttributes link;
    link.foregroundColor = Color::rgb(250, 80, 116);
    label->addLinkWithTextCheckingResult(TextCheckingResult::linkCheckingResult({ 2, 2 }, "x"), link);
    EXPECT_EQ(label->displayedText().attributesAt(2).foregroundColor, Color::rgb(250, 80, 116));
    label->setEnabled(false);
    EXPECT_EQ(label->displayedText().attributesAt(2).foregroundColor, Color::white(0.5));
    // Disabling changes the link alone; the text before it keeps the default black.
    EXPECT_EQ(label->displayedText().attributesAt(0).foregroundColor, Color::black());
}

TEST(AttributedLabel, TheAfterFrameHookGetsLinesRunsAndOffsets)
{
    UiEnvironment env;
    struct Case {
        TextAlignment alignment;
        double flush;
    };
    for (const Case& c : { Case { TextAlignment::Left, 0 }, Case { TextAlignment::Center, 0.5 }, Case { TextAlignment::Right, 1 } }) {
        SCOPED_TRACE(int(c.alignment));
        auto label = std::make_shared<HookLabel>(Rect { 0, 0, 200, 60 });
        label->setFont(font14());
        label->setNumberOfLines(0);
        label->setTextAlignment(c.alignment);
        label->setTextInsets({ 4, 6, 4, 6 });
        AttributedString text("ab");
        text.append(AttributedString::attachment({ 18, 14, 4 }));
        text.append(AttributedString::attachment({ 18, 14, 4 }));
        text.append("c");
        label->setText(text);
        ViewRenderer::render(*label);
        ASSERT_EQ(label->frames.size(), 1u);
        const TextFrame& frame = label->frames[0];
        const Rect& rect = label->rects[0];
        EXPECT_DOUBLE_EQ(rect.x(), 6);
        EXPECT_DOUBLE_EQ(rect.width(), 188);
        ASSERT_EQ(frame.lines().size(), 1u);
        const TextFrameLine& line = frame.lines()[0];
        // Two neighbouring attachments are two runs.
        ASSERT_EQ(line.runs.size(), 4u);
        // The runs are ab, attachment, attachment, c, so index 2 is the second attachment. Its
        // text position is 3: a and b take 0 and 1, the first attachment 2.
        const TextFrameRun& second = line.runs[2];
        EXPECT_TRUE(second.isAttachment);
        EXPECT_EQ(second.range, (TextRange { 3, 1 }));
        EXPECT_DOUBLE_EQ(second.width, 18);
        EXPECT_DOUBLE_EQ(second.ascent, 14);
        EXPECT_DOUBLE_EQ(second.descent, 4);
        double ab = font14().width(std::string_view("ab"));
        EXPECT_DOUBLE_EQ(line.offsetForStringIndex(3), ab + 18);
        EXPECT_DOUBLE_EQ(line.width, ab + 36 + font14().advance(U'c'));
        EXPECT_NEAR(rect.x() + line.penOffsetForFlush(c.flush, rect.width()), line.origin.x, 1e-9);
        EXPECT_DOUBLE_EQ(line.ascent, std::max(14.0, font14().ascender()));
    }
}

TEST(AttributedLabel, RendersTheActiveLinksBackgroundFill)
{
    UiEnvironment env;
    auto label = makeLabel({ 0, 0, 200, 30 }, "家家家家家");
    label->setBackgroundColor(Color::whiteColor());
    TextAttributes active;
    active.backgroundColor = Color::rgb(0, 0, 255);
    label->setActiveLinkAttributes(active);
    label->addLinkWithTextCheckingResult(TextCheckingResult::linkCheckingResult({ 1, 2 }, "x"), {});
    Point onLink = characterMiddle(*label, 1);
    // One pixel below the line box's top, just after a character's leading edge: no glyph there.
    double top = (label->bounds().height() - font14().lineHeight()) / 2;
    auto probe = [&](double x) {
        // Rendered afresh on each call to pick up the current touch state, at scale 1 so that
        // points and pixels coincide.
        auto image = Image::withSurface(ViewRenderer::render(*label, 1));
        return image->pixelAt(int(x), int(std::ceil(top)) + 1);
    };
    // The link covers units 1 and 2, from 1 to 3 ideograph widths, so 1.05 lies just inside and
    // 3.05 just outside.
    EXPECT_EQ(probe(cjk() * 1.05).r, 255);
    label->touchesBegan(onLink);
    // Red tells the two apart, being 255 on white and 0 on the blue fill. Blue is 255 on both.
    EXPECT_EQ(probe(cjk() * 1.05).r, 0);
    EXPECT_EQ(probe(cjk() * 1.05).b, 255);
    EXPECT_EQ(probe(cjk() * 3.05).r, 255); // outside the link
    label->touchesCancelled();
    EXPECT_EQ(probe(cjk() * 1.05).r, 255);
}
