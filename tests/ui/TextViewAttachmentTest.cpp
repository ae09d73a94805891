// A text view's views in its text: they follow the edits around them, go with their character, lay
// out on the line they stand in; and the caret's rectangle.
#include "UiTestSupport.h"

#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlo::test {
namespace {

const std::string& pic() { return TextView::kAttachmentCharacter; }

std::shared_ptr<View> square(double side) { return std::make_shared<View>(Rect { 0, 0, side, side }); }

TEST(TextViewAttachment, ViewsFollowEditsAndGoWithTheirCharacter)
{
    UiEnvironment env;
    auto window = env.showWindow();
    auto textView = std::make_shared<TextView>(Rect { 0, 0, 200, 300 });
    window->addSubview(textView);
    auto a = square(20);
    auto b = square(30);
    textView->setAttributedText("x" + pic() + "\n\ny" + pic() + "z", { a, b });
    EXPECT_EQ(a->superview(), textView);
    auto attachments = textView->attachments();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].location, 1u);
    EXPECT_EQ(attachments[1].location, 5u);
    EXPECT_EQ(attachments[1].view, b);

    textView->tap();
    textView->setSelectedRange({ 0, 0 });
    ASSERT_TRUE(textView->insertText("ab"));
    EXPECT_EQ(textView->attachments()[0].location, 3u);
    // Deleting the first picture's character removes its view, the second keeps its own.
    textView->setSelectedRange({ 4, 0 });
    ASSERT_TRUE(textView->deleteBackward());
    ASSERT_EQ(textView->attachmentViews().size(), 1u);
    EXPECT_EQ(textView->attachmentViews()[0], b);
    EXPECT_EQ(a->superview(), nullptr);
    // Replacing a range over the remaining picture drops it too; plain text clears them all.
    textView->replace({ 0, utf16Length(textView->text()) }, "plain");
    EXPECT_TRUE(textView->attachmentViews().empty());
    EXPECT_EQ(b->superview(), nullptr);
}

TEST(TextViewAttachment, PicturesTakeTheirSizeInTheLayoutAndTheCaretFollowsTheText)
{
    UiEnvironment env;
    Font font = Font::systemFont(10);
    auto textView = std::make_shared<TextView>(Rect { 0, 0, 200, 300 });
    textView->setFont(font);
    double line = font.lineHeight();
    Rect empty = textView->caretRect();
    EXPECT_EQ(empty.x(), 5);
    EXPECT_EQ(empty.y(), 8);
    EXPECT_EQ(empty.width(), 2);

    textView->setText("ab");
    Rect afterTwo = textView->caretRect();
    EXPECT_NEAR(afterTwo.x(), 5 + 2 * font.advance(U'a'), 1.5);
    EXPECT_EQ(afterTwo.y(), 8);

    auto picture = square(100);
    textView->setAttributedText("ab" + pic() + "\n\ncd", { picture });
    // The picture stands on the first line's baseline, after "ab"; the text below it starts lower.
    EXPECT_NEAR(picture->frame().x(), afterTwo.x(), 1.5);
    EXPECT_GE(textView->contentSize().height, 100 + 2 * line + 16);
    textView->setSelectedRange({ utf16Length(textView->text()), 0 });
    Rect end = textView->caretRect();
    EXPECT_GT(end.y(), picture->frame().maxY());
    EXPECT_NEAR(end.x(), 5 + font.advance(U'c') + font.advance(U'd'), 1.5);
    // After a line break at the end, the caret is on the next, empty line.
    textView->setText("ab\n");
    EXPECT_EQ(textView->caretRect().x(), 5);
    EXPECT_GT(textView->caretRect().y(), 8);
}

}
}
