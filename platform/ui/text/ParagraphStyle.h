// ParagraphStyle: how a paragraph's lines are broken, spaced, indented and aligned. The numbers of
// the line-break modes are the platform's (0 word wrap ... 5 truncate middle).
#pragma once

namespace vorlo {

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class LineBreakMode {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5,
};

constexpr bool wraps(LineBreakMode mode) { return mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap; }

struct ParagraphStyle {
    TextAlignment alignment { TextAlignment::Natural };
    LineBreakMode lineBreakMode { LineBreakMode::WordWrap };
    // Points added after each line.
    double lineSpacing { 0 };
    // The natural line height is multiplied by this when it is above 0.
    double lineHeightMultiple { 0 };
    double firstLineHeadIndent { 0 };
    double headIndent { 0 };
    // A tab advances to the next multiple of this from the line's start.
    double defaultTabInterval { 28 };
    bool operator==(const ParagraphStyle&) const = default;
};

}
