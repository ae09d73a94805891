// ChangePushStatusService: switches the push messages of one feature on (status 0) or off (1) at the
// server (3116). Query values are percent-encoded.
//
//     auto service = std::make_shared<ChangePushStatusService>(screen);
//     service->getService(MD5::md5(DeviceIdTool::UDID16()), 1, user->userId, user->userType, 1);   // notices off
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ChangePushStatusService : public BaseService {
public:
    static constexpr RequestTagValue changePushTag = 3116;

    using BaseService::BaseService;

    // GET "member.do?push&imei=…&userId=…&userType=…&status=…&pushType=…".
    void getService(const std::string& imei, int status, const Json& userId, const Json& userType, int pushType);
};

}
