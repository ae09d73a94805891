// SchoolService: the requests of a parent finding and joining a kindergarten: the schools of a city
// or county page by page, a search by name, the classes of a school, the application to a class,
// the check before applying, and the request for a kindergarten that is not listed. Each posts its
// own parameters as one JSON object; none adds the common request parameters.
//
//     auto service = std::make_shared<SchoolService>(screen);
//     service->getSchoolList(AccountRequest::deviceDigest(), user->account, 0, 0, 1);
//     // screen->dataComplete(envelope, SchoolService::schoolListTag): "resultInfo" → "school"
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class SchoolService : public BaseService {
public:
    static constexpr RequestTagValue schoolListTag = 4109;
    static constexpr RequestTagValue classListTag = 4111;
    static constexpr RequestTagValue applySchoolTag = 4118;
    static constexpr RequestTagValue judgeBeforeOpenTag = 4119;
    static constexpr RequestTagValue judgeRedPointTag = 4120;
    static constexpr RequestTagValue applyUnExistSchoolTag = 4121;
    static constexpr RequestTagValue searchSchoolTag = 4122;

    using BaseService::BaseService;

    // The ledger's key of the signed-in user's application to join the class `classId`.
    static std::string applySchoolKey(const Json& classId);

    // "cityId" and "countyId" go only when they are not 0.
    void getSchoolList(const std::string& imei, const std::string& account, const Json& cityId, const Json& areaId, int curPage);
    void getClassList(const std::string& imei, const std::string& account, const Json& schoolId);
    // No "imei": the server finds schools by name alone.
    void searchSchool(const std::string& account, const std::string& key);
    void applySchool(const std::string& imei, const std::string& account, const Json& userId, const std::string& schoolName,
        const Json& schoolId, const std::string& className, const Json& classId, const std::string& babyName,
        const std::string& guardian, const std::string& guardianPhone, const std::string& babyPhotoUrl);
    // Under the caller's tag: judgeBeforeOpenTag or judgeRedPointTag.
    void judgeApplyState(const std::string& imei, const std::string& account, const Json& userId, RequestTagValue tag);
    // The three area ids always go as 0 beside the names.
    void applyUnExistSchool(const std::string& imei, const std::string& account, const std::string& schoolName,
        const std::string& phone, const std::string& provinceName, const std::string& cityName, const std::string& countyName);
};

}
