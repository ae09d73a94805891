// LongPressGestureRecognizer: a finger held still for the minimum press duration on the run loop's
// clock. press() puts the finger down; the gesture begins once the duration has passed; release()
// ends it, or fails it when it had not begun.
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

    bool press(Point location);
    void release();

private:
    double m_minimumPressDuration { 0.5 };
    RunLoop::TaskId m_pending { 0 };
    bool m_pressed { false };
};

}
