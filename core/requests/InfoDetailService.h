// InfoDetailService: the collect request of the information pages and photo browsers, and the
// requests for an article's and a photo's share page.
//
//     auto service = std::make_shared<InfoDetailService>(browser);
//     service->collect(imei, user->userId, user->userType, photoId, 1, tag);
#pragma once

#include "core/network/BaseService.h"

#include <cstdint>
#include <string>

namespace vorlo {

class InfoDetailService : public BaseService {
public:
    static constexpr RequestTagValue shareInfoTag = 4100;
    static constexpr RequestTagValue sharePhotoTag = 4129;

    using BaseService::BaseService;

    // The ledger's key of the collect of item `id` of kind `infoType`, the same from every screen
    // that collects it.
    static std::string collectKey(int infoType, const Json& id);
    // Posts "imei", "userId", "userType", "typeId" (the item) and "infoType" to "static/addCollContent".
    void collect(const std::string& imei, const Json& userId, const Json& userType, const Json& inforId, int inforType, RequestTagValue tag);
    // Asks "inforStatic/shareInfor" for the address of an article's share page: "imei", "inforId"
    // (a number), and the session's "userId" and "userType".
    void getShareUrl(const std::string& imei, std::int64_t inforId);
    // Asks "app/album/shareAlbum" for the address of a photo's share page; missing texts go as empty texts.
    void sharePhoto(const Json& photoId, const Json& type, const std::string& infoUrl, const std::string& videoLogoUrl, const std::string& time,
        const std::string& content);
};

}
