/*
 * Enters an event in the framework and its timer, and later hands it back to the framework by id.
 */
#include "platform/sdk/camerakit/NTimerEvent.h"

#include "platform/sdk/camerakit/FrameworkTimer.h"
#include "platform/sdk/camerakit/NetFramework.h"

namespace vorlo {

void NTimerEvent::attach(const std::shared_ptr<NTimerEvent>& event, const std::shared_ptr<FrameworkTimer>& timer)
{
    NetFramework::instance().add(event);
    timer->attach(event);
}

void NTimerEvent::closeEvent()
{
    // Cleared at once, because the close itself is only queued.
    m_running = false;
    NetFramework::instance().close(id());
}

}
