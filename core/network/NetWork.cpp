#include "core/network/NetWork.h"

#include "core/shell/ToastChannel.h"

#include "platform/foundation/Reachability.h"

namespace vorlo {

bool NetWork::isAvailable()
{
    auto& monitor = Reachability::sharedMonitor();
    // The monitor's status when it has one (it is watching, or a test fixed it), else a fresh look.
    ReachabilityStatus status = monitor.status();
    if (status == ReachabilityStatus::Unknown)
        status = Reachability::systemStatus();
    if (status != ReachabilityStatus::NotReachable)
        return true;
    ToastChannel::show(unreachableToast);
    return false;
}

}
