// CRtspState: the RTSP method state table. isAllowed tells whether a request may go out in the
// current state (a first SETUP marks itself), update moves the state by a completed request.
#pragma once

#include <mutex>

namespace vorlo {

enum RtspState : int { S_INIT = 0, S_DESCRIBED, S_READY, S_PLAYING, S_FINISH };

class CRtspState {
public:
    CRtspState() = default;
    CRtspState(const CRtspState&) = delete;
    CRtspState& operator=(const CRtspState&) = delete;
    virtual ~CRtspState() = default;

    void reset();
    bool isAllowed(int method);
    void update(int method);
    // isAllowed and, when allowed, update, under one hold of the lock.
    bool checkAndUpdate(int method);

    RtspState state() const;
    int setupMark() const;

private:
    bool allowedLocked(int method);
    void updateLocked(int method);

    mutable std::mutex m_mutex;
    RtspState m_state { S_INIT };
    int m_setupMark { 0 };
};

}
