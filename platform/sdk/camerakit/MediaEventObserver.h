// IMediaEventObserver: receives the events of a MediaSession (exceptions, RTCP reports and byes,
// media data arriving on the transport), on the thread that raised them.
#pragma once

namespace vorlo {

struct IMediaEventObserver {
    // The kit's media event types.
    enum Event : int { Exception = 4, RtcpBye = 5, Report = 7, None = 9, DataArrived = 10 };

    virtual ~IMediaEventObserver() = default;
    virtual void on_media_event(int /*type*/, const void* /*data*/) { }
};

}
