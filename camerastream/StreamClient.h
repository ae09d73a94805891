// StreamClient: the C interface of the camera stream client, through which the camera kit's
// stream reader and talk-back client open an RTSP camera and receive its DHAV frames and states.
//
//     StreamClientParam param { onFrame, onState, 0 };
//     StreamClientHandle h = StreamClient_New(&param, reader);
//     StreamClient_Start(h, &start);          // state 2 follows: set up and play
//     ...
//     StreamClient_Stop(h);
//     StreamClient_Free(h);
#pragma once

#include <cstdint>

extern "C" {

typedef int (*StreamClientDataCallback)(const void* data, std::uint32_t length, void* user);
typedef int (*StreamClientStateCallback)(std::int32_t state, void* user);

struct StreamClientParam {
    StreamClientDataCallback dataCallback;
    StreamClientStateCallback stateCallback;
    std::int32_t mode;
};

struct StreamClientPlayParam {
    std::uint8_t useScale;
    float start;
    float end;
    float speed;
};

struct StreamClientStartParam {
    char url[256];
    std::int32_t transport;
    std::int32_t sockHandle;
    StreamClientPlayParam playParam;
};

struct StreamClientEncryptOption {
    std::int32_t encryptLevel;
    std::int32_t dhEncryptAlg;
    std::int32_t keyExchangeType;
    char psk[1024];
    std::int32_t pskLen;
    std::uint8_t dataUnvarnished;
};

struct StreamClientMediaInfo {
    std::int32_t mediaType;
    std::int32_t direction;
};

typedef struct StreamClientHandleRecord* StreamClientHandle;

StreamClientHandle StreamClient_New(const StreamClientParam* param, void* user);
int StreamClient_Start(StreamClientHandle handle, const StreamClientStartParam* param);
int StreamClient_Play(StreamClientHandle handle, const StreamClientPlayParam* param);
int StreamClient_SetUserAgent(StreamClientHandle handle, const char* text);
int StreamClient_SetEncryptOption(StreamClientHandle handle, const void* data, std::int32_t size);
void StreamClient_SendTalkData(StreamClientHandle handle, const void* data, std::int32_t length);
void StreamClient_Pause(StreamClientHandle handle);
int StreamClient_Stop(StreamClientHandle handle);
void StreamClient_Free(StreamClientHandle handle);
int StreamClient_Cleanup();
int StreamClient_GetMediaCount(StreamClientHandle handle);
int StreamClient_GetMediaInfo(StreamClientHandle handle, std::int32_t index, StreamClientMediaInfo* out);
int StreamClient_SetupMedia(StreamClientHandle handle, std::int32_t index);
}

static_assert(sizeof(StreamClientParam) == 24);
static_assert(sizeof(StreamClientPlayParam) == 16);
static_assert(sizeof(StreamClientStartParam) == 280);
static_assert(sizeof(StreamClientEncryptOption) == 1044);
static_assert(sizeof(StreamClientMediaInfo) == 8);
