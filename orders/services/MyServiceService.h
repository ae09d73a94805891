// MyServiceService: the requests of the custom services. The package detail of a product (its
// packages, the purchase window, the gallery and the description) sends its form both in the query
// and in the body, with tag 4024.
//
//     auto service = std::make_shared<MyServiceService>(screen);
//     service->getVideoCombo(imei, user->account, user->userType, user->userId, user->schoolId, 1);
#pragma once

#include "core/BaseService.h"

#include <string>

namespace vorlo {

class MyServiceService : public BaseService {
public:
    static constexpr RequestTagValue packageDetailTag = 4024;
    static constexpr const char* packageDetailPath = "app/customServer/packageDetail";

    using BaseService::BaseService;

    void getVideoCombo(const std::string& imei, const std::string& account, const Json& userType, const Json& userId, const Json& schoolId,
        const Json& productId);
};

}
