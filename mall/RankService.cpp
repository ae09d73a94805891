#include "mall/RankService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"

namespace vorlo {

std::string RankService::userRankPath(const std::string& imei, const std::string& userId, const std::string& userType,
    const std::string& schoolId)
{
    return format("member.do?currentScore&imei=%@&userId=%@&userType=%@&schoolId=%@", imei, userId, userType, schoolId);
}

void RankService::userRank(const std::string& imei, const std::string& userId, const std::string& userType, const std::string& schoolId)
{
    sendGetHttp(Settings::value(SettingKey::baseUrl) + userRankPath(imei, userId, userType, schoolId), kUserRankTag);
}

}
