// TimerControl: pausing and resuming a timer without losing its phase: once resumed, the timer fires
// as much later as it stood paused.
//
//     TimerControl::pauseTimer(*timer);
//     ...
//     TimerControl::resumeTimer(*timer);
//
// Main loop thread only.
#pragma once

#include "platform/foundation/Timer.h"

namespace vorlo {

class TimerControl {
public:
    TimerControl() = delete;

    // Remembers now and the timer's fire date, then moves the fire date to the distant future.
    static void pauseTimer(Timer& timer);
    // Sets the fire date to the remembered one plus the time passed since the pause; nothing for a
    // timer that was not paused.
    static void resumeTimer(Timer& timer);
};

}
