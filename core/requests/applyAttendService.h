// applyAttendService: the six requests of the join-application exchange between a virtual-school
// parent and the kindergarten's teachers, each a JSON body under the server's base URL with only the
// keys named. It keeps no state; the tag tells the delegate which answer arrived.
//
//     auto service = std::make_shared<applyAttendService>(list);
//     service->queryApplyInfo(MD5::md5(DeviceIdTool::UDID16()), user->account, user->userId, 1);
#pragma once

#include "core/network/BaseService.h"

#include <cstdint>
#include <string>

namespace vorlo {

class applyAttendService : public BaseService {
public:
    static constexpr RequestTagValue queryApplyInfoTag = 4500;
    static constexpr RequestTagValue handleApplyInfoTag = 4501;
    static constexpr RequestTagValue getParentApplyInfoTag = 4502;
    static constexpr RequestTagValue applyInfoResetTag = 4503;
    static constexpr RequestTagValue applyInfoTeacherRightsTag = 4504;
    static constexpr RequestTagValue applyInfoDeleteTag = 4505;
    using BaseService::BaseService;

    // One page (from 1) of the applications to this teacher's kindergarten.
    void queryApplyInfo(const std::string& imei, const std::string& account, const Json& userId, std::int64_t currentPage);
    // Accepts (1) or rejects (0) the application `applyId` (the record's id read as a number).
    void handleApplyInfo(const std::string& imei, const std::string& account, std::int64_t applyId, int applyResult);
    // The parent's current record; `userId` goes as text.
    void getParentApplyInfo(const std::string& account, const std::string& userId);
    // Marks the record `infoId` (its id as received) as seen.
    void applyInfoReset(const std::string& account, const Json& infoId);
    // Whether the teacher `userId` (text) may handle applications.
    void applyInfoTeacherRights(const std::string& userId);
    void applyInfoDelete(const std::string& account, const Json& infoId);

private:
    void post(const char* path, RequestTagValue tag, const Json& body);
};

}
