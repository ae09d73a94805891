// CommentBarSizing: how a comment bar (InputTextView) grows with its text: 50, 66 or 82 points
// high as the text view's content reaches 65 or 81 points, while typing (its bottom kept on the
// keyboard or the emotion panel) and when the keyboard has gone (docked at the visible bottom).
//
//     CommentBarSizing::resizeForEditing(*bar, changedTextViewHeight, screenWidth);
//     CommentBarSizing::resizeForHidden(*bar, screenHeight - 64, screenWidth);
#pragma once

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
};

}
