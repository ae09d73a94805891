/*
 * Puts together the query of each attendance request and sends it through the base service.
 * common() supplies the leading items, with() appends the operation's own, and the finished
 * address goes out under the tag by which the delegate tells the answers apart. Nothing is
 * remembered between calls, so callers pass the session values each time.
 */
#include "classlife/attendance/AttendanceService.h"

#include "core/network/SendLedger.h"
#include "core/requests/NoticeRequest.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

namespace {

Url::QueryItems common(const std::string& imei, const Json& userId, const Json& userType)
{
    return { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) } };
}

// Takes the first list by value, so the caller's list stays as it was; the added items come last,
// in their given order.
Url::QueryItems with(Url::QueryItems items, const Url::QueryItems& more)
{
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

}

std::string AttendanceService::deviceDigest() { return NoticeRequest::deviceDigest(); }

std::string AttendanceService::markKey(int type, const std::string& date, const Json& userId)
{
    // Type 1, date D and user 7 give "1:D:7". The type keeps a child and a teacher with the same
    // id apart, and leaving the direction out makes marking in and marking out share one key.
    return SendLedger::key("attendanceUpdate", std::to_string(type) + ":" + date + ":" + json::text(userId));
}

// userId is the person asking and requestUserId the one whose days are listed; for a parent these
// differ.
void AttendanceService::getKaoqinList(const std::string& imei, const Json& userId, const Json& userType, const Json& page, const Json& requestUserId)
{
    sendGetHttp(NoticeRequest::actionUrl("entrance.do?kaoqinList",
                    with(common(imei, userId, userType), { { "page", NoticeRequest::text(page) }, { "requestUserId", NoticeRequest::text(requestUserId) } })),
        kaoqinListTag);
}

void AttendanceService::getKaoqinDetail(const std::string& imei, const Json& userId, const Json& userType, const std::string& date,
    const Json& requestUserId, const Json& requestUserType)
{
    sendGetHttp(NoticeRequest::actionUrl("entrance.do?kaoqinDetails",
                    with(common(imei, userId, userType),
                        { { "date", date }, { "requestUserId", NoticeRequest::text(requestUserId) },
                            { "requestUserType", NoticeRequest::text(requestUserType) } })),
        kaoqinDetailTag);
}

void AttendanceService::getClassess(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId)
{
    // The action string already contains the "?" and the operation's name, so the items have to
    // follow it within the same query.
    sendGetHttp(NoticeRequest::actionUrl("entrance.do?class", with(common(imei, userId, userType), { { "schoolId", NoticeRequest::text(schoolId) } })),
        classesTag);
}

void AttendanceService::babyKaoqin(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId)
{
    sendGetHttp(NoticeRequest::actionUrl("entrance.do?babyKaoqin",
                    with(common(imei, userId, userType), { { "schoolId", NoticeRequest::text(schoolId) }, { "classId", NoticeRequest::text(classId) } })),
        babyKaoqinTag);
}

void AttendanceService::teacherKaoqin(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId)
{
    sendGetHttp(
        NoticeRequest::actionUrl("entrance.do?teacherKaoqin", with(common(imei, userId, userType), { { "schoolId", NoticeRequest::text(schoolId) } })),
        teacherKaoqinTag);
}

// One call can mark several people: "7,9,12" names three. The ledger isn't consulted here; a
// caller that wants that uses markKey() itself.
void AttendanceService::update(const std::string& imei, const Json& userId, const Json& userType, const std::string& ids, int type, int direct)
{
    sendGetHttp(NoticeRequest::actionUrl("entrance.do?update",
                    with(common(imei, userId, userType), { { "ids", ids }, { "type", std::to_string(type) }, { "direct", std::to_string(direct) } })),
        updateTag);
}

void AttendanceService::kaoqinCount(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const std::optional<Json>& classId, int type)
{
    Url::QueryItems items = with(common(imei, userId, userType), { { "schoolId", NoticeRequest::text(schoolId) } });
    // Only an absent optional drops the item. A Json null inside it would still add a classId to
    // the query.
    if (classId)
        items.emplace_back("classId", NoticeRequest::text(*classId));
    items.emplace_back("type", std::to_string(type));
    sendGetHttp(NoticeRequest::actionUrl("entrance.do?kaoqinCount", items), kaoqinCountTag);
}

}
