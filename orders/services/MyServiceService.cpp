/*
 * Packs the caller's session and product values into a flat JSON object and posts it to the base
 * URL plus a fixed path. Nothing is returned here: the answer reaches the delegate with the same
 * tag, which is how a screen tells the requests apart.
 */
#include "orders/services/MyServiceService.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void MyServiceService::getVideoCombo(const std::string& imei, const std::string& account, const Json& userType, const Json& userId,
    const Json& schoolId, const Json& productId)
{
    const Json parameters = { { "imei", imei }, { "account", account }, { "userType", userType }, { "userId", userId },
        { "schoolId", schoolId }, { "productId", productId } };
    // The base URL is read at send time, so a changed setting applies from the next request.
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + packageDetailPath, packageDetailTag, parameters);
}

void MyServiceService::getProductList(const std::string& imei, const Json& userType, const Json& userId, const Json& schoolId)
{
    const Json parameters = { { "imei", imei }, { "account", UserInfo::sharedUserInfo()->account }, { "userType", userType },
        { "userId", userId }, { "schoolId", schoolId } };
    sendPostHttpByParam(Settings::value(SettingKey::baseUrl) + productIndexPath, productIndexTag, parameters);
}

}
