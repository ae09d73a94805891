/*
 * Sends the address requests as POSTs: each public request method gathers its parameters in one
 * JSON object and hands it to the base class with a URL and a tag. Four keys naming the requester
 * are shared by all but the area request, and add, modify and delete put the whole address record
 * on top of them. The two queries use the same path and differ in their tag and one parameter.
 */
#include "core/requests/AddressManageService.h"

#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

Json addressRequester(const std::string& imei, const std::string& account, const Json& userId, const Json& userType)
{
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    return { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType } };
}

}

// The paths passed in have no leading slash, so the setting has to end with one. It is read again
// on each call.
std::string AddressManageService::url(const std::string& path) { return Settings::value(SettingKey::baseUrl) + path; }

Json AddressManageService::addressParameters(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const Address& address)
{
    Json parameters = addressRequester(imei, account, userId, userType);
    parameters["id"] = address.id;
    parameters["name"] = address.name;
    parameters["province"] = address.province;
    parameters["city"] = address.city;
    parameters["county"] = address.county;
    parameters["street"] = address.street;
    parameters["mobile"] = address.mobile;
    parameters["phone"] = address.phone;
    parameters["isDefault"] = address.isDefault;
    // Sent as the caller left it, 1 unless changed; deleteAddress does not alter it either.
    parameters["isDeleted"] = address.isDeleted;
    return parameters;
}

void AddressManageService::queryAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, int pageNo)
{
    Json parameters = addressRequester(imei, account, userId, userType);
    parameters["pageNo"] = pageNo;
    sendPostHttpByBody(url("app/scoreShop/addressCrud/query"), queryTag, parameters);
}

void AddressManageService::queryDefaultAddress(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, int isDefault)
{
    Json parameters = addressRequester(imei, account, userId, userType);
    // Takes the place of pageNo, so this query names no page.
    parameters["isDefault"] = isDefault;
    sendPostHttpByBody(url("app/scoreShop/addressCrud/query"), defaultTag, parameters);
}

Json AddressManageService::addAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Address& address)
{
    // Kept in a variable because the same object is both sent and returned; its "id" is whatever
    // the address held.
    Json parameters = addressParameters(imei, account, userId, userType, address);
    sendPostHttpByBody(url("app/scoreShop/addressCrud/add"), addTag, parameters);
    return parameters;
}

void AddressManageService::modifyAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Address& address)
{
    sendPostHttpByBody(url("app/scoreShop/addressCrud/modify"), modifyTag, addressParameters(imei, account, userId, userType, address));
}

void AddressManageService::deleteAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Address& address)
{
    sendPostHttpByBody(url("app/scoreShop/addressCrud/delete"), deleteTag, addressParameters(imei, account, userId, userType, address));
}

void AddressManageService::queryArea(const std::string& imei, const std::string& account, const std::string& queryType,
    const std::string& queryParam, const std::string& queryParam2, RequestTagValue tag)
{
    // Unlike the other requests, this one carries no userId or userType. The caller supplies the
    // tag, since provinces, cities and counties share one path.
    Json parameters = { { "imei", imei }, { "account", account }, { "queryType", queryType }, { "queryParam", queryParam },
        { "queryParam2", queryParam2 } };
    sendPostHttpByParam(url("app/scoreShop/queryAddressAreaInfo"), tag, parameters);
}

}
