/*
 * Keeps a row of titled segments with at most one selected, and draws them at equal widths. Titles
 * and enabled flags are parallel lists that must grow and shrink together, and the selection is an
 * index into them or NoSegment. A tap is turned into an index and passed to the selection step
 * that sends the change event; selection set by code sends none.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Drawing.h"

#include <algorithm>

namespace vorlo {

SegmentedControl::SegmentedControl(std::vector<std::string> items, const Rect& frame)
    : Control(frame)
    , m_titles(std::move(items))
    , m_enabled(m_titles.size(), true)
{
}

void SegmentedControl::setTitle(std::string title, std::size_t index)
{
    if (index < m_titles.size())
        m_titles[index] = std::move(title);
}

void SegmentedControl::insertSegment(std::string title, std::size_t index)
{
    // An index past the end appends.
    index = std::min(index, m_titles.size());
    m_titles.insert(m_titles.begin() + static_cast<long>(index), std::move(title));
    m_enabled.insert(m_enabled.begin() + static_cast<long>(index), true);
    // The selection stays on the same segment: with 1 selected, inserting at 1 moves it to 2.
    if (m_selected >= static_cast<int>(index))
        ++m_selected;
}

void SegmentedControl::removeSegment(std::size_t index)
{
    if (index >= m_titles.size())
        return;
    m_titles.erase(m_titles.begin() + static_cast<long>(index));
    m_enabled.erase(m_enabled.begin() + static_cast<long>(index));
    // Removing the selected segment clears the selection without an event; removing an earlier one
    // shifts it down, so 2 becomes 1 when segment 0 goes.
    if (m_selected == static_cast<int>(index))
        m_selected = NoSegment;
    else if (m_selected > static_cast<int>(index))
        --m_selected;
}

void SegmentedControl::removeAllSegments()
{
    m_titles.clear();
    m_enabled.clear();
    m_selected = NoSegment;
}

bool SegmentedControl::isSegmentEnabled(std::size_t index) const
{
    return index < m_enabled.size() && m_enabled[index];
}

void SegmentedControl::setSegmentEnabled(bool enabled, std::size_t index)
{
    if (index < m_enabled.size())
        m_enabled[index] = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // Enabled flags are not consulted here, so code can select a disabled segment.
    m_selected = index >= 0 && index < static_cast<int>(m_titles.size()) ? index : NoSegment;
}

void SegmentedControl::selectSegment(std::size_t index)
{
    // An index out of range counts as disabled and stops here too.
    if (!isEnabled() || !isSegmentEnabled(index))
        return;
    int previous = m_selected;
    setSelectedSegmentIndex(static_cast<int>(index));
    // Tapping the segment already selected sends nothing, unless the control is momentary.
    if (m_selected != previous || m_momentary)
        sendActions(ControlEvent::ValueChanged);
    // Cleared only after the event, so that handlers can still read which segment was pressed.
    if (m_momentary)
        m_selected = NoSegment;
}

void SegmentedControl::handleTap(Point location)
{
    // Guards the division below and the size minus one, which would wrap around for an empty list.
    if (m_titles.empty() || bounds().width() <= 0)
        return;
    double segment = bounds().width() / static_cast<double>(m_titles.size());
    // With three segments over 300 points, x 250 gives 2.5 and so index 2; x 300 gives 3 and is
    // clamped to 2.
    auto index = static_cast<std::size_t>(std::clamp(location.x / segment, 0.0, static_cast<double>(m_titles.size() - 1)));
    selectSegment(index);
}

std::string SegmentedControl::debugText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_titles.size(); ++i) {
        if (i)
            text += "|";
        text += static_cast<int>(i) == m_selected ? "[" + m_titles[i] + "]" : m_titles[i];
    }
    return text;
}

void SegmentedControl::setTitleTextAttributes(const Font& font, const Color& color, ControlStates state)
{
    // The font serves every state; only the colour depends on whether `state` includes Selected.
    m_titleFont = font;
    (state & ControlState::Selected ? m_selectedTitleColor : m_normalTitleColor) = color;
    setNeedsDisplay();
}

void SegmentedControl::drawRect(cairo_t* cr, const Rect& rect) const
{
    Color tint = isEnabled() ? tintColor() : Drawing::disabledGrey();
    std::size_t count = m_titles.size();
    // Half a point in, the one-point outline stays wholly inside `rect`.
    Rect box = rect.insetBy(0.5, 0.5);
    if (count > 0 && m_selected >= 0 && std::size_t(m_selected) < count) {
        double w = box.width() / double(count);
        cairo_save(cr);
        Drawing::roundedRect(cr, box, 4);
        // Clipping keeps an end segment's fill within the rounded corners. It also consumes the
        // path, so the outline is built again below.
        cairo_clip(cr);
        Drawing::fillRect(cr, { box.x() + w * m_selected, box.y(), w, box.height() }, tint);
        cairo_restore(cr);
    }
    Drawing::roundedRect(cr, box, 4);
    Drawing::setColor(cr, tint);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (std::size_t i = 0; i < count; ++i) {
        double w = rect.width() / double(count);
        Rect segment { rect.x() + w * double(i), rect.y(), w, rect.height() };
        if (i > 0)
            Drawing::fillRect(cr, { segment.x() - 0.5, rect.y(), 1, rect.height() }, tint);
        bool selected = m_selected == int(i);
        // Selection wins over disabled: a selected segment that is disabled keeps the selected
        // colour.
        Color color = selected ? m_selectedTitleColor.value_or(Color::whiteColor())
                               : (m_enabled[i] ? m_normalTitleColor.value_or(tint) : Drawing::disabledGrey());
        Drawing::drawText(cr, m_titles[i], titleFont(), color, segment.insetBy(4, 0), TextAlignment::Center);
    }
}

}
