/*
 * Posts the three message requests, each starting from the session parameters of the moment. The
 * two lists differ only in path and tag and share pageParams for their body.
 */
#include "activities/ActivityMessageService.h"

#include "activities/ActivityRequest.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

Json pageParams(const Json& currentPage)
{
    Json body = ActivityRequest::sessionParams();
    body["currentPage"] = currentPage;
    return body;
}

}

void ActivityMessageService::getPraiseList(const Json& currentPage)
{
    sendPostHttpByBody(ActivityRequest::url("app/action/myPraiseList"), praiseListTag, pageParams(currentPage));
}

void ActivityMessageService::getReplyList(const Json& currentPage)
{
    sendPostHttpByBody(ActivityRequest::url("app/action/myReplyList"), replyListTag, pageParams(currentPage));
}

void ActivityMessageService::getUnreadNewsCount(const std::optional<std::string>& lastTime)
{
    Json body = ActivityRequest::sessionParams();
    // Without a time the key is left out altogether; an empty string counts as given and is sent.
    if (lastTime)
        body["lastTime"] = *lastTime;
    sendPostHttpByBody(ActivityRequest::url("app/action/getUnreadNewsCount"), unreadCountTag, body);
}

}
