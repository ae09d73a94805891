// HeartBeatService: asks the server whether the signed-in account is still the single login of
// this device. The answer's "resultInfo" 0 (with "result" 0) means that another phone signed in.
//
//     auto heartbeat = std::make_shared<HeartBeatService>(screen);
//     heartbeat->sendHeartBeat(MD5::md5(DeviceIdTool::UDID16()), UserInfo::sharedUserInfo()->account);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class HeartBeatService : public BaseService {
public:
    static constexpr const char* path = "webCommonOper/getCurrentUniqueLoginInfo";

    using BaseService::BaseService;

    // GET with tag 3043; both values are percent-encoded into the query.
    void sendHeartBeat(const std::string& imei, const std::string& account);
    // Whether an answer says that the account has signed in on another device.
    static bool isDuplicateLogin(const Json& answer);
};

}
