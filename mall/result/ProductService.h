// ProductService: the score-exchange rules request ("app/scoreShop/scoreRule", form, tag 4017); the
// envelope's "resultInfo" is the rules text.
//
//     auto service = std::make_shared<ProductService>(page);
//     service->exchangeRule(MD5::md5(DeviceIdTool::UDID16()), user->account);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ProductService : public BaseService {
public:
    static constexpr RequestTagValue kExchangeRuleTag = 4017;
    using BaseService::BaseService;

    void exchangeRule(const std::string& imei, const std::string& account);
};

}
