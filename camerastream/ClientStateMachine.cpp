/*
 * Paces requests with two copies of the session state: the requested one moves on when a request
 * is queued, the confirmed one when replies arrive. A request waits in m_queue until the confirmed
 * state allows it, then stays in m_sent until its reply is matched.
 */
#include "camerastream/ClientStateMachine.h"

namespace vorlo {

bool ClientStateMachine::Queue::front(PendingRequest& out) const
{
    std::lock_guard lock(m_mutex);
    if (m_items.empty())
        return false;
    // Copied out, so the caller can use the request after the lock is released.
    out = m_items.front();
    return true;
}

void ClientStateMachine::Queue::append(PendingRequest request)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back(request);
}

void ClientStateMachine::Queue::removeFront()
{
    std::lock_guard lock(m_mutex);
    if (!m_items.empty())
        m_items.pop_front();
}

void ClientStateMachine::Queue::clear()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
}

std::size_t ClientStateMachine::Queue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

std::size_t ClientStateMachine::queuedCount() const { return m_queue.size(); }
std::size_t ClientStateMachine::sentCount() const { return m_sent.size(); }

RtspState ClientStateMachine::reset()
{
    std::lock_guard lock(m_resetLock);
    // Read before the resets below, which would wipe the answer the caller needs.
    RtspState before = m_requested.state();
    m_queue.clear();
    m_sent.clear();
    m_confirmed.reset();
    m_requested.reset();
    return before;
}

int ClientStateMachine::send(std::uint32_t cseq, int method)
{
    int result = -1;
    // Checked against the requested state, so a request may be queued while earlier ones still
    // await replies.
    if (m_requested.isAllowed(method)) {
        m_requested.update(method);
        m_queue.append({ cseq, method });
        result = 0;
    }
    flush();
    return result;
}

void ClientStateMachine::flush()
{
    std::lock_guard lock(m_sendLock);
    PendingRequest next;
    if (!m_queue.front(next) || !m_confirmed.isAllowed(next.method))
        return;
    // Recorded before sending, so that a reply arriving on another thread at once already finds
    // its request. One call sends at most one request.
    m_sent.append(next);
    if (auto owner = m_owner.lock())
        owner->SendRequest(next.cseq, next.method);
    m_queue.removeFront();
}

int ClientStateMachine::onReply(std::uint32_t cseq, int status, const std::string& text)
{
    PendingRequest front;
    for (;;) {
        // Relies on requests being sent in rising CSeq order. With 3, 4 and 5 sent, a reply to 4
        // drops 3, matches 4 and leaves 5 waiting.
        if (!m_sent.front(front) || front.cseq > cseq)
            return -1;
        m_sent.removeFront();
        if (front.cseq == cseq)
            break;
        // A request that never got its reply still moved the server's state.
        m_confirmed.update(front.method);
    }
    if (auto owner = m_owner.lock())
        owner->on_response(cseq, status, front.method, text);
    // Only a success moves the confirmed state, which may in turn allow the next queued request.
    if (status >= 1 && status <= 299) {
        m_confirmed.update(front.method);
        flush();
    }
    return 0;
}

}
