// LongPressGestureRecognizer: a finger held still for the minimum press duration on the run loop's
// clock. press() puts the finger down (the window does so at a touch's down); the gesture begins
// once the duration has passed with the finger within its allowable movement, follows the finger
// while it moves (Changed), and release() ends it, or fails it when it had not begun.
#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace vorlo {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumPressDuration = seconds; }
    // How far the finger may move (points) before the press begins and still count as held.
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

    bool press(Point location);
    void release();

    void touchBegan(Point location) override { press(location); }
    void touchMoved(Point location) override;
    void touchEnded(Point location) override;
    void touchCancelled() override;
    void fail() override;

private:
    void stopWaiting();

    double m_minimumPressDuration { 0.5 };
    double m_allowableMovement { 10 };
    RunLoop::TaskId m_pending { 0 };
    bool m_pressed { false };
    Point m_start;
};

}
