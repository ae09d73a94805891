/*
 * Builds the GET request for one page of a class's homework and sends it under listTag, the tag by
 * which the list screen tells this answer from others.
 */
#include "notices/homework/GetHomeworkListService.h"

#include "core/requests/NoticeRequest.h"

namespace vorlo {

void GetHomeworkListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const std::string& time)
{
    sendGetHttp(NoticeRequest::actionUrl("homework.do?list",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "classId", NoticeRequest::text(classId) }, { "schoolId", NoticeRequest::text(schoolId) }, { "date", time } }),
        listTag);
}

}
