/*
 * Sends each join-application request through one private helper, which adds the server address to
 * a path and posts the JSON body with that request's tag. The methods differ only in path, tag and
 * keys.
 */
#include "core/requests/applyAttendService.h"

#include "core/requests/AccountRequest.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void applyAttendService::post(const char* path, RequestTagValue tag, const Json& body)
{
    sendPostHttpByBody(AccountRequest::url(path), tag, body);
}

void applyAttendService::queryApplyInfo(const std::string& imei, const std::string& account, const Json& userId, std::int64_t currentPage)
{
    // The user id keeps its JSON type here, whereas the parent and teacher-rights requests take it
    // as text.
    post("app/openRegister/queryApplyInfo", queryApplyInfoTag,
        { { "imei", imei }, { "account", account }, { "userId", userId }, { "currentPage", currentPage } });
}

void applyAttendService::handleApplyInfo(const std::string& imei, const std::string& account, std::int64_t applyId, int applyResult)
{
    post("app/openRegister/handleApplyInfo", handleApplyInfoTag,
        { { "imei", imei }, { "account", account }, { "applyId", applyId }, { "applyResult", applyResult } });
}

void applyAttendService::getParentApplyInfo(const std::string& account, const std::string& userId)
{
    post("app/openRegister/getParentApplyInfo", getParentApplyInfoTag, { { "account", account }, { "userId", userId } });
}

void applyAttendService::applyInfoReset(const std::string& account, const Json& infoId)
{
    // The record's id is passed on as received, unlike the numeric "applyId" above.
    post("app/openRegister/applyInfoReset", applyInfoResetTag, { { "account", account }, { "infoId", infoId } });
}

void applyAttendService::applyInfoTeacherRights(const std::string& userId)
{
    // The double braces make an object such as {"userId": "12"}; a single pair of braces would
    // make an array of two texts.
    post("app/openRegister/teacherRights", applyInfoTeacherRightsTag, { { "userId", userId } });
}

void applyAttendService::applyInfoDelete(const std::string& account, const Json& infoId)
{
    post("app/openRegister/applyInfoDelete", applyInfoDeleteTag, { { "account", account }, { "infoId", infoId } });
}

}
