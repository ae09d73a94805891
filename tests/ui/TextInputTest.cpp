/*
 * Checks the UTF-16 text helpers first, then how TextField and TextView edit text under a
 * delegate's control. Strings are held as UTF-8, but ranges count UTF-16 units: a Chinese
 * character here is one unit and an emoji is two. The two delegates record each requested change
 * before they answer, so refused changes appear in the lists as well. In the typing tests the
 * field or view goes into a window and begins editing before text is inserted, since a field that
 * isn't editing refuses input.
 */
#include "UiTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextEditing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlo::test {
namespace {

// One requested edit: the range it would replace, in UTF-16 units, and the new text. An empty
// range means an insertion, an empty replacement a deletion.
struct Change {
    TextRange range;
    std::string replacement;
    bool operator==(const Change&) const = default;
};

class FieldDelegate : public TextFieldDelegate {
public:
    std::vector<Change> changes;
    std::size_t limit { 100 };
    bool allowBegin { true };
    bool allowEnd { true };
    int returns { 0 };

    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& text) override
    {
        changes.push_back({ range, text });
        // The length the text would have after the edit. With "通😀" in the field, adding "ab" gives
        // 3 − 0 + 2 = 5, which a limit of 4 refuses.
        return utf16Length(field.text()) - range.length + utf16Length(text) <= limit;
    }
    bool textFieldShouldReturn(TextField& field) override
    {
        ++returns;
        // Ends editing from inside the return key's question, so allowEnd can still refuse it, and
        // the answer tells whether editing ended.
        return field.resignFirstResponder();
    }
};

// The expected unit count and the range of the last whole character; for empty text that range is
// {0, 0}.
struct Utf16Case {
    std::string text;
    std::size_t length;
    TextRange last;
};

class Utf16 : public ::testing::TestWithParam<Utf16Case> { };

TEST_P(Utf16, CountsUnitsAndFindsTheLastCharacter)
{
    EXPECT_EQ(utf16Length(GetParam().text), GetParam().length);
    EXPECT_EQ(lastCharacterRange(GetParam().text), GetParam().last);
}

// In "a😀" the last character starts at unit 1 and is two units long. The byte 0xff is not valid
// UTF-8 and still counts as one unit, so later positions stay defined. That literal is written in
// two pieces because a hex escape would otherwise take the following "a" as another digit.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16,
    ::testing::Values(Utf16Case { "", 0, { 0, 0 } }, Utf16Case { "abc", 3, { 2, 1 } }, Utf16Case { "通知", 2, { 1, 1 } },
        Utf16Case { "a😀", 3, { 1, 2 } }, Utf16Case { "\xff" "a", 2, { 1, 1 } }));

TEST(Utf16, ReplacementNeverSplitsAPairOrPassesTheEnd)
{
    EXPECT_EQ(replaceUtf16Range("a😀b", { 1, 2 }, "x"), "axb");
    // The emoji fills units 1 and 2. A range that starts at 2 would cut the pair in half, so the
    // call gives nullopt and not broken text.
    EXPECT_EQ(replaceUtf16Range("a😀b", { 2, 1 }, "x"), std::nullopt);
    EXPECT_EQ(replaceUtf16Range("ab", { 1, 5 }, "x"), std::nullopt);
    // An empty range exactly at the end is valid and appends; only going beyond the end is
    // refused.
    EXPECT_EQ(replaceUtf16Range("ab", { 2, 0 }, "通"), "ab通");
}

TEST(TextField, AsksItsDelegateWithUtf16RangesAndObeysIt)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto field = std::make_shared<TextField>(Rect { 0, 0, 200, 30 });
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->limit = 4;
    field->setDelegate(delegate);
    window->addSubview(field);
    int edits = 0, notified = 0;
    field->addTarget([&](Control&) { ++edits; }, ControlEvent::EditingChanged);
    // Passing the field as the sender limits the count to this field's own notifications.
    auto token = NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification, [&](const Notification&) { ++notified; }, field.get());

    EXPECT_FALSE(field->insertText("x"));  // not editing
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->insertText("通"));
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_FALSE(field->insertText("ab"));  // 5 units: over the limit
    EXPECT_TRUE(field->insertText("a"));
    EXPECT_EQ(field->text(), "通😀a");
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward());  // the whole pair goes
    EXPECT_EQ(field->text(), "通");
    // The early "x" is missing because a field that isn't editing refuses text without asking. The
    // refused "ab" is listed, and the second delete covers two units.
    EXPECT_EQ(delegate->changes, (std::vector<Change> { { { 0, 0 }, "通" }, { { 1, 0 }, "😀" }, { { 3, 0 }, "ab" }, { { 3, 0 }, "a" },
                                     { { 3, 1 }, "" }, { { 1, 2 }, "" } }));
    // Three accepted inserts and two deletes. The refused "ab" sends neither the event nor the
    // notification.
    EXPECT_EQ(edits, 5);
    EXPECT_EQ(notified, 5);
}

TEST(TextField, ClearButtonReturnKeyAndSecureDump)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto field = std::make_shared<TextField>(Rect { 0, 0, 200, 30 });
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    window->addSubview(field);
    field->setText("secret");
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->debugText(), "••••••");
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    // The mode shows the button only while editing, and editing starts with the tap below, so the
    // same call succeeds after it.
    EXPECT_FALSE(field->tapClearButton());
    window->tapAt({ 10, 10 });
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->tapClearButton());
    EXPECT_EQ(field->text(), "");
    int exits = 0;
    field->addTarget([&](Control&) { ++exits; }, ControlEvent::EditingDidEndOnExit);
    // The delegate is asked first and ends editing itself; the exit event must still arrive, and
    // only once.
    EXPECT_TRUE(field->tapReturnKey());
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isEditing());
}

TEST(TextField, DelegateCanRefuseBeginningAndEnding)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto field = std::make_shared<TextField>();
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    window->addSubview(field);
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    delegate->allowBegin = true;
    EXPECT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isEditing());
    field->removeFromSuperview();  // leaving the window ends editing regardless
    EXPECT_FALSE(field->isEditing());
}

TEST(TextField, LeftViewShowsByItsMode)
{
    UiEnvironment env;
    auto field = std::make_shared<TextField>(Rect { 0, 0, 200, 40 });
    auto icon = std::make_shared<View>(Rect { 0, 0, 30, 20 });
    field->setLeftView(icon);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->layoutIfNeeded();
    // The icon keeps its own size and is centred in the height: (40 − 20) / 2 = 10.
    EXPECT_EQ(icon->frame(), (Rect { 0, 10, 30, 20 }));
    EXPECT_FALSE(icon->isHidden());
    field->setLeftViewMode(TextFieldViewMode::Never);
    // Asks for a new layout explicitly, because the check below reads what the layout pass decides
    // about the icon.
    field->setNeedsLayout();
    field->layoutIfNeeded();
    EXPECT_TRUE(icon->isHidden());
}

class ViewDelegate : public TextViewDelegate {
public:
    std::vector<std::string> calls;
    bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text) override
    {
        // A line break is written as the word "return", which keeps the expected log readable.
        calls.push_back("change " + std::to_string(range.location) + " " + (text == "\n" ? "return" : text));
        return text != "\n";  // the comment bar sends on return instead
    }
    void textViewDidChange(TextView&) override { calls.push_back("didChange"); }
    void textViewDidChangeSelection(TextView&) override { calls.push_back("selection"); }
};

TEST(TextView, DelegateSeesChangesReturnAndSelection)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto textView = std::make_shared<TextView>(Rect { 0, 0, 100, 40 });
    auto delegate = std::make_shared<ViewDelegate>();
    textView->setDelegate(delegate);
    window->addSubview(textView);
    window->tapAt({ 5, 5 });
    ASSERT_TRUE(textView->isEditing());
    EXPECT_TRUE(textView->insertText("ab"));
    // The return key goes through the same question as typed text, with a line break as the
    // replacement. The delegate refuses it, so the text and the caret stay as they were.
    EXPECT_FALSE(textView->tapReturnKey());
    textView->setSelectedRange({ 0, 0 });
    EXPECT_TRUE(textView->insertText("c"));
    EXPECT_EQ(textView->text(), "cab");
    // An accepted insert reports the moved selection before the changed text. The refused return
    // adds only its question; the "selection" after it comes from setSelectedRange.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "change 0 ab", "selection", "didChange", "change 2 return", "selection", "change 0 c", "selection", "didChange" }));
}

TEST(TextView, ContentSizeGrowsWithTheTextAndScrollsToARange)
{
    UiEnvironment env;
    Font font = Font::systemFont(10);
    // The characters per line come from the font's own advance, so the test holds no fixed font
    // measure.
    double perLine = std::floor(60 / font.advance(U'a'));
    std::string text(static_cast<std::size_t>(perLine * 5), 'a');   // five full lines
    auto textView = std::make_shared<TextView>(Rect { 0, 0, 60, 40 });
    textView->setFont(font);
    double line = std::ceil(font.lineHeight());
    EXPECT_EQ(textView->contentSize(), (Size { 60, line + 16 }));   // one empty line and the insets
    textView->setText(text);
    // The height is rounded once for the whole block. Rounding a single line and multiplying by
    // five could give up to five points more.
    double five = std::ceil(5 * font.lineHeight());
    EXPECT_EQ(textView->contentSize(), (Size { 60, five + 16 }));
    textView->scrollRangeToVisible({ text.size() - 1, 1 });
    // The last character sits on the bottom line, so the view scrolls to the end of its content:
    // the content height minus the 40 points that show.
    EXPECT_EQ(textView->contentOffset(), (Point { 0, five + 16 - 40 }));
    textView->scrollRangeToVisible({ 0, 1 });
    EXPECT_EQ(textView->contentOffset(), (Point { 0, 0 }));
}

}
}
