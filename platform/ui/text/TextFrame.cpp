/*
 * Shapes the visible ranges of finished layout lines a second time to learn where each UTF-16 unit
 * sits. The constructor copies each line's metrics, moves it by the rectangle's corner and has
 * runsOf cut the line into pieces, which makeRun measures. One pen position is carried from piece
 * to piece, so they must be made in source order: tab widths and later offsets depend on it.
 */
#include "platform/ui/text/TextFrame.h"

#include "platform/ui/text/TextShaper.h"

namespace vorlo {

namespace {

constexpr char32_t kEllipsisCodePoint = U'\u2026';

bool isAttachmentAt(const std::u16string& units, const TextAttributes& attributes, std::size_t index)
{
    // The attribute can also cover ordinary characters, so the character itself is tested too.
    return attributes.attachment && units[index] == AttributedString::kAttachmentCharacter;
}

// One run of `range` (one attribute run, or one attachment character) starting at `pen` from the
// line's pen start.
TextFrameRun makeRun(const AttributedString& text, TextRange range, const TextAttributes& attributes, const Font& font, double pen,
    const TextLine& line)
{
    TextFrameRun run;
    run.range = range;
    run.attributes = attributes;
    run.isAttachment = isAttachmentAt(text.units(), attributes, range.location);
    run.ascent = run.isAttachment ? attributes.attachment->ascent : font.ascender();
    run.descent = run.isAttachment ? attributes.attachment->descent : -font.descender();
    run.offsets.reserve(range.length + 1);
    double x = pen;
    TextShaper shaper(font.faces(), text.units(), range.location, range.end());
    for (ShapedCluster cluster; shaper.next(cluster);) {
        // Tab stops count from the indent's side, so the indent is added to the pen: with indent
        // 10 and x 20 the tab starts from 30.
        double advance = run.isAttachment ? attributes.attachment->width
            : cluster.tab                 ? tabAdvance(line.indent + x, line.tabInterval)
                                          : cluster.advanceEm * font.pointSize();
        // Units of one cluster share its leading edge: two units at 12 with advance 8 store 12,
        // 12, and the next cluster starts at 20.
        for (std::size_t unit = 0; unit < cluster.length; ++unit)
            run.offsets.push_back(x);
        x += advance;
    }
    run.offsets.push_back(x);
    run.width = x - pen;
    return run;
}

}

double TextFrameLine::offsetForStringIndex(std::size_t index) const
{
    for (const TextFrameRun& run : runs) {
        if (index >= run.range.location && index < run.range.end())
            return run.offsets[index - run.range.location];
    }
    // A line without runs, or an index cut off at the head, gives 0.
    if (runs.empty() || index < runs.front().range.location)
        return 0;
    return width;
}

double TextFrameLine::penOffsetForFlush(double flushFactor, double flushWidth) const
{
    // A line wider than the flush width stays at its indent. With flush width 200, indent 20,
    // width 100 and factor 0.5 the pen starts at 60.
    double free = std::max(0.0, flushWidth - indent - width);
    return indent + free * flushFactor;
}

TextFrame::TextFrame(const TextLayout& layout, const Rect& rect)
    : m_rect(rect)
{
    for (const TextLine& line : layout.lines()) {
        TextFrameLine out;
        out.range = line.range;
        out.origin = { rect.x() + line.x, rect.y() + line.baseline };
        out.indent = line.indent;
        out.width = line.width;
        out.ascent = line.ascent;
        out.descent = line.descent;
        out.runs = runsOf(layout, line);
        m_lines.push_back(std::move(out));
    }
}

std::vector<TextFrameRun> TextFrame::runsOf(const TextLayout& layout, const TextLine& line) const
{
    const AttributedString& text = layout.text();
    std::vector<TextFrameRun> runs;
    double pen = 0;
    // Goes one step past the last part, because an ellipsis at the end has ellipsisBefore equal to
    // visible.size(). The ellipsis moves the pen but gets no run.
    for (std::size_t part = 0; part <= line.visible.size(); ++part) {
        if (int(part) == line.ellipsisBefore)
            pen += line.ellipsisFont.advance(kEllipsisCodePoint);
        if (part == line.visible.size())
            break;
        TextRange visible = line.visible[part];
        for (std::size_t i = visible.location; i < visible.end();) {
            TextRange attributeRun;
            const TextAttributes& attributes = text.attributesAt(i, &attributeRun);
            std::size_t end = std::min(attributeRun.end(), visible.end());
            // An attachment character stands alone, as it has its own box.
            if (isAttachmentAt(text.units(), attributes, i))
                end = i + 1;
            else if (attributes.attachment) {
                // The character at `i` is not an attachment here, so `stop` moves at least one
                // unit and the outer loop advances.
                std::size_t stop = i;
                while (stop < end && text.units()[stop] != AttributedString::kAttachmentCharacter)
                    ++stop;
                end = stop;
            }
            const Font& font = attributes.font ? *attributes.font : layout.options().defaultFont;
            runs.push_back(makeRun(text, { i, end - i }, attributes, font, pen, line));
            pen += runs.back().width;
            i = end;
        }
    }
    return runs;
}

}
