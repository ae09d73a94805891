/*
 * Requests one page of a notice's readers as a GET with all values in the query string, tagged so
 * that the delegate can recognise the answer.
 */
#include "notices/notice/NoticeBrowseRecordService.h"

#include "core/requests/NoticeRequest.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

void NoticeBrowseRecordService::getBrowseRecord(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& noticeId, int browseType, int page)
{
    using R = NoticeRequest;
    // The base URL must end in a slash, since the path is appended without one. The page is sent
    // as "pageNo" and the kind of list as "browseType".
    std::string url = Settings::value(SettingKey::baseUrl) + "notice/getNoticeBrowerReport?"
        + Url::queryString({ { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) },
            { "schoolId", R::text(schoolId) }, { "noticeId", R::text(noticeId) }, { "browseType", std::to_string(browseType) },
            { "pageNo", std::to_string(page) } });
    sendGetHttp(url, browseRecordTag);
}

}
