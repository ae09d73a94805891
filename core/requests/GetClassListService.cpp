/*
 * Asks for class lists in two ways: a GET whose values are flattened to query text, and a JSON
 * post whose ids keep their JSON type. Both addresses are built on the base URL read at the time
 * of the call.
 */
#include "core/requests/GetClassListService.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

std::string classListUrl(const std::string& path) { return Settings::value(SettingKey::baseUrl) + path; }

}

void GetClassListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId)
{
    std::string query = Url::queryString({ { "imei", imei }, { "userId", json::text(userId) },
        { "userType", json::text(userType) }, { "schoolId", json::text(schoolId) } });
    // The path already opens the query with "?class", so the encoded items are joined with "&".
    sendGetHttp(classListUrl("entrance.do?class&" + query), classListTag);
}

void GetClassListService::getClassByGradeGroup(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const Json& schoolId)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType }, { "schoolId", schoolId } };
    sendPostHttpByBody(classListUrl("app/album/chooseAlbumRights"), gradeGroupTag, body);
}

}
