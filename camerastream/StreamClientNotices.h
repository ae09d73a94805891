// The stream client's session notices, their error values and the state codes the C interface
// reports.
#pragma once

namespace vorlo {

enum StreamClientNotice : unsigned {
    MSG_RTSP_ERROR = 4096,
    MSG_RTSP_DESCRIBED = 4097,
    MSG_RTSP_PAUSED = 4098,
    MSG_RTSP_PLAYING = 4099,
    MSG_RTSP_FILE_OVER = 4100,
    MSG_RTSP_AUTH_FAILED = 4101,
    MSG_RTSP_USRMSG = 4102,
};

enum StreamClientError : long {
    RTSP_ERR_MESSAGE = 0x110A0001,
    RTSP_ERR_SOCKET = 0x110A0002,
    RTSP_ERR_SESSION = 0x110A0003,
    RTSP_ERR_TIMEOUT = 0x110A0004,
    RTSP_ERR_REDIRECT = 0x1009012E,
    RTSP_ERR_STATUS_400 = 0x10090190,
    RTSP_ERR_STATUS_403 = 0x10090193,
    RTSP_ERR_STATUS_500 = 0x100901F4,
    RTSP_ERR_STATUS_503 = 0x100901F7,
};

}
