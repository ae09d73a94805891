// MyServiceService: the requests of the custom services. The package detail of a product (its
// packages, the purchase window, the gallery and the description) and the index of the products the
// school enables send their form both in the query and in the body, with the tags 4024 and 4032.
//
//     auto service = std::make_shared<MyServiceService>(screen);
//     service->getVideoCombo(imei, user->account, user->userType, user->userId, user->schoolId, 1);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class MyServiceService : public BaseService {
public:
    static constexpr RequestTagValue packageDetailTag = 4024;
    static constexpr const char* packageDetailPath = "app/customServer/packageDetail";
    static constexpr RequestTagValue productIndexTag = 4032;
    static constexpr const char* productIndexPath = "app/customServer/index";

    using BaseService::BaseService;

    void getVideoCombo(const std::string& imei, const std::string& account, const Json& userType, const Json& userId, const Json& schoolId,
        const Json& productId);
    // The products enabled for the school; "account" from the session record.
    void getProductList(const std::string& imei, const Json& userType, const Json& userId, const Json& schoolId);
};

}
