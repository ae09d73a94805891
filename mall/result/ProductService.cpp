/*
 * Sends the rules request to the configured base URL, which must end in a slash because the path
 * is appended without one.
 */
#include "mall/result/ProductService.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void ProductService::exchangeRule(const std::string& imei, const std::string& account)
{
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + "app/scoreShop/scoreRule", kExchangeRuleTag,
        Json { { "imei", imei }, { "account", account } });
}

}
