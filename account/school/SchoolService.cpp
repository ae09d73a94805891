/*
 * Turns each call into one JSON body, posted under a tag that comes back with the answer, so a
 * delegate with several requests can tell them apart. Nothing is kept between calls, and values go
 * out as given, except for the zero ids that getSchoolList leaves out. applySchoolKey sends
 * nothing; it only builds a key.
 */
#include "account/school/SchoolService.h"

#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// Judges the id by its integer reading, while the body later receives the id in its own form.
bool isZeroId(const Json& id) { return json::integerValue(id) == 0; }

}

void SchoolService::getSchoolList(const std::string& imei, const std::string& account, const Json& cityId, const Json& areaId, int curPage)
{
    Json body = { { "imei", imei }, { "account", account }, { "currentPage", curPage } };
    // Each id is tested by itself: city 12 with area 0 sends "cityId" alone.
    if (!isZeroId(cityId))
        body["cityId"] = cityId;
    // The area goes out under the name "countyId".
    if (!isZeroId(areaId))
        body["countyId"] = areaId;
    sendPostHttpByBody(AccountRequest::url("app/openRegister/querySchoolByCityCounty"), schoolListTag, body);
}

void SchoolService::getClassList(const std::string& imei, const std::string& account, const Json& schoolId)
{
    Json body = { { "imei", imei }, { "schoolId", schoolId }, { "account", account } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/queryClassBySchoolId"), classListTag, body);
}

void SchoolService::searchSchool(const std::string& account, const std::string& key)
{
    Json body = { { "account", account }, { "schoolName", key } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/searchSchoolByName"), searchSchoolTag, body);
}

// Built from the user signed in at the moment of the call, so the same class gives another key
// after a change of user. User 7 and class 31 give the part "7/31".
std::string SchoolService::applySchoolKey(const Json& classId)
{
    return SendLedger::key("joinSchool", json::text(UserInfo::sharedUserInfo()->userId) + "/" + json::text(classId));
}

// The user id comes from the caller and not from UserInfo, so it has to be the signed-in user's if
// applySchoolKey is to describe the same application. This method does not look at that key.
void SchoolService::applySchool(const std::string& imei, const std::string& account, const Json& userId, const std::string& schoolName,
    const Json& schoolId, const std::string& className, const Json& classId, const std::string& babyName, const std::string& guardian,
    const std::string& guardianPhone, const std::string& babyPhotoUrl)
{
    Json body = { { "imei", imei }, { "schoolId", schoolId }, { "account", account }, { "userId", userId },
        { "schoolName", schoolName }, { "className", className }, { "classId", classId }, { "babyName", babyName },
        { "guardian", guardian }, { "guardianPhone", guardianPhone }, { "babyPhotoUrl", babyPhotoUrl } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/saveJoinSchool"), applySchoolTag, body);
}

// The tag changes neither the address nor the body; it only decides under which tag the delegate
// gets the answer.
void SchoolService::judgeApplyState(const std::string& imei, const std::string& account, const Json& userId, RequestTagValue tag)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", userId } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/judgeBeforeApply"), tag, body);
}

void SchoolService::applyUnExistSchool(const std::string& imei, const std::string& account, const std::string& schoolName,
    const std::string& phone, const std::string& provinceName, const std::string& cityName, const std::string& countyName)
{
    Json body = { { "imei", imei }, { "account", account }, { "schoolName", schoolName }, { "phone", phone },
        { "provinceName", provinceName }, { "cityName", cityName }, { "countyName", countyName },
        { "provinceId", 0 }, { "cityId", 0 }, { "countyId", 0 } };
    sendPostHttpByBody(AccountRequest::url("app/openRegister/applyUnExistSchool"), applyUnExistSchoolTag, body);
}

}
