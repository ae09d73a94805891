// ScreenTimer: a timer that belongs to its screen. It calls a method of the screen while the screen
// exists (the screen is held weakly), in the screen's ScreenScope (nothing it shows appears once the
// screen has been left), and it is invalidated when stopped and when the screen that holds it as a
// member goes, so no timer of a released screen keeps firing. Starting one that runs does nothing.
//
//     ScreenTimer m_heartbeat;                                            // a member of the screen
//     m_heartbeat.start(seconds(10), weakSelf(), &LiveScreen::beat, ScreenTimer::FireNow::yes);
//     m_heartbeat.stop();                                                 // or let the screen go
#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScreenScope.h"

#include <memory>
#include <type_traits>

namespace vorlo {

class ScreenTimer {
public:
    enum class FireNow : bool { no, yes };

    ScreenTimer() = default;
    ScreenTimer(const ScreenTimer&) = delete;
    ScreenTimer& operator=(const ScreenTimer&) = delete;
    ~ScreenTimer() { stop(); }

    // A repeating timer every `interval`; with FireNow::yes it fires once at start as well.
    template<class Owner>
    void start(Duration interval, std::weak_ptr<Owner> owner, void (Owner::*method)(), FireNow fireNow = FireNow::no)
    {
        if (m_timer)
            return;
        m_timer = Timer::scheduled(interval, true, [owner = std::move(owner), method](Timer&) {
            if (auto self = owner.lock()) {
                if constexpr (std::is_base_of_v<Responder, Owner>) {
                    ScreenScope scope(self.get());
                    (self.get()->*method)();
                } else {
                    (self.get()->*method)();
                }
            }
        });
        if (fireNow == FireNow::yes)
            m_timer->fire();
    }
    void stop()
    {
        if (m_timer)
            m_timer->invalidate();
        m_timer = nullptr;
    }
    bool isRunning() const { return m_timer != nullptr; }
    // The running timer, or null.
    const std::shared_ptr<Timer>& timer() const { return m_timer; }

private:
    std::shared_ptr<Timer> m_timer;
};

}
