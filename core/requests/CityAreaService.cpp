/*
 * Turns the two place queries into JSON posts under the configured base URL, with a tag of its own
 * for each list.
 */
#include "core/requests/CityAreaService.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void CityAreaService::getCityList(const std::string& imei)
{
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "app/openRegister/queryCity", cityListTag, Json { { "imei", imei } });
}

void CityAreaService::getAreaList(const std::string& imei, const std::string& account, const Json& cityId)
{
    // The city id goes out with the JSON type it came with, number or text.
    Json body = { { "imei", imei }, { "cityId", cityId }, { "account", account } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "app/openRegister/queryCountyByCity", areaListTag, body);
}

}
