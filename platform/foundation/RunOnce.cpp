/*
 * Pairs a quick flag check with std::call_once, so a function that throws can be retried.
 */
#include "platform/foundation/RunOnce.h"

namespace vorlo {

void RunOnce::run(const std::function<void()>& function)
{
    if (hasRun())
        return;
    std::call_once(m_flag, [&] {
        if (function)
            function();
        m_done.store(true, std::memory_order_release);
    });
}

}
