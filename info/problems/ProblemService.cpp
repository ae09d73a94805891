/*
 * Builds the query for each of the two question requests and sends it through BaseService with its
 * own tag, which the screens compare in dataComplete to recognise their reply. Numeric ids are
 * written as decimal text.
 */
#include "info/problems/ProblemService.h"

#include "core/requests/NoticeRequest.h"

namespace vorlo {

void ProblemService::getList(const std::string& imei, long long userId, long long userType)
{
    sendGetHttp(NoticeRequest::actionUrl("infor.do?problem",
                    { { "imei", imei }, { "userId", std::to_string(userId) }, { "userType", std::to_string(userType) } }),
        listTag);
}

void ProblemService::getDetail(const std::string& imei, long long userId, long long userType, long long detailId)
{
    sendGetHttp(NoticeRequest::actionUrl("infor.do?answer",
                    { { "imei", imei }, { "userId", std::to_string(userId) }, { "userType", std::to_string(userType) },
                        { "id", std::to_string(detailId) } }),
        detailTag);
}

}
