// NTimerEvent: a handler that receives the ticks of one FrameworkTimer while it runs. Subclasses
// override onTimer (and handleClose, called once after close()).
#pragma once

#include "platform/sdk/camerakit/NetHandler.h"

#include <atomic>
#include <memory>

namespace vorlo {

class FrameworkTimer;

class NTimerEvent : public NetHandler {
public:
    // Adds the event to the framework (giving it an id) and to the timer.
    static void attach(const std::shared_ptr<NTimerEvent>& event, const std::shared_ptr<FrameworkTimer>& timer);

    void startEvent() { m_running = true; }
    void stopEvent() { m_running = false; }
    bool isRunning() const { return m_running.load(); }
    // Hands the event to the framework for closing (handleClose follows on the network thread).
    void closeEvent();

    virtual void onTimer() = 0;

private:
    std::atomic<bool> m_running { false };
};

}
