/*
 * Turns the caller's user, school and class values into the query of one GET and sends it under
 * contactsTag, the tag that marks this request for the receiver.
 */
#include "chat/contacts/GetContactsListService.h"

#include "core/requests/NoticeRequest.h"

namespace vorlo {

void GetContactsListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId)
{
    sendGetHttp(NoticeRequest::actionUrl("member.do?phone",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "schoolId", NoticeRequest::text(schoolId) }, { "classId", NoticeRequest::text(classId) } }),
        contactsTag);
}

}
