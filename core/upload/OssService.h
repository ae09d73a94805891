// OssService: the delegate-style service that asks the server to sign object-storage upload URLs
// ("member.do?ossUrl", tag 3039), and the PUT sender that VLOssTool uses for each file.
//
//     auto service = std::make_shared<OssService>(screen);
//     service->getOssUrl(imei, user->userId, user->userType, { { { "name", n }, { "contentType", "image/jpg" } } });
//     // later: screen->dataComplete(envelope, 3039); envelope["resultInfo"][n] is the signed URL
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class OssService : public BaseService {
public:
    static constexpr const char* signAction = "member.do?ossUrl";
    static constexpr RequestTagValue signTag = RequestTag::ossSignVideo;
    static constexpr RequestTagValue putTag = RequestTag::ossPutPicture;

    using BaseService::BaseService;

    // Posts exactly "imei", "userId", "userType" and "keys" (a list of name/contentType entries).
    void getOssUrl(const std::string& imei, const Json& userId, const Json& userType, const Json& pathArr);

    // The signing address on the server's base URL.
    static std::string signUrl();
};

}
