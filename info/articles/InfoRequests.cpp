/*
 * Turns the values of the article screens into the server's requests and sends them through
 * BaseService under each class's tag. The three reads put their values into the query of a GET,
 * while a new comment is posted as a JSON body that body() builds apart from the sending.
 */
#include "info/articles/InfoRequests.h"

#include "core/requests/NoticeRequest.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

using R = NoticeRequest;

void GetInfoListService::getService(const std::string& imei, const Json& userId, const Json& userType, const std::string& page)
{
    sendGetHttp(R::actionUrl("infor.do?window", { { "userId", R::text(userId) }, { "userType", R::text(userType) }, { "imei", imei }, { "page", page } }),
        tag);
}

void GetInfoDetailService::getService(std::int64_t inforId, const std::string& imei, const Json& userId, const Json& userType)
{
    sendGetHttp(R::actionUrl("infor.do?inforDetails",
                    { { "id", std::to_string(inforId) }, { "userId", R::text(userId) }, { "userType", R::text(userType) }, { "imei", imei } }),
        tag);
}

void GetInfoCommentService::getService(std::int64_t inforId, int page, const Json& userId, const Json& userType, const std::string& imei)
{
    sendGetHttp(R::actionUrl("infor.do?list",
                    { { "informationId", std::to_string(inforId) }, { "page", std::to_string(page) }, { "userId", R::text(userId) },
                        { "userType", R::text(userType) }, { "imei", imei } }),
        tag);
}

Json AddInfoCommentService::body(const Comment& c)
{
    // Each inner pair starts with a string, so nlohmann::json makes an object of the list, not an
    // array. These keys are present even when their value is null.
    Json body = { { "imei", c.imei }, { "userId", c.userId }, { "userType", c.userType }, { "accountId", c.accountId }, { "accountType", c.accountType },
        { "accountName", c.accountName }, { "informationId", c.informationId }, { "type", c.type }, { "content", c.content }, { "logoUrl", c.logoUrl },
        { "schoolId", c.schoolId }, { "classId", c.classId } };
    // From here on a key is left out when its value was not given. An empty string counts as
    // given.
    if (c.accountNick)
        body["accountNick"] = *c.accountNick;
    if (c.replyNick)
        body["replyNick"] = *c.replyNick;
    // Tests for null, not for zero: a replyId of 0 is sent, an unset one is not.
    if (!c.replyId.is_null())
        body["replyId"] = c.replyId;
    if (c.replyName)
        body["replyName"] = *c.replyName;
    if (!c.replyUserType.is_null())
        body["replyUserType"] = c.replyUserType;
    return body;
}

void AddInfoCommentService::getService(const Comment& comment)
{
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "infor.do?save", tag, body(comment));
}

}
