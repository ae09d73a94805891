// ZoneService: the zone's list (4112, "app/space/querySpaceContent") and its new posts (4400,
// "app/space/saveSpaceContent"); ZoneDealService: praise (4113) and delete (4114) of a post.
//
//     auto service = std::make_shared<ZoneService>(screen);
//     service->searchContent(ActivityRequest::deviceDigest(), user->account, user->userId, user->userType, 1, -1);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ZoneService : public BaseService {
public:
    static constexpr RequestTagValue searchTag = 4112;
    static constexpr RequestTagValue saveTag = 4400;
    using BaseService::BaseService;

    // Exactly "imei", "account", "userId", "userType", "currentPage", "queryType".
    void searchContent(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        long long currentPage, long long queryType);
    // Exactly "imei", "account", "userId", "userType", "spaceType", "videoLogoUrl", "infoUrl", "content".
    void saveSpaceContent(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        int spaceType, const std::string& videoLogoUrl, const std::string& infoUrl, const std::string& content);
};

class ZoneDealService : public BaseService {
public:
    static constexpr RequestTagValue praiseTag = 4113;
    static constexpr RequestTagValue deleteTag = 4114;
    using BaseService::BaseService;

    // The ledger's keys of a post's praise and delete, whichever zone screen sends them.
    static std::string praiseKey(const Json& spaceId);
    static std::string deleteKey(const Json& spaceId);

    void praiseContent(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Json& spaceId);
    // Adds "userId" and "userType" of the session record.
    void deleteContent(const std::string& imei, const std::string& account, const Json& spaceId);
};

}
