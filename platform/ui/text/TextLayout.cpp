/*
 * Breaks attributed text into positioned lines, making and measuring only as much of a paragraph
 * as its lines need. run() splits the text at line ends and gives each paragraph to
 * layoutParagraph, which fills lines greedily with items from prepareItems. A chosen line goes
 * through emitLine or emitTruncated, and both end in place(), which sets its metrics and position
 * and moves m_y down. m_done is the shared stop signal: once it is set, run() starts no further
 * paragraph.
 */
#include "platform/ui/text/TextLayout.h"

#include "platform/ui/text/TextShaper.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace vorlo {

namespace {

// Slack for rounding in summed advances, so text exactly as wide or as high as its limit still
// fits.
constexpr double kEpsilon = 1e-9;
constexpr char16_t kEllipsis = u'\u2026';
// Runs up to this many units are shaped whole and cached; a label's or a cell's text is shorter.
constexpr std::size_t kCachedRunLength = 4096;

struct Metric {
    double ascent { 0 };
    double descent { 0 };
    double leading { 0 };
};

Metric metricOf(const Font& font) { return { font.ascender(), -font.descender(), font.leading() }; }

bool isParagraphSeparator(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

// The no-break space counts as well: like the others it may hang past the edge and is left out of
// a line's width when trailing.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

// A line-break iterator per thread, made once (making one reads the rule data).
icu::BreakIterator* lineBreaker()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        // A failure leaves null for the rest of the thread's life, and WordBreaks then breaks at
        // spaces.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// The positions before which a line may break, relative to the paragraph's text, found as far as
// they are asked for: a paragraph laid out only in part is searched only that far.
class WordBreaks {
public:
    // The characters are read in place, so the text must outlive this object. The thread's one
    // iterator is pointed at the new text, so only one WordBreaks per thread can be in use at a
    // time.
    explicit WordBreaks(std::u16string_view text)
        : m_text(text)
    {
        icu::BreakIterator* iterator = lineBreaker();
        UErrorCode status = U_ZERO_ERROR;
        m_ut = utext_openUChars(nullptr, text.data(), int64_t(text.size()), &status);
        if (!iterator || U_FAILURE(status))
            return;
        iterator->setText(m_ut, status);
        m_iterator = iterator;
        m_boundary = m_iterator->first();
    }
    ~WordBreaks() { utext_close(m_ut); }
    WordBreaks(const WordBreaks&) = delete;
    WordBreaks& operator=(const WordBreaks&) = delete;

    // Asked in increasing order of `index`.
    bool before(std::size_t index)
    {
        // Without an iterator a break is allowed only at the first non-space after a space, such
        // as index 3 of "ab cd".
        if (!m_iterator)
            return index > 0 && index < m_text.size() && isSpace(m_text[index - 1]) && !isSpace(m_text[index]);
        // The boundary only moves forward, which is why the order of calls matters: for "ab cd",
        // before(1) moves it to 3 and answers false, then before(3) answers true. A smaller index
        // asked later would be missed.
        while (m_boundary != icu::BreakIterator::DONE && std::size_t(m_boundary) < index)
            m_boundary = m_iterator->next();
        return m_boundary != icu::BreakIterator::DONE && std::size_t(m_boundary) == index;
    }

private:
    std::u16string_view m_text;
    UText* m_ut { nullptr };
    icu::BreakIterator* m_iterator { nullptr };
    int32_t m_boundary { icu::BreakIterator::DONE };
};

}

// One shaped cluster, the smallest piece a line can be cut into; `pos` counts units of the whole
// text, and `metric` is an index into the paragraph's metrics.
struct TextLayout::Item {
    std::size_t pos { 0 };
    std::size_t len { 1 };
    double advance { 0 };
    int metric { 0 };
    bool space { false };
    // A tab's advance is set where its line places it.
    bool tab { false };
    bool breakBefore { false };
    std::size_t end() const { return pos + len; }
};

// A paragraph's items are made as the lines reach them.
struct TextLayout::Paragraph {
    // The paragraph's text without its line end, which layoutParagraph gets separately as
    // `lineEnd`.
    std::size_t from { 0 };
    std::size_t to { 0 };
    ParagraphStyle style;
    LineBreakMode mode { LineBreakMode::WordWrap };
    std::vector<Item> items;
    // One entry for each attribute run reached so far.
    std::vector<Metric> metrics;
    Metric emptyMetric;
    // Where the next item starts, and the attribute run that holds it.
    std::size_t next { 0 };
    std::size_t runEnd { 0 };
    const TextAttributes* runAttributes { nullptr };
    double runPointSize { 0 };
    // A run of cached length comes shaped whole from the cache; a longer one is shaped as far as
    // the lines reach.
    std::shared_ptr<const ShapedRun> runClusters;
    std::size_t runCluster { 0 };
    std::optional<TextShaper> runShaper;
    std::unique_ptr<WordBreaks> breaks;
};

TextLayout::TextLayout(AttributedString text, Options options)
    : m_text(std::move(text))
    , m_options(std::move(options))
{
    run();
    // Lines dropped below the height: the last one that fits is laid out again, truncated.
    if (m_heightCut && m_options.wrapsWithoutLineLimit && m_options.maximumLines == 0 && !m_lines.empty()) {
        // If three of five lines fit, the second pass runs with a limit of three, so the third
        // line takes the truncating branch of layoutParagraph.
        m_options.maximumLines = int(m_lines.size());
        run();
        // options() must report what the caller asked for, not the limit borrowed for the second
        // pass.
        m_options.maximumLines = 0;
    }
}

void TextLayout::run()
{
    m_lines.clear();
    // All results are reset because the constructor may call this twice.
    m_used = {};
    m_y = 0;
    m_cut = m_heightCut = m_done = false;
    const std::u16string& units = m_text.units();
    std::size_t start = 0;
    for (std::size_t i = 0; i < units.size() && !m_done; ++i) {
        if (!isParagraphSeparator(units[i]))
            continue;
        // "\r\n" is one line end: in "a\r\nb" the first paragraph is 0 to 1 with its line end at
        // 3, and the next starts at 3.
        std::size_t lineEnd = i + 1;
        if (units[i] == u'\r' && lineEnd < units.size() && units[lineEnd] == u'\n')
            ++lineEnd;
        layoutParagraph(start, i, lineEnd);
        start = lineEnd;
        i = lineEnd - 1;
    }
    // The text after the last line end; after a final line end an empty line, as text frames have.
    if (!m_done && !units.empty())
        layoutParagraph(start, units.size(), units.size());
}

const Font& TextLayout::fontAt(std::size_t index) const
{
    const TextAttributes& a = m_text.attributesAt(index);
    return a.font ? *a.font : m_options.defaultFont;
}

const ParagraphStyle& TextLayout::styleAt(std::size_t index) const
{
    const TextAttributes& a = m_text.attributesAt(index);
    return a.paragraphStyle ? *a.paragraphStyle : m_options.defaultParagraphStyle;
}

TextLayout::Paragraph TextLayout::prepare(std::size_t from, std::size_t to) const
{
    Paragraph p;
    p.from = from, p.to = to;
    // An empty paragraph at the very end has no character of its own, so it takes style and font
    // from the one before: for "ab\n" it starts at 3 and reads index 2.
    std::size_t styleIndex = from < m_text.length() ? from : (from > 0 ? from - 1 : 0);
    p.style = styleAt(styleIndex);
    p.mode = m_options.lineBreakMode.value_or(p.style.lineBreakMode);
    p.emptyMetric = metricOf(fontAt(styleIndex));
    // With `runEnd` equal to `next`, the first call of prepareItems loads an attribute run.
    p.next = p.runEnd = from;
    p.items.reserve(std::min<std::size_t>(to - from, 128));
    // Without `breaks`, prepareItems lets a line break before each item, as character wrapping
    // needs.
    if (p.mode != LineBreakMode::CharWrap)
        p.breaks = std::make_unique<WordBreaks>(std::u16string_view(m_text.units()).substr(from, to - from));
    return p;
}

bool TextLayout::prepareItems(Paragraph& p, std::size_t count) const
{
    const std::u16string& units = m_text.units();
    while (p.items.size() < count && p.next < p.to) {
        std::size_t i = p.next;
        // Entering a new attribute run adds its metrics and replaces the shaping source; the old
        // source must be dropped, since the cached one is preferred whenever it is set.
        if (i >= p.runEnd) {
            TextRange runRange;
            p.runAttributes = &m_text.attributesAt(i, &runRange);
            const TextAttributes& a = *p.runAttributes;
            const Font& font = a.font ? *a.font : m_options.defaultFont;
            p.metrics.push_back(a.attachment ? Metric { a.attachment->ascent, a.attachment->descent, 0 } : metricOf(font));
            p.runEnd = std::min(runRange.end(), p.to);
            p.runPointSize = font.pointSize();
            p.runShaper.reset();
            p.runClusters.reset();
            p.runCluster = 0;
            if (p.runEnd - i <= kCachedRunLength)
                p.runClusters = font.faces().shapedRun(std::u16string_view(units).substr(i, p.runEnd - i));
            else
                p.runShaper.emplace(font.faces(), units, i, p.runEnd);
        }
        const TextAttributes& a = *p.runAttributes;
        ShapedRun::Cluster cluster;
        if (p.runClusters) {
            // Clusters that run out early end the loop, and the caller sees fewer items than it
            // asked for.
            if (p.runCluster >= p.runClusters->clusters.size())
                break;
            cluster = p.runClusters->clusters[p.runCluster++];
        } else {
            ShapedCluster shaped;
            if (!p.runShaper->next(shaped))
                break;
            cluster = { shaped.length, shaped.codePoint, shaped.advanceEm, shaped.tab };
        }
        char32_t c = cluster.codePoint;
        Item item;
        item.pos = i, item.len = cluster.length, item.metric = int(p.metrics.size() - 1);
        // A space joined with other units into one cluster is treated as visible text.
        item.space = isSpace(c) && cluster.length == 1;
        item.tab = cluster.tab;
        // Shaped advances are in ems, so they are scaled by the run's point size; an attachment
        // brings its width in points.
        item.advance = a.attachment && c == AttributedString::kAttachmentCharacter ? a.attachment->width
                                                                                 : cluster.advanceEm * p.runPointSize;
        // WordBreaks counts from the paragraph's start. Items are made in text order, which keeps
        // its increasing-index rule.
        item.breakBefore = p.breaks ? p.breaks->before(i - p.from) : true;
        p.items.push_back(item);
        p.next = i + cluster.length;
    }
    return p.items.size() >= count;
}

void TextLayout::layoutParagraph(std::size_t from, std::size_t to, std::size_t lineEnd)
{
    Paragraph p = prepare(from, to);
    bool limited = m_options.maximumLines > 0;
    // With no line limit and no label rule, a clipping or truncating mode puts the whole paragraph
    // on one line.
    if (!wraps(p.mode) && !limited && !m_options.wrapsWithoutLineLimit) {
        emitTruncated(p, 0, lineEnd, true, false);
        return;
    }
    bool byChar = p.mode == LineBreakMode::CharWrap;
    std::size_t first = 0;
    bool firstLine = true;
    // An empty paragraph still takes up a line, with the height of emptyMetric.
    if (!prepareItems(p, 1)) {
        emitLine(p, 0, 0, lineEnd, true);
        return;
    }
    // An item past a line's last one is made before the line ends, so `end` below is short of
    // the items made exactly when the paragraph goes on after it.
    while (prepareItems(p, first + 1) && !m_done) {
        double indent = firstLine ? p.style.firstLineHeadIndent : p.style.headIndent;
        double available = m_options.width - indent;
        double width = 0;
        std::size_t last = first, lastBreak = first;
        for (; prepareItems(p, last + 1); ++last) {
            Item& item = p.items[last];
            // Set again on each line that reaches the tab, because an item carried over to the
            // next line starts from another position.
            if (item.tab)
                item.advance = tabAdvance(indent + width, p.style.defaultTabInterval);
            if (last > first && item.breakBefore)
                lastBreak = last;
            // Spaces never overflow; they hang past the edge. The first item is accepted however
            // wide it is, so each line takes at least one item and the loop moves on.
            if (!item.space && last > first && width + item.advance > available + kEpsilon)
                break;
            width += item.advance;
        }
        // The line goes back to the last break if an item overflowed. With width 40 and advances
        // of 10, "ab cde" overflows at "d", the last break is before "c", and the line is "ab ". A
        // word with no break before the overflow is cut there.
        std::size_t end = last;
        if (last < p.items.size() && !byChar && lastBreak > first)
            end = lastBreak;
        bool atEnd = end >= p.items.size();
        bool moreAfter = !atEnd || lineEnd < m_text.length();
        if (limited && int(m_lines.size()) + 1 >= m_options.maximumLines && moreAfter) {
            m_done = m_cut = true;
            // An ellipsis is made only when a truncating mode has more of this paragraph to show.
            // Otherwise the line stays as it was broken.
            if (!wraps(p.mode) && p.mode != LineBreakMode::Clip && !atEnd)
                emitTruncated(p, first, lineEnd, firstLine, true);
            else
                emitLine(p, first, end, atEnd ? lineEnd : p.items[end].pos, firstLine);
            return;
        }
        if (!emitLine(p, first, end, atEnd ? lineEnd : p.items[end].pos, firstLine))
            return;
        first = end;
        firstLine = false;
    }
}

bool TextLayout::emitLine(const Paragraph& p, std::size_t first, std::size_t last, std::size_t rangeEnd, bool firstLine, double clipTo)
{
    TextLine line;
    // The range runs to `rangeEnd` and so takes in the line end, while the visible part stops at
    // the last item, trailing spaces included.
    std::size_t start = first < p.items.size() ? p.items[first].pos : p.to;
    line.range = { start, rangeEnd - start };
    std::size_t visibleEnd = last > first ? p.items[last - 1].end() : start;
    if (visibleEnd > start)
        line.visible.push_back({ start, visibleEnd - start });
    // `width` catches up with `running` only at a non-space, so inner spaces count and trailing
    // ones do not: 10, 10 and a space of 5 give 20.
    double width = 0, running = 0;
    for (std::size_t i = first; i < last; ++i) {
        running += p.items[i].advance;
        if (!p.items[i].space)
            width = running;
    }
    line.width = std::min(width, clipTo);
    return place(std::move(line), p, first, last, firstLine);
}

// One line from `first` to the paragraph's end, cut to the width as the mode says (an ellipsis at
// the head, middle or tail, or clipped). With `always` the ellipsis shows even when the rest fits.
bool TextLayout::emitTruncated(Paragraph& p, std::size_t first, std::size_t rangeEnd, bool firstLine, bool always)
{
    // The paragraph is needed to its end, because the kept tail is counted backwards from there.
    prepareItems(p, std::numeric_limits<std::size_t>::max());
    double indent = firstLine ? p.style.firstLineHeadIndent : p.style.headIndent;
    double available = m_options.width - indent;
    std::size_t count = p.items.size();
    double natural = 0;
    for (std::size_t i = first; i < count; ++i) {
        if (p.items[i].tab)
            p.items[i].advance = tabAdvance(indent + natural, p.style.defaultTabInterval);
        natural += p.items[i].advance;
    }
    // The check for no items also protects the item lookups below. The width is passed on so that
    // a clipped line reports no more than the space it has.
    if (p.mode == LineBreakMode::Clip || (natural <= available + kEpsilon && !always) || first >= count)
        return emitLine(p, first, count, rangeEnd, firstLine, available);
    // The ellipsis takes the font of the paragraph's last item when the head is cut, and of the
    // line's first item otherwise.
    std::size_t cutAt = p.mode == LineBreakMode::TruncateHead ? count - 1 : first;
    Font ellipsisFont = fontAt(p.items[cutAt].pos);
    double budget = std::max(0.0, available - ellipsisFont.advance(kEllipsis));
    // With 100 available and an ellipsis of 10, the budget is 90: the head part may use 90 when
    // the tail is cut, 45 when the middle is, and 0 when the head is.
    double headBudget = p.mode == LineBreakMode::TruncateTail ? budget : p.mode == LineBreakMode::TruncateMiddle ? budget / 2 : 0;
    std::size_t head = first;
    double used = 0;
    while (head < count && used + p.items[head].advance <= headBudget + kEpsilon)
        used += p.items[head++].advance;
    std::size_t tail = count;
    // `used` carries on from the head, so room the head left goes to the tail: a head of 40 out of
    // 45 leaves 50. Stopping at `head` keeps the two parts from overlapping.
    while (p.mode != LineBreakMode::TruncateTail && tail > head && used + p.items[tail - 1].advance <= budget + kEpsilon)
        used += p.items[--tail].advance;
    // Spaces next to the ellipsis are not drawn.
    while (head > first && p.items[head - 1].space)
        used -= p.items[--head].advance;
    while (tail < count && p.items[tail].space)
        used -= p.items[tail++].advance;
    TextLine line;
    std::size_t start = p.items[first].pos;
    line.range = { start, rangeEnd - start };
    if (head > first)
        line.visible.push_back({ start, p.items[head - 1].end() - start });
    // Taken between adding the two parts: 0 if no head was kept, otherwise 1, which is also the
    // end of the list if no tail follows.
    line.ellipsisBefore = int(line.visible.size());
    if (tail < count)
        line.visible.push_back({ p.items[tail].pos, p.items[count - 1].end() - p.items[tail].pos });
    line.ellipsisFont = ellipsisFont;
    line.width = used + ellipsisFont.advance(kEllipsis);
    m_cut = true;
    return place(std::move(line), p, first, count, firstLine);
}

bool TextLayout::place(TextLine line, const Paragraph& p, std::size_t first, std::size_t last, bool firstLine)
{
    Metric m { 0, 0, 0 };
    if (first >= last)
        m = p.emptyMetric;
    for (std::size_t i = first; i < last; ++i) {
        const Metric& item = p.metrics[std::size_t(p.items[i].metric)];
        m.ascent = std::max(m.ascent, item.ascent);
        m.descent = std::max(m.descent, item.descent);
        m.leading = std::max(m.leading, item.leading);
    }
    // The ellipsis may be taller than the items, for instance beside a low attachment, whose
    // metrics do not come from its font.
    if (line.ellipsisBefore >= 0) {
        Metric e = metricOf(line.ellipsisFont);
        m = { std::max(m.ascent, e.ascent), std::max(m.descent, e.descent), std::max(m.leading, e.leading) };
    }
    double natural = m.ascent + m.descent + m.leading;
    // With ascent 12, descent 3, leading 1 and a multiple of 1.5, the height grows from 16 to 24
    // and the baseline sits 20 below the top instead of 12.
    double height = p.style.lineHeightMultiple > 0 ? natural * p.style.lineHeightMultiple : natural;
    // The first line is placed even when it is too high, so a small height still shows something.
    // m_heightCut is what starts the constructor's second pass.
    if (!m_lines.empty() && m_y + height > m_options.height + kEpsilon) {
        m_done = m_cut = m_heightCut = true;
        return false;
    }
    line.indent = firstLine ? p.style.firstLineHeadIndent : p.style.headIndent;
    // Kept on the line so that TextFrame can work out the same tab advances.
    line.tabInterval = p.style.defaultTabInterval;
    double available = m_options.width - line.indent;
    // In an unbounded width there is no edge to align to, and the huge remainder would throw the
    // line far away.
    double free = available >= TextLayout::kUnbounded / 2 ? 0 : std::max(0.0, available - line.width);
    // Natural and justified text start at the indent, like left-aligned text.
    double shift = p.style.alignment == TextAlignment::Center ? free / 2 : p.style.alignment == TextAlignment::Right ? free : 0;
    line.x = line.indent + shift;
    line.y = m_y;
    line.ascent = m.ascent;
    line.descent = m.descent;
    line.height = height;
    // Extra height from the multiple goes above the glyphs; the leading below them.
    line.baseline = m_y + height - m.leading - m.descent;
    // The spacing is added after the last line too, so it is part of the used height, but the
    // height check above leaves out the spacing after the line being placed.
    m_y += height + p.style.lineSpacing;
    m_used.width = std::max(m_used.width, line.indent + line.width);
    m_used.height = m_y;
    m_lines.push_back(std::move(line));
    // This stop does not set m_cut, so isTruncated() does not report lines left out because of it.
    if (m_options.stopAfterLines > 0 && m_lines.size() >= m_options.stopAfterLines) {
        m_done = true;
        return false;
    }
    return true;
}

Size TextLayout::measure(const std::string& text, const Font& font, const ParagraphStyle& style, Size limit, bool* truncated)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = style;
    Options options;
    // A zero or negative limit means no limit in that direction.
    options.width = limit.width > 0 ? limit.width : kUnbounded;
    options.height = limit.height > 0 ? limit.height : kUnbounded;
    options.defaultFont = font;
    options.defaultParagraphStyle = style;
    TextLayout layout(AttributedString(text, attributes), options);
    if (truncated)
        *truncated = layout.isTruncated();
    return layout.usedSize();
}

std::vector<AttributedString> TextLayout::splitLines(const AttributedString& text, double width, const Font& defaultFont)
{
    Options options;
    options.width = width > 0 ? width : kUnbounded;
    options.defaultFont = defaultFont;
    TextLayout layout(text, options);
    std::vector<AttributedString> lines;
    if (text.empty())
        return lines;
    for (const TextLine& line : layout.lines()) {
        // Only the empty line after a final line end has no characters. A blank line between
        // others keeps its line end, so "a\n\nb" gives "a\n", "\n" and "b".
        if (line.range.length > 0)
            lines.push_back(text.substring(line.range));
    }
    return lines;
}

}
