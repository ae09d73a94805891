/*
 * Sends two requests for classes, one as a GET with its values in the query and one as a POST with
 * a JSON body. Both build their address from the configured base and carry a tag of their own, by
 * which the answers are told apart.
 */
#include "account/GetClassListService.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// A session value as a query's text: numbers as they print, texts as they are, null as nothing.
std::string text(const Json& value) { return json::isNull(value) ? std::string() : json::description(value); }

// The path is joined without a separator, so the base address must end in a slash.
std::string serverUrl(const std::string& path) { return Settings::value(SettingKey::baseUrl) + path; }

}

void GetClassListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId)
{
    // Query values must be text, hence the conversion: a userId of 12 becomes "12", and a null
    // schoolId becomes an empty value instead of the word null.
    std::string query = Url::queryString({ { "imei", imei }, { "userId", text(userId) }, { "userType", text(userType) },
        { "schoolId", text(schoolId) } });
    // The path already holds the question mark and a bare "class", so the pairs are joined on with
    // an ampersand.
    sendGetHttp(serverUrl("entrance.do?class&" + query), classListTag);
}

void GetClassListService::getClassByGradeGroup(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const Json& schoolId)
{
    // Here the session values stay JSON: a numeric id goes as a number and a null as null.
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType }, { "schoolId", schoolId } };
    sendPostHttpByBody(serverUrl("app/album/chooseAlbumRights"), gradeGroupTag, body);
}

}
