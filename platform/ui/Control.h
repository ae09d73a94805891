// Control: a view that sends actions to its targets when events happen. Targets are kept per event
// in the order they were added; sendActions(event) calls them. A finger on the control (the window
// delivers it) is tracked: down highlights it and sends touch down; moving sends drag inside or
// outside, with drag exit and drag enter as it leaves or comes back within a margin around the
// bounds (highlighted only while inside); lifting inside does what a tap does (handleTap: touch up
// inside), lifting outside sends touch up outside, and a cancel sends touch cancel. tap() is a
// press and release at one point.
//
//     button->addTarget(this, &BaseViewController::backClick, ControlEvent::TouchUpInside);
//     button->sendActions(ControlEvent::TouchUpInside);
#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>

namespace vorlo {

namespace ControlEvent {
inline constexpr unsigned TouchDown = 1u << 0;
inline constexpr unsigned TouchDownRepeat = 1u << 1;
inline constexpr unsigned TouchDragInside = 1u << 2;
inline constexpr unsigned TouchDragOutside = 1u << 3;
inline constexpr unsigned TouchDragEnter = 1u << 4;
inline constexpr unsigned TouchDragExit = 1u << 5;
inline constexpr unsigned TouchUpInside = 1u << 6;
inline constexpr unsigned TouchUpOutside = 1u << 7;
inline constexpr unsigned TouchCancel = 1u << 8;
inline constexpr unsigned ValueChanged = 1u << 12;
inline constexpr unsigned EditingDidBegin = 1u << 16;
inline constexpr unsigned EditingChanged = 1u << 17;
inline constexpr unsigned EditingDidEnd = 1u << 18;
inline constexpr unsigned EditingDidEndOnExit = 1u << 19;
inline constexpr unsigned AllTouchEvents = 0x0FFFu;
inline constexpr unsigned AllEditingEvents = 0xF0000u;
inline constexpr unsigned AllEvents = 0xFFFFFFFFu;
}
using ControlEvents = unsigned;

namespace ControlState {
inline constexpr unsigned Normal = 0;
inline constexpr unsigned Highlighted = 1u << 0;
inline constexpr unsigned Disabled = 1u << 1;
inline constexpr unsigned Selected = 1u << 2;
}
using ControlStates = unsigned;

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using TargetId = std::uint64_t;

    using View::View;

    // `target` identifies the action for removeTarget; it is not retained.
    TargetId addTarget(Action action, ControlEvents events, const void* target = nullptr);
    template<class T>
    TargetId addTarget(T* target, void (T::*method)(), ControlEvents events)
    {
        return addTarget([target, method](Control&) { (target->*method)(); }, events, target);
    }
    // The action runs only when the sender is a `Sender`.
    template<class T, class Sender>
    TargetId addTarget(T* target, void (T::*method)(Sender&), ControlEvents events)
    {
        return addTarget([target, method](Control& sender) {
            if (auto* typed = dynamic_cast<Sender*>(&sender))
                (target->*method)(*typed);
        }, events, target);
    }
    // Removes the actions of `target` (every target when null) for the events.
    void removeTarget(const void* target, ControlEvents events = ControlEvent::AllEvents);
    void removeTarget(TargetId id);
    std::size_t actionCount(ControlEvents events) const;
    void sendActions(ControlEvents events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    ControlStates state() const;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a) { m_horizontalAlignment = a; }
    ControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a) { m_verticalAlignment = a; }

    // A finger's tap at `location` (bounds coordinates).
    void tap(Point location);
    void tap() { tap(bounds().center()); }

    // The phases of a finger on the control (bounds coordinates). beginTouch answers false for a
    // disabled control, which then takes no part in the touch.
    bool beginTouch(Point location);
    void moveTouch(Point location);
    void endTouch(Point location);
    void cancelTouch();
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // How far beyond its bounds (points) a finger still counts as inside the control.
    static constexpr double TouchInsideMargin = 70;

protected:
    // What a press released inside does; the default sends touch up inside.
    virtual void handleTap(Point location);
    // Whether the press sends touch down as it starts (a control that sends its own says no).
    virtual bool sendsTouchDownOnPress() const { return true; }
    virtual void stateDidChange() { }

private:
    bool isInsideForTouch(Point location) const;

    struct Target {
        TargetId id;
        ControlEvents events;
        const void* target;
        Action action;
    };

    std::vector<Target> m_targets;
    TargetId m_nextId { 1 };
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    ControlContentHorizontalAlignment m_horizontalAlignment { ControlContentHorizontalAlignment::Center };
    ControlContentVerticalAlignment m_verticalAlignment { ControlContentVerticalAlignment::Center };
};

}
