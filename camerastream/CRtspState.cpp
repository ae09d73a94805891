/*
 * Tracks one RTSP session and decides which methods fit its state. SETUP leads to S_READY, PLAY
 * and PAUSE move between S_READY and S_PLAYING, and TEARDOWN ends in S_FINISH, which only reset
 * leaves. The public methods take the mutex and the Locked ones expect it held, because std::mutex
 * cannot be taken twice by one thread.
 */
#include "camerastream/CRtspState.h"

#include "camerastream/RtspTypes.h"

namespace vorlo {

void CRtspState::reset()
{
    std::lock_guard lock(m_mutex);
    m_state = S_INIT;
    m_setupMark = 0;
}

RtspState CRtspState::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

int CRtspState::setupMark() const
{
    std::lock_guard lock(m_mutex);
    return m_setupMark;
}

bool CRtspState::allowedLocked(int method)
{
    if (method < 0 || method >= RTSP_REPLY || m_state == S_FINISH)
        return false;
    switch (method) {
    case RTSP_DESCRIBE:
        return m_state == S_INIT || m_state == S_DESCRIBED;
    case RTSP_SETUP:
        if (m_state == S_READY || m_state == S_PLAYING)
            return true;
        // The mark is 0 before the first SETUP, 1 while it is outstanding and 2 once updateLocked
        // has recorded it. A second SETUP in between is refused, so merely asking changes the
        // object.
        if (m_setupMark == 0) {
            m_setupMark = 1;
            return true;
        }
        return m_setupMark == 2;
    case RTSP_PLAY:
        return m_state == S_READY || m_state == S_PLAYING;
    case RTSP_PAUSE:
        return m_state == S_PLAYING;
    default:
        return true;
    }
}

// Pairs not listed leave the state alone: PLAY while playing stays in S_PLAYING.
void CRtspState::updateLocked(int method)
{
    if (method == RTSP_TEARDOWN) {
        m_state = S_FINISH;
    } else if (m_state == S_INIT && method == RTSP_DESCRIBE) {
        m_state = S_DESCRIBED;
    } else if ((m_state == S_INIT || m_state == S_DESCRIBED) && method == RTSP_SETUP) {
        m_state = S_READY;
        m_setupMark = 2;
    } else if (m_state == S_READY && method == RTSP_PLAY) {
        m_state = S_PLAYING;
    } else if (m_state == S_PLAYING && method == RTSP_PAUSE) {
        m_state = S_READY;
    }
}

bool CRtspState::isAllowed(int method)
{
    std::lock_guard lock(m_mutex);
    return allowedLocked(method);
}

void CRtspState::update(int method)
{
    std::lock_guard lock(m_mutex);
    updateLocked(method);
}

bool CRtspState::checkAndUpdate(int method)
{
    std::lock_guard lock(m_mutex);
    if (!allowedLocked(method))
        return false;
    updateLocked(method);
    return true;
}

}
