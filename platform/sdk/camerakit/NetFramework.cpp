/*
 * Runs one thread that waits in epoll, then dispatches the ready sockets, empties the task queue
 * and checks socket deadlines and timers. Other threads change the handler, watch and timer tables
 * under m_mutex, and queue posts and closes as closures, writing to an eventfd to end the wait
 * early. Handlers are called with the mutex released and through a shared reference, so they can
 * call back into the framework and stay alive during the call.
 */
#include "platform/sdk/camerakit/NetFramework.h"

#include "platform/sdk/camerakit/FrameworkTimer.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vorlo {

namespace {
// The network thread looks at its timers and socket time-outs at least this often.
constexpr int kPollMilliseconds = 20;
}

NetFramework& NetFramework::instance()
{
    static NetFramework framework;
    return framework;
}

NetFramework::NetFramework()
{
    // The clock the network thread reads must outlive the framework (statics end in reverse order).
    Clock::current();
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.fd = m_wakeFd;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeFd, &event);
    // Started last, since run() uses both descriptors at once.
    m_thread = std::thread([this] { run(); });
}

NetFramework::~NetFramework()
{
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_epoll);
    ::close(m_wakeFd);
}

long NetFramework::add(std::shared_ptr<NetHandler> handler)
{
    if (!handler)
        return 0;
    long id = handler->id();
    if (id == 0) {
        id = m_nextId++;
        handler->m_id = id;
    }
    std::lock_guard lock(m_mutex);
    m_handlers[id] = std::move(handler);
    return id;
}

std::shared_ptr<NetHandler> NetFramework::find(long id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_handlers.find(id);
    return it == m_handlers.end() ? nullptr : it->second;
}

std::size_t NetFramework::handlerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.size();
}

bool NetFramework::post(long from, long to, unsigned message, long param)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_handlers.count(to))
            return false;
        // The handler is looked up again when the task runs, because a close queued earlier may
        // have removed it by then; the message is then dropped although post() returned true.
        m_queue.push_back([this, from, to, message, param] {
            if (auto handler = find(to))
                handler->handleMessage(from, message, param);
        });
    }
    wake();
    return true;
}

void NetFramework::close(long id)
{
    {
        std::lock_guard lock(m_mutex);
        // Queuing the close lets messages posted before it reach the handler first. A second close
        // of the same id finds no entry, so handleClose is not repeated.
        m_queue.push_back([this, id] {
            std::shared_ptr<NetHandler> handler;
            {
                std::lock_guard lock(m_mutex);
                auto it = m_handlers.find(id);
                if (it == m_handlers.end())
                    return;
                // The reference is moved out so that the handler outlives its table entry and
                // handleClose runs after the lock is released.
                handler = std::move(it->second);
                m_handlers.erase(it);
                for (auto w = m_watches.begin(); w != m_watches.end();) {
                    if (w->second.owner == id) {
                        epoll_ctl(m_epoll, EPOLL_CTL_DEL, w->first, nullptr);
                        w = m_watches.erase(w);
                    } else {
                        ++w;
                    }
                }
            }
            handler->handleClose();
        });
    }
    wake();
}

bool NetFramework::registerSocket(long id, int fd, unsigned events, Duration timeout)
{
    std::lock_guard lock(m_mutex);
    if (!m_handlers.count(id) || fd < 0)
        return false;
    epoll_event event {};
    event.events = ((events & Read) ? EPOLLIN : 0u) | ((events & Write) ? EPOLLOUT : 0u) | EPOLLRDHUP;
    event.data.fd = fd;
    // epoll refuses to add a descriptor it already has and to modify one it lacks, so m_watches
    // has to mirror the epoll set.
    bool known = m_watches.count(fd) != 0;
    if (epoll_ctl(m_epoll, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    // A deadline of -1 means none. With the clock at 5 s and a time-out of 2 s, the deadline is 7
    // s.
    Duration deadline = timeout.count() > 0 ? Clock::currentShared()->now() + timeout : Duration(-1);
    m_watches[fd] = Watch { id, events, deadline };
    return true;
}

void NetFramework::removeSocket(int fd)
{
    std::unique_lock lock(m_mutex);
    if (m_watches.erase(fd))
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    // On the network thread this wait would never end: a handler removing its own socket would
    // wait for the dispatch it is running in.
    if (!isNetworkThread())
        m_dispatchEnded.wait(lock, [&] { return m_dispatchingFd != fd; });
}

void NetFramework::addTimer(std::shared_ptr<FrameworkTimer> timer)
{
    std::lock_guard lock(m_mutex);
    m_timers.push_back(std::move(timer));
}

void NetFramework::flush()
{
    // The network thread would wait for a task that only it can run, so here it returns without
    // draining the queue.
    if (isNetworkThread())
        return;
    std::mutex doneMutex;
    std::condition_variable doneCondition;
    bool done = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back([&] {
            // Holding doneMutex through the notification keeps the waiter from returning and
            // destroying the condition variable while it is still in use.
            std::lock_guard doneLock(doneMutex);
            done = true;
            doneCondition.notify_all();
        });
    }
    wake();
    std::unique_lock doneLock(doneMutex);
    doneCondition.wait(doneLock, [&] { return done; });
}

void NetFramework::wake()
{
    std::uint64_t one = 1;
    // The result can be ignored: a write refused because the counter is full still leaves the
    // descriptor readable, which wakes the thread.
    [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
}

void NetFramework::runQueued()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Run without the lock, since tasks take m_mutex themselves. Whatever a task queues is run
        // in this same call.
        task();
    }
}

void NetFramework::dispatchSocket(int fd, unsigned epollEvents)
{
    std::shared_ptr<NetHandler> handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_watches.find(fd);
        // A handler called earlier in the same batch of events may have removed this watch.
        if (it == m_watches.end())
            return;
        // The first event ends the time-out but not the watch; a handler that wants another
        // time-out registers the socket again.
        it->second.deadline = Duration(-1);
        auto h = m_handlers.find(it->second.owner);
        if (h != m_handlers.end())
            handler = h->second;
        // Set under the same lock as the lookup, so removeSocket() either erases the watch before
        // it is found here or sees the descriptor as busy and waits.
        if (handler)
            m_dispatchingFd = fd;
    }
    if (!handler)
        return;
    // One call per event, input first: EPOLLIN with EPOLLHUP reaches handleInput alone, so
    // remaining data can be read. The watch is level-triggered, so a state that persists is
    // reported again in the next round.
    if (epollEvents & EPOLLIN)
        handler->handleInput(fd);
    else if (epollEvents & EPOLLOUT)
        handler->handleOutput(fd);
    else if (epollEvents & (EPOLLERR | EPOLLHUP | EPOLLRDHUP))
        handler->handleException(fd);
    {
        std::lock_guard lock(m_mutex);
        m_dispatchingFd = -1;
    }
    m_dispatchEnded.notify_all();
}

void NetFramework::checkTimeouts()
{
    std::vector<std::pair<std::shared_ptr<NetHandler>, int>> expired;
    std::vector<std::shared_ptr<FrameworkTimer>> timers;
    {
        std::lock_guard lock(m_mutex);
        Duration now = Clock::currentShared()->now();
        for (auto it = m_watches.begin(); it != m_watches.end();) {
            if (it->second.deadline.count() >= 0 && now >= it->second.deadline) {
                auto h = m_handlers.find(it->second.owner);
                if (h != m_handlers.end())
                    expired.emplace_back(h->second, it->first);
                // The watch is gone before handleTimeout runs, so the handler can register the
                // same descriptor anew.
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
                it = m_watches.erase(it);
            } else {
                ++it;
            }
        }
        // Polling a copy lets a timer's tick call addTimer() without a deadlock or a changed
        // vector under the loop.
        timers = m_timers;
    }
    for (auto& [handler, fd] : expired)
        handler->handleTimeout(fd);
    for (auto& timer : timers)
        timer->poll();
}

void NetFramework::run()
{
    epoll_event events[32];
    while (!m_stop) {
        // On failure, such as an interrupting signal, count is -1: the event loop is skipped, but
        // queue and time-outs are still served.
        int count = epoll_wait(m_epoll, events, 32, kPollMilliseconds);
        for (int i = 0; i < count; ++i) {
            if (events[i].data.fd == m_wakeFd) {
                std::uint64_t value;
                // Reading resets the counter; otherwise epoll_wait would return at once in every
                // round.
                [[maybe_unused]] auto n = read(m_wakeFd, &value, sizeof value);
                continue;
            }
            dispatchSocket(events[i].data.fd, events[i].events);
        }
        runQueued();
        checkTimeouts();
    }
}

}
