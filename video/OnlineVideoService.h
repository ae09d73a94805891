// OnlineVideoService: the camera requests: the cameras the user may watch (3029), a camera's RTSP
// address (3030) and the camera heartbeat that says whether the opening time is over (4039). Every
// query value is percent-encoded once.
//
//     auto service = std::make_shared<OnlineVideoService>(screen);
//     service->getCameraList(imei, user->userType, user->userId, user->schoolId, user->classId);
#pragma once

#include "core/network/BaseService.h"

#include <cstdint>
#include <string>

namespace vorlo {

class OnlineVideoService : public BaseService {
public:
    static constexpr RequestTagValue cameraListTag = 3029;
    // Its answer is kept as the server sent it (RequestTag::keepsRawAnswer).
    static constexpr RequestTagValue videoUrlTag = RequestTag::cameraAddress;
    static constexpr RequestTagValue heartBeatTag = 4039;

    using BaseService::BaseService;

    void getCameraList(const std::string& imei, const Json& userType, const Json& userId, const Json& schoolId, const Json& classId);
    // The class id is taken and not sent.
    void getVideoUrl(const std::string& imei, const std::string& account, const Json& userType, const Json& userId,
        const Json& schoolId, const Json& classId, const std::string& deviceNo, std::int32_t channelNo);
    void sendHeartBeat(const std::string& imei, const std::string& account, const Json& userType, const Json& userId,
        const Json& cameraId);
};

}
