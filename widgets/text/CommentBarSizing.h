// CommentBarSizing: how a comment bar (InputTextView) grows with its text: 50, 66 or 82 points
// high as the text view's content reaches 65 or 81 points, while typing (its bottom kept on the
// keyboard or the emotion panel) and when the keyboard has gone (docked at the visible bottom).
//
//     CommentBarSizing::resizeForEditing(*bar, changedTextViewHeight, screenWidth);
//     CommentBarSizing::resizeForHidden(*bar, screenHeight - 64, screenWidth);
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vorlo {

class InputTextView;

class CommentBarSizing {
public:
    CommentBarSizing() = delete;

    static constexpr double restingBarHeight = 50;
    static constexpr double shortTextViewHeight = 35;

    // `top` is where a 50-pt bar stands on the keyboard or the panel; the text view scrolls to its end.
    static void resizeForEditing(InputTextView& bar, double top, double screenWidth);
    // `visibleBottom` is the bottom of the screen's visible area.
    static void resizeForHidden(InputTextView& bar, double visibleBottom, double screenWidth);
    // As resizeForHidden, for a bar that waits just below `visibleBottom` while its text is short:
    // a grown bar stays docked above it, and the text view is `textViewWidth` wide.
    static void resizeForHiddenBelow(InputTextView& bar, double visibleBottom, double screenWidth, double textViewWidth);
    // The bar's text with `code` put in at the caret `cursor` (appended at or past the end); a text
    // longer than `limit` keeps its first limit - 1 characters with the toast "评论内容最多输入<limit>字".
    // The placeholder shows `hint` when the text is empty and nothing otherwise.
    static void insertEmotion(InputTextView& bar, long long cursor, const std::string& code, std::size_t limit, const std::string& hint);
    // The bar's text after one press of the panel's delete key, with the same placeholder rule.
    static void deleteEmotion(InputTextView& bar, const std::string& hint);
    // The emotion button's state: tag 1 and "btn-keyboard" while the emotion panel is up, tag 0
    // and "btn-emotion" otherwise.
    static void setEmotionMode(InputTextView& bar, int tag);
    // The bar's text trimmed of blanks, to be sent as a comment; none, with the toast "请输入评论内容"
    // when it is blank or "评论内容最多输入<limit>字！" when it is longer than `limit`.
    static std::optional<std::string> commentToSend(const InputTextView& bar, std::size_t limit);
};

}
