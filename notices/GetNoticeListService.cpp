#include "notices/GetNoticeListService.h"

#include "core/requests/NoticeRequest.h"

namespace vorlo {

void GetNoticeListService::deleteNotice(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId)
{
    sendGetHttp(NoticeRequest::actionUrl("notice.do?deleteNotice",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "id", NoticeRequest::text(noticeId) } }),
        deleteTag);
}

void GetNoticeListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId, const std::string& roleName, long long page)
{
    sendGetHttp(NoticeRequest::actionUrl("notice.do?list",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "schoolId", NoticeRequest::text(schoolId) }, { "classId", NoticeRequest::text(classId) },
                        { "roleName", roleName }, { "id", std::to_string(page) } }),
        listTag);
}

}
