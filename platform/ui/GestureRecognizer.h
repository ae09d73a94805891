// GestureRecognizer: the base of the gestures attached to a view. It keeps its state and its
// actions (called in the order added) and asks its delegate before it takes a touch or begins.
// The window hands it the phases of a finger that goes down on its view or inside it (touchBegan,
// touchMoved, touchEnded, touchCancelled); a gesture that recognises takes the touch from the
// others and, unless it says otherwise (cancelsTouchesInView), from the view under the finger.
// The concrete gestures also keep their own direct calls (tap, pan steps, press and release).
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorlo {

class GestureRecognizer;
class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

struct GestureRecognizerDelegate {
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    template<class T>
    void addTarget(T* target, void (T::*method)(GestureRecognizer&))
    {
        addTarget([target, method](GestureRecognizer& g) { (target->*method)(g); });
    }
    void removeAllTargets() { m_actions.clear(); }

    GestureState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<View> view() const { return m_view.lock(); }

    // Where the gesture is, in `view`'s coordinates (the attached view's when null).
    Point locationInView(const View* view) const;

    // The phases of the finger, in the attached view's coordinates, as the window delivers them.
    // Unless a gesture refines them, it ignores touches.
    virtual void touchBegan(Point location) { (void)location; }
    virtual void touchMoved(Point location) { (void)location; }
    virtual void touchEnded(Point location) { (void)location; }
    virtual void touchCancelled() { }
    // Another gesture or a scroll took the touch: a gesture that has not begun fails.
    virtual void fail();

protected:
    // The checks before a gesture starts at `location` (attached view's coordinates): attached,
    // enabled, the delegate takes the touch and lets it begin. Fails the gesture otherwise.
    bool tryBegin(Point location);
    void moveTo(Point location) { m_location = location; }
    // Back to Possible for a new touch, without calling the actions.
    void resetState() { m_state = GestureState::Possible; }
    // Enters `state` and calls the actions for every state but Possible and Failed.
    void setState(GestureState state);

private:
    friend class View;
    friend class Window;

    std::vector<Action> m_actions;
    GestureState m_state { GestureState::Possible };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::weak_ptr<View> m_view;
    Point m_location;
    // Set by the window while a finger it delivers is down: told when this gesture recognises.
    std::function<void(GestureRecognizer&)> m_recognitionHandler;
};

}
