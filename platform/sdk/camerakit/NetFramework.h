// NetFramework: the camera kit's network framework. One network thread runs socket events (epoll),
// posted messages between handlers (by id), closes and the framework timers; every call is
// thread-safe. Handlers live until they are closed.
//
//     long id = NetFramework::instance().add(handler);
//     NetFramework::instance().post(0, id, 1, 0);
//     NetFramework::instance().close(id);
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/sdk/camerakit/NetHandler.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlo {

class FrameworkTimer;

class NetFramework {
public:
    enum SocketEvent : unsigned { Read = 1, Write = 2 };

    static NetFramework& instance();
    NetFramework(const NetFramework&) = delete;
    NetFramework& operator=(const NetFramework&) = delete;
    ~NetFramework();

    // Registers the handler and returns its new id (the handler keeps an id it already has).
    long add(std::shared_ptr<NetHandler> handler);
    std::shared_ptr<NetHandler> find(long id) const;
    // Queues a message for the handler `to`; false when no such handler is registered.
    bool post(long from, long to, unsigned message, long param);
    // Closes the handler on the network thread: its sockets are removed, handleClose is called once,
    // and the framework's reference is dropped.
    void close(long id);

    // Watches `fd` for the events for handler `id`; with a time-out above zero, handleTimeout is
    // called when no event came within it (once, after which the watch ends).
    bool registerSocket(long id, int fd, unsigned events, Duration timeout = Duration(0));
    // Ends the watch of `fd`. Called from another thread, it returns only once no event handler
    // runs on `fd` any more, so that the caller may then close the descriptor.
    void removeSocket(int fd);

    // Timers polled by the network thread against Clock::current().
    void addTimer(std::shared_ptr<FrameworkTimer> timer);

    // Waits until everything queued before the call has run on the network thread (tests, shutdown).
    void flush();
    bool isNetworkThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    std::size_t handlerCount() const;

private:
    NetFramework();
    struct Watch {
        long owner;
        unsigned events;
        Duration deadline;
    };
    void run();
    void wake();
    void runQueued();
    void dispatchSocket(int fd, unsigned epollEvents);
    void checkTimeouts();

    mutable std::mutex m_mutex;
    std::condition_variable m_dispatchEnded;
    int m_dispatchingFd { -1 };
    std::map<long, std::shared_ptr<NetHandler>> m_handlers;
    std::map<int, Watch> m_watches;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::shared_ptr<FrameworkTimer>> m_timers;
    std::atomic<long> m_nextId { 1 };
    std::atomic<bool> m_stop { false };
    int m_epoll { -1 };
    int m_wakeFd { -1 };
    std::thread m_thread;
};

}
