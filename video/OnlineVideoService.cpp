/*
 * Builds one GET address per request and sends it under that request's tag; the answer goes to the
 * delegate given at construction, which tells the requests apart by the tag. Ids come in as Json
 * and become text just before they enter the query. Nothing is remembered between calls, so no
 * request depends on an earlier one.
 */
#include "video/OnlineVideoService.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

#include <initializer_list>
#include <utility>

namespace vorlo {

namespace {

using QueryItem = std::pair<const char*, std::string>;

// A null id gives an empty text, so its key is still sent, as in "schoolId=".
std::string textOf(const Json& value) { return json::isNull(value) ? std::string() : json::description(value); }

// The base address, the path with its action, then "&key=value" for each item, values encoded once.
std::string actionUrl(const std::string& pathAndAction, std::initializer_list<QueryItem> items)
{
    std::string url = Settings::value(SettingKey::baseUrl) + pathAndAction;
    // "camera.do?list" has already opened its query, so the first item follows with '&';
    // "camera/heartBeat" has not, and becomes "camera/heartBeat?imei=...&account=...".
    char separator = pathAndAction.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : items) {
        url += separator;
        url += key;
        url += '=';
        // Encoding keeps a '&' or '=' inside a value from splitting the query; the keys are
        // literals and go in as they are.
        url += percentEncode(value);
        separator = '&';
    }
    return url;
}

}

void OnlineVideoService::getCameraList(const std::string& imei, const Json& userType, const Json& userId, const Json& schoolId,
    const Json& classId)
{
    sendGetHttp(actionUrl("camera.do?list",
                    { { "imei", imei }, { "userId", textOf(userId) }, { "userType", textOf(userType) },
                        { "schoolId", textOf(schoolId) }, { "classId", textOf(classId) } }),
        cameraListTag);
}

void OnlineVideoService::getVideoUrl(const std::string& imei, const std::string& account, const Json& userType, const Json& userId,
    const Json& schoolId, const Json& classId, const std::string& deviceNo, std::int32_t channelNo)
{
    (void)classId;
    sendGetHttp(actionUrl("camera.do?rtsp",
                    { { "imei", imei }, { "account", account }, { "userId", textOf(userId) }, { "userType", textOf(userType) },
                        { "schoolId", textOf(schoolId) }, { "deviceNo", deviceNo }, { "channelNo", std::to_string(channelNo) } }),
        videoUrlTag);
}

void OnlineVideoService::sendHeartBeat(const std::string& imei, const std::string& account, const Json& userType, const Json& userId,
    const Json& cameraId)
{
    sendGetHttp(actionUrl("camera/heartBeat",
                    { { "imei", imei }, { "account", account }, { "userType", textOf(userType) }, { "userId", textOf(userId) },
                        { "cameraId", textOf(cameraId) } }),
        heartBeatTag);
}

}
