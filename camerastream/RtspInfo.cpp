#include "camerastream/RtspInfo.h"

namespace vorlo {

void RtspInfo::resetForStart()
{
    userAgent.clear();
    url.clear();
    session.clear();
    setup.media.clear();
    setup.replies.clear();
    play.rtpInfo.clear();
    play.scale = false;
    play.speed = 1.0;
    play.range = RtspRange::npt(0, -1.0);
    play.replyRange = RtspRange {};
    options.cseq = describe.cseq = play.cseq = pause.cseq = teardown.cseq = 0;
    lastMethod = RTSP_REPLY;
    setupIndex = 0;
    nextCseq = 1;
}

}
