// RunOnce: the platform's once-only guard. The first run() runs its function; every other run(), from
// any thread, returns without running it, after the first has finished.
//
//     static RunOnce once;
//     once.run([] { configureSharedSession(); });
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace vorlo {

class RunOnce {
public:
    RunOnce() = default;
    RunOnce(const RunOnce&) = delete;
    RunOnce& operator=(const RunOnce&) = delete;

    void run(const std::function<void()>& function);
    bool hasRun() const { return m_done.load(std::memory_order_acquire); }

private:
    std::once_flag m_flag;
    std::atomic<bool> m_done { false };
};

}
