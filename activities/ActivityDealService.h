// ActivityDealService: praise (4135) and collect (4136) of a work, and the share page of a work
// from its detail (tag "4208" followed by the caller's tag, read back as one number).
//
//     auto service = std::make_shared<ActivityDealService>(screen);
//     service->praise(work["activityProductId"], work["activityUserId"], work["activityUserType"]);
#pragma once

#include "core/network/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class ActivityDealService : public BaseService {
public:
    static constexpr RequestTagValue praiseTag = 4135;
    static constexpr RequestTagValue collectTag = 4136;
    static constexpr RequestTagValue sharePrefix = 4208;
    // An activity work among the zone's content types.
    static constexpr int collectInfoType = 5;
    using BaseService::BaseService;

    // The ledger's keys of a work's praise and collect, whichever screen sends them.
    static std::string praiseKey(const Json& productId);
    static std::string collectKey(const Json& productId);

    void praise(const Json& productId, const Json& toUserId, const Json& toUserType);
    void collect(const Json& productId);

    struct Share {
        Json productId;
        Json type;
        std::optional<std::string> imgLogoUrl;
        std::optional<std::string> nickname;
        std::optional<std::string> name;
        std::optional<std::string> productUrl;
        std::optional<std::string> videoLogoUrl;
        std::string time;
        std::optional<std::string> productDes;
    };
    // The optional texts go only when given; "time" always.
    void shareProduct(const Share& share, int tag);

    // "4208" followed by `tag` as one number; 4208 alone when that number would not fit a tag.
    static RequestTagValue shareTag(int tag);
    static bool isShareTag(RequestTagValue tag);
};

}
