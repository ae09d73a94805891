/*
 * Builds the addresses of the older course list and delete requests and sends them as GETs under
 * their tags. Json ids are turned into text first, since they become query values.
 */
#include "classlife/courses/GetCourseListService.h"

#include "core/network/SendLedger.h"
#include "core/requests/NoticeRequest.h"

namespace vorlo {

// The screens that delete courses must take the key from here; a key built otherwise would not
// show the same delete as busy.
std::string GetCourseListService::deleteKey(const Json& courseId) { return SendLedger::key("courseDelete", courseId); }

void GetCourseListService::deleteCourse(const std::string& imei, const Json& userId, const Json& userType, const Json& courseId)
{
    sendGetHttp(NoticeRequest::actionUrl("course.do?delete",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "courseId", NoticeRequest::text(courseId) } }),
        deleteTag);
}

void GetCourseListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, int page)
{
    sendGetHttp(NoticeRequest::actionUrl("course.do?list",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "classId", NoticeRequest::text(classId) }, { "schoolId", NoticeRequest::text(schoolId) },
                        { "id", std::to_string(page) } }),
        listTag);
}

}
