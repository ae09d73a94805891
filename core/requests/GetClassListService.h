// GetClassListService: the school's class lists: the classes of a school (3024), and the classes
// grouped by grade for album visibility (4125). Query values are percent-encoded.
//
//     auto service = std::make_shared<GetClassListService>(screen);
//     service->getService(MD5::md5(DeviceIdTool::UDID16()), user->userId, user->userType, user->schoolId);
//     // screen->dataComplete(envelope, GetClassListService::classListTag): "resultInfo" lists {"id", "className"}
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class GetClassListService : public BaseService {
public:
    static constexpr RequestTagValue classListTag = 3024;
    static constexpr RequestTagValue gradeGroupTag = 4125;

    using BaseService::BaseService;

    // GET "entrance.do?class&imei=…&userId=…&userType=…&schoolId=…".
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId);
    // POST of {"imei", "account", "userId", "userType", "schoolId"} as JSON to
    // "app/album/chooseAlbumRights"; "resultInfo" lists groups with "firstWord" and their classes.
    void getClassByGradeGroup(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        const Json& schoolId);
};

}
