// KitTaskQueue: the camera kit's task thread. The play window's opening and closing of streams run
// here, one task after another, so that the caller (the main loop) never waits on the network.
//
//     KitTaskQueue::shared().post([session] { session->open(url); });
//     KitTaskQueue::shared().flush();   // tests and shutdown: everything posted so far has run
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vorlo {

class KitTaskQueue {
public:
    using Task = std::function<void()>;

    static KitTaskQueue& shared();

    KitTaskQueue();
    ~KitTaskQueue();
    KitTaskQueue(const KitTaskQueue&) = delete;
    KitTaskQueue& operator=(const KitTaskQueue&) = delete;

    void post(Task task);
    // Waits until every task posted before the call has run. Not to be called from a task.
    void flush();
    bool isOnTaskThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<Task> m_tasks;
    bool m_busy { false };
    bool m_quit { false };
    std::thread m_thread;
};

}
