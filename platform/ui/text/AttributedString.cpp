/*
 * Keeps UTF-16 text beside an ordered list of attribute runs and edits the two together. UTF-8
 * input is converted first, so indexes and ranges count UTF-16 units. The set and add methods hand
 * a small change to modifyAttributes, which clamps the range, splits runs at its two ends, applies
 * the change to the runs between and merges equal neighbours again. Appending and cutting write
 * the run list directly and have to keep it gapless and free of empty runs themselves.
 */
#include "platform/ui/text/AttributedString.h"

#include "platform/ui/text/Utf16.h"

#include <algorithm>

namespace vorlo {

AttributedString::AttributedString(std::string_view utf8, const TextAttributes& attributes)
    : AttributedString(fromUtf16(toUtf16(utf8), attributes))
{
}

AttributedString AttributedString::fromUtf16(std::u16string text, const TextAttributes& attributes)
{
    AttributedString out;
    out.m_text = std::move(text);
    // Empty text gets no run, so the attributes passed with it are dropped.
    if (!out.m_text.empty())
        out.m_runs.push_back({ { 0, out.m_text.size() }, attributes });
    return out;
}

AttributedString AttributedString::attachment(const AttachmentMetrics& metrics, const TextAttributes& attributes)
{
    TextAttributes withMetrics = attributes;
    // The metrics travel as an attribute of a single unit, so an attachment is indexed, cut and
    // appended like any character; metrics already in `attributes` are replaced.
    withMetrics.attachment = metrics;
    return fromUtf16(std::u16string(1, kAttachmentCharacter), withMetrics);
}

std::string AttributedString::string() const { return toUtf8(m_text); }

const TextAttributes& AttributedString::attributesAt(std::size_t index, TextRange* effective) const
{
    // Static, because a reference to it is returned and must outlive the call.
    static const TextAttributes none;
    // Finds the first run that ends past the index; the search relies on run ends growing. With
    // runs [0, 3) and [3, 5), index 3 passes over the first, as 3 < 3 is false, and gives the
    // second.
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), index, [](std::size_t i, const Run& run) { return i < run.range.end(); });
    if (it == m_runs.end()) {
        if (effective)
            *effective = { m_text.size(), 0 };
        return none;
    }
    if (effective)
        *effective = it->range;
    // Refers into m_runs, so a later edit of this text may leave the reference dangling.
    return it->attributes;
}

AttributedString AttributedString::substring(TextRange range) const
{
    range = clamp(range);
    AttributedString out;
    out.m_text = m_text.substr(range.location, range.length);
    for (const Run& run : m_runs) {
        // The part of the run inside the range, moved to count from the cut: range {2, 4} meets a
        // run [0, 3) in 2 to 3, stored as {0, 1}. A run outside the range gives from >= to.
        std::size_t from = std::max(run.range.location, range.location), to = std::min(run.range.end(), range.end());
        if (from < to)
            out.m_runs.push_back({ { from - range.location, to - from }, run.attributes });
    }
    return out;
}

void AttributedString::append(const AttributedString& other)
{
    // The other overload moves runs out of its argument, so it gets a copy, which also lets a text
    // be appended to itself.
    append(AttributedString(other));
}

// Both sides are merged already, so only the runs that meet at the join may become one.
void AttributedString::append(AttributedString&& other)
{
    // Has to be read before the text grows, since the incoming runs shift by the old length.
    std::size_t offset = m_text.size();
    m_text += other.m_text;
    // Room grows geometrically, so a text built from many small appends costs linear time in all.
    std::size_t needed = m_runs.size() + other.m_runs.size();
    if (needed > m_runs.capacity())
        m_runs.reserve(std::max(needed, 2 * m_runs.capacity()));
    for (Run& run : other.m_runs) {
        if (run.range.length == 0)
            continue;
        if (!m_runs.empty() && m_runs.back().range.end() == offset + run.range.location && m_runs.back().attributes == run.attributes) {
            m_runs.back().range.length += run.range.length;
            continue;
        }
        run.range.location += offset;
        m_runs.push_back(std::move(run));
    }
}

void AttributedString::append(std::string_view utf8, const TextAttributes& attributes) { append(AttributedString(utf8, attributes)); }

void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes)
{
    // Replaces the whole set: whatever the new attributes leave out, attachment metrics included,
    // is lost.
    modifyAttributes(range, [&attributes](TextAttributes& a) { a = attributes; });
}

void AttributedString::modifyAttributes(TextRange range, const std::function<void(TextAttributes&)>& change)
{
    range = clamp(range);
    if (range.length == 0)
        return;
    // The start goes first: splitting at the end inserts only behind `first`, which stays valid.
    // Range {3, 4} on a lone run {0, 10} leaves {0, 3}, {3, 4}, {7, 3}, with first 1 and last 2.
    std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        change(m_runs[i].attributes);
    // A change can make a run equal to its neighbour, also just outside the range.
    merge();
}

void AttributedString::addFont(TextRange range, const Font& font)
{
    modifyAttributes(range, [&font](TextAttributes& a) { a.font = font; });
}

void AttributedString::addForegroundColor(TextRange range, const Color& color)
{
    modifyAttributes(range, [&color](TextAttributes& a) { a.foregroundColor = color; });
}

void AttributedString::addBackgroundColor(TextRange range, const Color& color)
{
    modifyAttributes(range, [&color](TextAttributes& a) { a.backgroundColor = color; });
}

void AttributedString::addStrikethrough(TextRange range, const Color& color)
{
    modifyAttributes(range, [&color](TextAttributes& a) {
        a.strikethrough = true;
        a.strikethroughColor = color;
    });
}

void AttributedString::addParagraphStyle(TextRange range, const ParagraphStyle& style)
{
    modifyAttributes(range, [&style](TextAttributes& a) { a.paragraphStyle = style; });
}

void AttributedString::addLink(TextRange range, const std::string& link)
{
    modifyAttributes(range, [&link](TextAttributes& a) { a.link = link; });
}

void AttributedString::addCustom(TextRange range, const std::string& name, const std::string& value)
{
    modifyAttributes(range, [&](TextAttributes& a) { a.custom[name] = value; });
}

TextRange AttributedString::clamp(TextRange range) const
{
    std::size_t from = std::min(range.location, m_text.size());
    // Subtracts rather than adding location and length, which could overflow. For 5 units, {3,
    // 100} becomes {3, 2} and {9, 1} becomes {5, 0}.
    std::size_t length = std::min(range.length, m_text.size() - from);
    return { from, length };
}

// Makes a run start at `index` and returns that run's position (the run count at the end).
std::size_t AttributedString::splitAt(std::size_t index)
{
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        Run& run = m_runs[i];
        if (run.range.location == index)
            return i;
        if (run.range.contains(index)) {
            // The tail needs the run's old end, so it is built before the run is shortened; both
            // come before the insert, which may move the storage and invalidate `run`.
            Run tail { { index, run.range.end() - index }, run.attributes };
            run.range.length = index - run.range.location;
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
    }
    return m_runs.size();
}

void AttributedString::merge()
{
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        if (run.range.length == 0)
            continue;
        // Only attributes are compared, not positions: the runs leave no gaps, so adding lengths
        // keeps the ranges joined.
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

}
