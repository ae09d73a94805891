/*
 * Sizes a comment bar and its text view from the height of the text's content, and edits or checks
 * the bar's text. The resize functions choose a step with grownStep, then place the bar from a
 * given edge so that it grows upward. No state is kept here: sizes and text live in the bar.
 * insertEmotion and deleteEmotion change only the text and placeholder, so the caller resizes
 * afterwards.
 */
#include "widgets/text/CommentBarSizing.h"

#include "core/StringUtil.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/InputTextView.h"

#include "core/shell/ToastChannel.h"
#include "platform/foundation/Format.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include "platform/foundation/Text.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

// The bar's and the text view's heights for a content height, from the largest step down; none
// between the steps, where the bar keeps its height.
struct GrowthStep {
    double minContentHeight;
    double barHeight;
    double textViewHeight;
};
constexpr GrowthStep kTallBar { 81, 82, 67 };
constexpr GrowthStep kMiddleBar { 65, 66, 51 };
constexpr double kShortBarMaxContent = 49;
constexpr double kSideRoom = 100;

const GrowthStep* grownStep(double contentHeight)
{
    // The larger step is tested first, because a content of 81 also passes the test for 65. A
    // content of 80 gives the 66-point bar and 64 gives none.
    if (contentHeight >= kTallBar.minContentHeight)
        return &kTallBar;
    if (contentHeight >= kMiddleBar.minContentHeight)
        return &kMiddleBar;
    return nullptr;
}

void setTextViewHeight(TextView& input, double width, double height)
{
    Rect frame = input.frame();
    input.setFrame({ frame.x(), frame.y(), width - kSideRoom, height });
}

}

void CommentBarSizing::resizeForEditing(InputTextView& bar, double top, double width)
{
    TextView& input = *bar.textView();
    const double content = input.contentSize().height;
    const double x = bar.frame().x();
    // The bar grows upward: its bottom stays at top + 50.
    if (const GrowthStep* step = grownStep(content)) {
        // With top 295 and a content of 70, the bar goes to 295 + 50 - 66 = 279 and ends at 345,
        // where the 50-point bar ends too.
        bar.setFrame({ x, top + restingBarHeight - step->barHeight, width, step->barHeight });
        setTextViewHeight(input, width, step->textViewHeight);
    }
    // A content between 49 and 65, such as 57, matches neither test, so both frames stay as they
    // were.
    if (content <= kShortBarMaxContent) {
        bar.setFrame({ x, top, width, restingBarHeight });
        setTextViewHeight(input, width, shortTextViewHeight);
    }
    input.scrollRangeToVisible({ utf16Length(input.text()), 1 });
}

void CommentBarSizing::resizeForHidden(InputTextView& bar, double visibleBottom, double width)
{
    TextView& input = *bar.textView();
    const double content = input.contentSize().height;
    if (const GrowthStep* step = grownStep(content)) {
        bar.setFrame({ 0, visibleBottom - step->barHeight, width, step->barHeight });
        setTextViewHeight(input, width, step->textViewHeight);
    } else {
        bar.setFrame({ 0, visibleBottom - restingBarHeight, width, restingBarHeight });
    }
    // An empty text wins over the content height, so the bar returns to rest even if that height
    // still gives a grown step.
    if (input.text().empty()) {
        bar.setFrame({ 0, visibleBottom - restingBarHeight, width, restingBarHeight });
        setTextViewHeight(input, width, shortTextViewHeight);
    }
}

void CommentBarSizing::resizeForHiddenBelow(InputTextView& bar, double visibleBottom, double width, double textViewWidth)
{
    TextView& input = *bar.textView();
    const Rect textFrame = input.frame();
    if (const GrowthStep* step = grownStep(input.contentSize().height); step && !input.text().empty()) {
        bar.setFrame({ 0, visibleBottom - step->barHeight, width, step->barHeight });
        input.setFrame({ textFrame.x(), textFrame.y(), textViewWidth, step->textViewHeight });
        return;
    }
    // The short bar's top is put on the visible bottom, which leaves it wholly below the visible
    // area. A short text that is not empty leaves the text view's frame alone.
    bar.setFrame({ 0, visibleBottom, width, restingBarHeight });
    if (input.text().empty())
        input.setFrame({ textFrame.x(), textFrame.y(), textViewWidth, shortTextViewHeight });
}

void CommentBarSizing::insertEmotion(InputTextView& bar, long long cursor, const std::string& code, std::size_t limit, const std::string& hint)
{
    std::string text = EmotionWindow::insertEmotion(bar.textView()->text(), cursor, code);
    // With a limit of 500, a result of 500 units stays whole and one of 503 is cut to at most 499.
    // The limit must be at least 1, because limit - 1 is unsigned.
    if (utf16Length(text) > limit) {
        text = utf16Prefix(text, limit - 1);
        ToastChannel::show(format("评论内容最多输入%lu字", static_cast<unsigned long>(limit)));
    }
    bar.textView()->setText(text);
    bar.placeHolderLabel()->setText(text.empty() ? hint : std::string {});
}

void CommentBarSizing::deleteEmotion(InputTextView& bar, const std::string& hint)
{
    TextView& input = *bar.textView();
    input.setText(EmotionWindow::deleteEmotionResult(input.text()));
    bar.placeHolderLabel()->setText(input.text().empty() ? hint : std::string {});
}

void CommentBarSizing::setEmotionMode(InputTextView& bar, int tag)
{
    const auto& button = bar.emotionBtn();
    button->setTag(tag);
    button->setImage(Image::imageNamed(tag == 0 ? "btn-emotion" : "btn-keyboard"), ControlState::Normal);
}

std::optional<std::string> CommentBarSizing::commentToSend(const InputTextView& bar, std::size_t limit)
{
    std::string text = StringUtil::trimBlanks(bar.textView()->text());
    if (text.empty()) {
        ToastChannel::show("请输入评论内容");
        return std::nullopt;
    }
    // The length is taken after trimming, so blanks at the ends do not count. A text over the
    // limit is refused, not cut, and stays in the bar.
    if (utf16Length(text) > limit) {
        ToastChannel::show(format("评论内容最多输入%lu字！", static_cast<unsigned long>(limit)));
        return std::nullopt;
    }
    return text;
}

}
