// TextLayout: attributed text broken into lines within a width, as the platform's labels and text
// frames break it (CJK between any two characters, other scripts at word boundaries, line-break
// modes, truncation, indents, tab stops, line spacing and alignment), with each line's range and
// metrics. It measures shaped clusters (TextShaper), so a joined emoji or a letter with its marks
// is never cut.
//
//     TextLayout layout(text, { .width = 280 });
//     Size used = layout.usedSize();          // bounding rect of the laid-out text
//     for (const TextLine& line : layout.lines()) ...
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/text/AttributedString.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

struct TextLine {
    // The source characters of the line, its trailing spaces and line end included.
    TextRange range;
    // What is drawn: the range without its line end, or the kept parts of a truncated line.
    std::vector<TextRange> visible;
    // An ellipsis is drawn before visible[ellipsisBefore] (== visible.size(): after the last); -1 none.
    int ellipsisBefore { -1 };
    Font ellipsisFont;
    // Line origin x (indent and alignment applied), top y, and the baseline's y.
    double x { 0 };
    double y { 0 };
    double baseline { 0 };
    // Width of the drawn glyphs without trailing spaces (ellipsis included); the indent is apart.
    double width { 0 };
    double indent { 0 };
    // Tabs stop at multiples of this from the line's start (the indent's side).
    double tabInterval { 28 };
    double ascent { 0 };
    double descent { 0 };
    // The line box without the spacing after it.
    double height { 0 };
};

class TextLayout {
public:
    static constexpr double kUnbounded = std::numeric_limits<double>::max();

    struct Options {
        double width { kUnbounded };
        double height { kUnbounded };
        // 0: as many as the text needs.
        int maximumLines { 0 };
        // Replaces the paragraph styles' mode when set.
        std::optional<LineBreakMode> lineBreakMode;
        // For runs without a font or a paragraph style.
        Font defaultFont;
        ParagraphStyle defaultParagraphStyle;
        // A label's rule: without a line limit every mode wraps by word, and a truncating mode cuts
        // only the last line that fits the height (with its ellipsis).
        bool wrapsWithoutLineLimit { false };
        // Above 0: only this many lines are laid out, each as the whole layout has it (unlike
        // maximumLines, which makes the last line take the rest of the text).
        std::size_t stopAfterLines { 0 };
    };

    TextLayout(AttributedString text, Options options);

    const AttributedString& text() const { return m_text; }
    const Options& options() const { return m_options; }
    const std::vector<TextLine>& lines() const { return m_lines; }
    // The bounding rect's size: the widest line (with its indent) by the lines' heights and spacing.
    Size usedSize() const { return m_used; }
    // True when lines were cut off by the line limit or the height limit.
    bool isTruncated() const { return m_cut; }

    // The bounding size of plain text in one font and paragraph style within `limit`; `truncated`,
    // when given, tells whether lines were left out.
    static Size measure(const std::string& text, const Font& font, const ParagraphStyle& style, Size limit, bool* truncated = nullptr);
    // The text of each line into which the text breaks at `width`.
    static std::vector<AttributedString> splitLines(const AttributedString& text, double width, const Font& defaultFont = {});

private:
    struct Item;
    struct Paragraph;

    void run();
    void layoutParagraph(std::size_t from, std::size_t to, std::size_t lineEnd);
    Paragraph prepare(std::size_t from, std::size_t to) const;
    // Makes the paragraph's items up to `count` (fewer at its end); true when it has that many.
    bool prepareItems(Paragraph& p, std::size_t count) const;
    bool emitLine(const Paragraph& p, std::size_t first, std::size_t last, std::size_t rangeEnd, bool firstLine, double clipTo = kUnbounded);
    bool emitTruncated(Paragraph& p, std::size_t first, std::size_t rangeEnd, bool firstLine, bool always);
    bool place(TextLine line, const Paragraph& p, std::size_t first, std::size_t last, bool firstLine);
    const Font& fontAt(std::size_t index) const;
    const ParagraphStyle& styleAt(std::size_t index) const;

    AttributedString m_text;
    Options m_options;
    std::vector<TextLine> m_lines;
    Size m_used;
    double m_y { 0 };
    bool m_cut { false };
    bool m_heightCut { false };
    bool m_done { false };
};

}
