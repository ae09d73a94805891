#include "camerastream/StreamClient.h"

#include "camerastream/CRtspClientWrapper.h"
#include "camerastream/RtspText.h"
#include "platform/sdk/camerakit/KitLog.h"

#include <cstring>
#include <memory>

using namespace vorlo;

// What the caller holds from New to Free.
struct StreamClientHandleRecord {
    std::shared_ptr<CRtspClientWrapper> wrapper;
    StreamClientParam param {};
    StreamClientStartParam start {};
};

namespace {

constexpr const char* kStreamClientModule = "Src/Rtsp/Client/StreamClientWrapper";

std::shared_ptr<CRtspClientWrapper> wrapperOf(StreamClientHandle handle)
{
    if (!handle) {
        KIT_LOG(KitLogLevel::Err, kStreamClientModule, "handler is null!\n");
        return nullptr;
    }
    return handle->wrapper;
}

}

extern "C" {

StreamClientHandle StreamClient_New(const StreamClientParam* param, void* user)
{
    if (!param) {
        KIT_LOG(KitLogLevel::Err, kStreamClientModule, "param is null!\n");
        return nullptr;
    }
    auto* handle = new StreamClientHandleRecord();
    handle->param = *param;
    handle->wrapper = CRtspClientWrapper::create(*param, user);
    return handle;
}

int StreamClient_Start(StreamClientHandle handle, const StreamClientStartParam* param)
{
    auto wrapper = wrapperOf(handle);
    if (!wrapper || !param)
        return -1;
    handle->start = *param;
    handle->start.url[sizeof handle->start.url - 1] = 0;
    if (wrapper->start(handle->start) != 0) {
        KIT_LOG(KitLogLevel::Err, kStreamClientModule, "start client failed! url: %s\n", urlWithoutCredentials(handle->start.url).c_str());
        return -1;
    }
    return 0;
}

int StreamClient_Play(StreamClientHandle handle, const StreamClientPlayParam* param)
{
    auto wrapper = wrapperOf(handle);
    return wrapper && param ? wrapper->play(*param) : -1;
}

int StreamClient_SetUserAgent(StreamClientHandle handle, const char* text)
{
    auto wrapper = wrapperOf(handle);
    return wrapper ? wrapper->setUserAgent(text) : -1;
}

int StreamClient_SetEncryptOption(StreamClientHandle handle, const void* data, std::int32_t size)
{
    auto wrapper = wrapperOf(handle);
    return wrapper ? wrapper->setEncryptOption(data, size) : -1;
}

void StreamClient_SendTalkData(StreamClientHandle handle, const void* data, std::int32_t length)
{
    if (auto wrapper = wrapperOf(handle))
        wrapper->sendTalkData(data, length);
}

void StreamClient_Pause(StreamClientHandle handle)
{
    if (auto wrapper = wrapperOf(handle))
        wrapper->pause();
}

int StreamClient_Stop(StreamClientHandle handle)
{
    if (!handle) {
        KIT_LOG(KitLogLevel::Err, kStreamClientModule, "handler is null!\n");
        return -1;
    }
    auto wrapper = std::move(handle->wrapper);
    handle->wrapper.reset();
    if (wrapper)
        wrapper->close();
    return 0;
}

void StreamClient_Free(StreamClientHandle handle)
{
    if (!handle) {
        KIT_LOG(KitLogLevel::Err, kStreamClientModule, "handler is null!\n");
        return;
    }
    delete handle;
}

int StreamClient_Cleanup() { return 0; }

int StreamClient_GetMediaCount(StreamClientHandle handle)
{
    auto wrapper = wrapperOf(handle);
    return wrapper ? wrapper->getMediaCount() : -1;
}

int StreamClient_GetMediaInfo(StreamClientHandle handle, std::int32_t index, StreamClientMediaInfo* out)
{
    auto wrapper = wrapperOf(handle);
    return wrapper ? wrapper->getMediaInfo(index, out) : -1;
}

int StreamClient_SetupMedia(StreamClientHandle handle, std::int32_t index)
{
    auto wrapper = wrapperOf(handle);
    return wrapper ? wrapper->setupMedia(index) : -1;
}

}
