/*
 * Takes a snapshot of the session when constructed, so an object kept across a login still carries
 * the earlier values. The account is written whatever it holds; only the four fields below are
 * skipped when null.
 */
#include "core/network/HttpRequestData.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

namespace vorlo {

HttpRequestData::HttpRequestData()
{
    auto user = UserInfo::sharedUserInfo();
    data["imei"] = MD5::md5(DeviceIdTool::UDID16());
    data["account"] = user->account;
    // A field the record lacks (before any login) is left out.
    const std::pair<const char*, const Json*> numbers[] = { { "userType", &user->userType },
        { "userId", &user->userId }, { "schoolId", &user->schoolId }, { "classId", &user->classId } };
    for (const auto& [key, value] : numbers) {
        if (!value->is_null())
            data[key] = *value;
    }
}

}
