/*
 * Keeps a list of actions with event masks and turns the phases of a touch into calls to them.
 * beginTouch opens a press, and moveTouch, endTouch and cancelTouch do nothing unless one is open.
 * The flags for enabled, selected and highlighted report real changes through stateDidChange,
 * which subclasses can override.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace vorlo {

Control::TargetId Control::addTarget(Action action, ControlEvents events, const void* target)
{
    TargetId id = m_nextId++;
    m_targets.push_back({ id, events, target, std::move(action) });
    return id;
}

// Clears the event bits first, then drops entries with none left. An entry for TouchDown and
// TouchUpInside (0x41) that loses TouchUpInside (0x40) stays with 0x01.
void Control::removeTarget(const void* target, ControlEvents events)
{
    for (auto& entry : m_targets) {
        if (!target || entry.target == target)
            entry.events &= ~events;
    }
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(), [](auto& t) { return t.events == 0; }), m_targets.end());
}

void Control::removeTarget(TargetId id)
{
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(), [id](auto& t) { return t.id == id; }), m_targets.end());
}

std::size_t Control::actionCount(ControlEvents events) const
{
    return static_cast<std::size_t>(std::count_if(m_targets.begin(), m_targets.end(), [events](auto& t) { return t.events & events; }));
}

void Control::sendActions(ControlEvents events)
{
    // An action may release the last reference to this control or change its targets, so the
    // control is held and a copy of the list is walked. A target removed during the send is still
    // called this time.
    auto keep = shared_from_this();
    auto targets = m_targets;
    for (auto& entry : targets) {
        if (entry.events & events)
            entry.action(*this);
    }
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

ControlStates Control::state() const
{
    ControlStates s = ControlState::Normal;
    if (m_highlighted)
        s |= ControlState::Highlighted;
    if (!m_enabled)
        s |= ControlState::Disabled;
    if (m_selected)
        s |= ControlState::Selected;
    return s;
}

void Control::tap(Point location)
{
    if (beginTouch(location))
        endTouch(location);
}

bool Control::beginTouch(Point location)
{
    (void)location;
    // A refused press also ends any earlier one, so later phases are ignored.
    m_tracking = false;
    if (!m_enabled)
        return false;
    auto keep = shared_from_this();
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    if (sendsTouchDownOnPress())
        sendActions(ControlEvent::TouchDown);
    return true;
}

void Control::moveTouch(Point location)
{
    if (!m_tracking)
        return;
    auto keep = shared_from_this();
    bool inside = isInsideForTouch(location);
    // Crossing the margin sends the enter or exit event first, then the ordinary drag event for
    // the same move.
    if (inside != m_touchInside) {
        m_touchInside = inside;
        setHighlighted(inside);
        sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    }
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::endTouch(Point location)
{
    if (!m_tracking)
        return;
    auto keep = shared_from_this();
    m_touchInside = isInsideForTouch(location);
    // The press is closed and the highlight removed before any action runs, so an action sees the
    // control at rest.
    m_tracking = false;
    setHighlighted(false);
    if (m_touchInside)
        handleTap(location);
    else
        sendActions(ControlEvent::TouchUpOutside);
}

void Control::cancelTouch()
{
    if (!m_tracking)
        return;
    auto keep = shared_from_this();
    m_tracking = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

bool Control::isInsideForTouch(Point location) const
{
    // Negative insets grow the rectangle: bounds of 100 by 44 at the origin accept x from -70 to
    // 170 and y from -70 to 114.
    return bounds().insetBy(-TouchInsideMargin, -TouchInsideMargin).contains(location);
}

void Control::handleTap(Point)
{
    sendActions(ControlEvent::TouchUpInside);
}

}
