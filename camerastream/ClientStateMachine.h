// ClientStateMachine: queues a client session's requests with their CSeq, sends each only when the
// state confirmed by replies allows it, and matches replies to requests by CSeq.
//
//     machine.setOwner(session);            // SendRequest and on_response of the session
//     machine.send(cseq, RTSP_SETUP);       // -1 when the requested state refuses it
//     machine.onReply(cseq, status, text);  // -1 when no sent request matches
#pragma once

#include "camerastream/CRtspState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace vorlo {

struct ClientStateMachineOwner {
    virtual ~ClientStateMachineOwner() = default;
    virtual void SendRequest(std::uint32_t cseq, int method) = 0;
    virtual void on_response(std::uint32_t cseq, int status, int method, const std::string& text) = 0;
};

struct PendingRequest {
    std::uint32_t cseq { 0 };
    int method { 0 };
};

class ClientStateMachine {
public:
    ClientStateMachine() = default;
    ClientStateMachine(const ClientStateMachine&) = delete;
    ClientStateMachine& operator=(const ClientStateMachine&) = delete;

    void setOwner(std::weak_ptr<ClientStateMachineOwner> owner) { m_owner = std::move(owner); }

    // Returns the requested state before the reset (S_FINISH: a TEARDOWN was asked for).
    RtspState reset();
    int send(std::uint32_t cseq, int method);
    void flush();
    int onReply(std::uint32_t cseq, int status, const std::string& text);

    RtspState confirmedState() const { return m_confirmed.state(); }
    RtspState requestedState() const { return m_requested.state(); }
    std::size_t queuedCount() const;
    std::size_t sentCount() const;

private:
    class Queue {
    public:
        bool front(PendingRequest& out) const;
        void append(PendingRequest request);
        void removeFront();
        void clear();
        std::size_t size() const;

    private:
        mutable std::mutex m_mutex;
        std::deque<PendingRequest> m_items;
    };

    std::weak_ptr<ClientStateMachineOwner> m_owner;
    std::recursive_mutex m_sendLock;
    Queue m_queue;
    Queue m_sent;
    CRtspState m_confirmed;
    CRtspState m_requested;
    std::mutex m_resetLock;
};

}
