// NetHandler: a message handler of the camera kit's network framework. The framework gives it an id,
// delivers posted messages and socket events to it on its network thread, and calls handleClose once
// when it is closed, after which the framework drops its reference.
#pragma once

#include <atomic>
#include <memory>

namespace vorlo {

class NetHandler : public std::enable_shared_from_this<NetHandler> {
public:
    NetHandler() = default;
    NetHandler(const NetHandler&) = delete;
    NetHandler& operator=(const NetHandler&) = delete;
    virtual ~NetHandler() = default;

    // 0 until the handler is added to the framework (NetFramework::add).
    long id() const { return m_id.load(); }

    virtual void handleMessage(long /*fromId*/, unsigned /*message*/, long /*param*/) { }
    virtual void handleInput(int /*fd*/) { }
    virtual void handleOutput(int /*fd*/) { }
    // The socket registered with a time-out saw no event within it.
    virtual void handleTimeout(int /*fd*/) { }
    virtual void handleException(int /*fd*/) { }
    // Called once, on the network thread, when the framework closes the handler.
    virtual void handleClose() { }

private:
    friend class NetFramework;
    std::atomic<long> m_id { 0 };
};

}
