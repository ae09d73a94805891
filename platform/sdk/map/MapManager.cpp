/*
 * Counts the started managers in one atomic total, which anyStarted() reads. The flag in each
 * manager keeps it from being counted twice, and the destructor stops a manager that is still
 * started.
 */
#include "platform/sdk/map/MapManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>

namespace vorlo {

namespace {
std::atomic<int> g_started { 0 };
}

MapManager::~MapManager()
{
    stop();
}

bool MapManager::start(const std::string& key, std::weak_ptr<MapListener> listener)
{
    bool accepted = !key.empty();
    // Queued on every call, even when this manager has already started.
    RunLoop::main().post([listener, accepted] {
        auto target = listener.lock();
        if (!target)
            return;
        if (accepted)
            target->networkStateChanged(0);
        target->permissionChecked(accepted ? 0 : 6);
    });
    // A repeated start answers true without adding to the total, since stop() subtracts only once.
    if (!accepted || m_started)
        return accepted;
    m_started = true;
    ++g_started;
    Log::info("Map", "map client started");
    return true;
}

bool MapManager::stop()
{
    if (!m_started)
        return false;
    m_started = false;
    --g_started;
    return true;
}

bool MapManager::anyStarted()
{
    return g_started.load() > 0;
}

}
