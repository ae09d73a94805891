// DelayedPerform: the platform's perform-after-delay on the main run loop, with cancelling by target
// (and by key). As on the platform, a pending call keeps its target alive until it has run or has been
// cancelled: a loading box that its screen has already let go still takes itself off the window at its
// time-out, and a dialog still closes. The key names the call (the selector, with its argument where
// that matters) for cancelling one kind of call only.
//
//     DelayedPerform::performAfterDelay(self, "timeOver", seconds(200), [this] { timeOver(); });
//     DelayedPerform::cancelPreviousPerformRequests(self.get());   // in stop()
//
// Main loop thread only.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class DelayedPerform {
public:
    DelayedPerform() = delete;

    // Runs `call` on the main loop once `delay` has passed; `target` is held until then.
    static void performAfterDelay(std::shared_ptr<void> target, std::string key, Duration delay, std::function<void()> call);

    // Cancels every pending call for `target`, or only those with `key`. Returns how many it cancelled.
    static std::size_t cancelPreviousPerformRequests(const void* target);
    static std::size_t cancelPreviousPerformRequests(const void* target, const std::string& key);

    // How many calls are pending for `target` (diagnostics and tests).
    static std::size_t pendingCount(const void* target);

    // Forgets every pending call (the test environment resets the loop with it).
    static void reset();
};

}
