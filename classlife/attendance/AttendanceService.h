// AttendanceService: the attendance requests, each a GET of an "entrance.do" action whose query
// starts with the device digest, the user's id and type and then the operation's own values, each
// value percent-encoded once. Answers reach the delegate with the operation's tag.
//
//     auto service = std::make_shared<AttendanceService>(view);
//     service->getKaoqinList(AttendanceService::deviceDigest(), user->userId, user->userType, 1, user->babyId);
#pragma once

#include "core/network/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class AttendanceService : public BaseService {
public:
    static constexpr RequestTagValue kaoqinListTag = 3119;
    static constexpr RequestTagValue kaoqinDetailTag = 3120;
    static constexpr RequestTagValue classesTag = 3121;
    static constexpr RequestTagValue babyKaoqinTag = 3122;
    static constexpr RequestTagValue teacherKaoqinTag = 3123;
    static constexpr RequestTagValue updateTag = 3124;
    static constexpr RequestTagValue kaoqinCountTag = 3125;

    // List types and marking directions.
    static constexpr int childrenType = 0;
    static constexpr int teachersType = 1;
    static constexpr int directIn = 1;
    static constexpr int directOut = 0;

    using BaseService::BaseService;

    static std::string deviceDigest();
    // The ledger's key of marking the person `userId` of the list `type` on `date`, whatever the
    // direction and whichever screen marks.
    static std::string markKey(int type, const std::string& date, const Json& userId);

    void getKaoqinList(const std::string& imei, const Json& userId, const Json& userType, const Json& page, const Json& requestUserId);
    void getKaoqinDetail(const std::string& imei, const Json& userId, const Json& userType, const std::string& date, const Json& requestUserId,
        const Json& requestUserType);
    void getClassess(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId);
    void babyKaoqin(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId);
    void teacherKaoqin(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId);
    // `ids`: the user ids joined by ",".
    void update(const std::string& imei, const Json& userId, const Json& userType, const std::string& ids, int type, int direct);
    // Without a class id the whole school is counted and the query names no class.
    void kaoqinCount(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const std::optional<Json>& classId,
        int type);
};

}
