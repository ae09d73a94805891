/*
 * Sends two GET requests, a notice's delete and a page of the notice list, each with its own tag
 * for the delegate. deleteNotice just formats and sends; sendDelete puts it behind the ledger of
 * sends, fills in the signed-in person and reports the deleted notice on success.
 */
#include "notices/GetNoticeListService.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "core/requests/NoticeRequest.h"
#include "core/stores/UserInfo.h"

namespace vorlo {

void GetNoticeListService::deleteNotice(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId)
{
    sendGetHttp(NoticeRequest::actionUrl("notice.do?deleteNotice",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "id", NoticeRequest::text(noticeId) } }),
        deleteTag);
}

std::string GetNoticeListService::deleteKey(const Json& noticeId) { return SendLedger::key("deleteNotice", noticeId); }

bool GetNoticeListService::sendDelete(const Json& noticeId, std::weak_ptr<BaseServiceDelegate> screen, const Json& context)
{
    auto user = UserInfo::sharedUserInfo();
    // The lambda borrows its arguments and `user` by reference, so it must run during this call.
    return LedgerSendDelegate::send<GetNoticeListService>(deleteKey(noticeId), std::move(screen),
        [&](GetNoticeListService& service) {
            // Null means that the caller has no context; the service's own parameter is then left
            // untouched.
            if (!context.is_null())
                service.setParam(context);
            service.deleteNotice(NoticeRequest::deviceDigest(), user->userId, user->userType, noticeId);
        },
        RecordChanges::toldOnSuccess({ { RecordChanges::kNotice, noticeId, RecordChanges::What::Deleted } }));
}

void GetNoticeListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId, const std::string& roleName, long long page)
{
    // The cursor travels as "id", not as a page number: after a last shown notice 250 the caller
    // passes 250, not 2.
    sendGetHttp(NoticeRequest::actionUrl("notice.do?list",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "schoolId", NoticeRequest::text(schoolId) }, { "classId", NoticeRequest::text(classId) },
                        { "roleName", roleName }, { "id", std::to_string(page) } }),
        listTag);
}

}
