// TextFrame: a TextLayout placed in a rectangle, told as lines of glyph runs, for code that draws
// over laid-out text (pictures in the boxes of attachment characters, link highlights). Every
// attachment character is a run of its own, measured by its own metrics.
//
//     TextFrame frame(layout, textRect);
//     for (const TextFrameLine& line : frame.lines())
//         for (const TextFrameRun& run : line.runs) ...
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/text/TextLayout.h"

#include <vector>

namespace vorlo {

struct TextFrameRun {
    TextRange range;
    TextAttributes attributes;
    // Offsets from the line's pen start of each UTF-16 unit's leading edge, and one past the end.
    std::vector<double> offsets;
    double width { 0 };
    double ascent { 0 };
    double descent { 0 };
    bool isAttachment { false };
};

struct TextFrameLine {
    TextRange range;
    // The pen start (indent and alignment applied) and the baseline, in the frame's coordinates.
    Point origin;
    double indent { 0 };
    double width { 0 };
    double ascent { 0 };
    double descent { 0 };
    std::vector<TextFrameRun> runs;

    // The offset from the pen start of the character at `index`; the line's width for an index
    // past the drawn characters, 0 before them.
    double offsetForStringIndex(std::size_t index) const;
    // Where the pen starts, from the frame's left edge, for a flush factor (0 left, 0.5 centred,
    // 1 right) within `flushWidth`.
    double penOffsetForFlush(double flushFactor, double flushWidth) const;
};

class TextFrame {
public:
    TextFrame(const TextLayout& layout, const Rect& rect);

    const Rect& rect() const { return m_rect; }
    const std::vector<TextFrameLine>& lines() const { return m_lines; }

private:
    std::vector<TextFrameRun> runsOf(const TextLayout& layout, const TextLine& line) const;

    Rect m_rect;
    std::vector<TextFrameLine> m_lines;
};

}
