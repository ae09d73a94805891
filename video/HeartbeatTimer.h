// HeartbeatTimer: the video screens' repeating timers that fire once at start and then at their
// interval, calling a method of their screen while it exists (the screen is held weakly). Starting
// an existing one does nothing; stopping invalidates and forgets it.
//
//     HeartbeatTimer::start(m_timer, seconds(60), weakSelf(), &VideoListViewController::doTimer);
//     HeartbeatTimer::stop(m_timer);
#pragma once

#include "platform/foundation/Timer.h"

#include <memory>

namespace vorlo {

struct HeartbeatTimer {
    template<class Owner>
    static void start(std::shared_ptr<Timer>& timer, Duration interval, std::weak_ptr<Owner> owner, void (Owner::*method)())
    {
        if (timer)
            return;
        timer = Timer::scheduled(interval, true, [owner = std::move(owner), method](Timer&) {
            if (auto self = owner.lock())
                (self.get()->*method)();
        });
        timer->fire();
    }

    static void stop(std::shared_ptr<Timer>& timer)
    {
        if (timer)
            timer->invalidate();
        timer = nullptr;
    }
};

}
