/*
 * Builds the whole-profile update and the avatar upload, and the ledger keys that name such
 * changes. A caller can start from sessionProfile, change the edited fields and pass the result to
 * updateUserInfo. Ids that are null are sent as 0 in both requests.
 */
#include "core/requests/MemberDetailService.h"

#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// A number of the session record, 0 while the record holds none.
Json numberOrZero(const Json& number) { return number.is_null() ? Json(0) : number; }

}

// The three keys differ in their action name and share the user id, so profile, avatar and
// relation changes are separate ledger entries. The id is read at each call, so a key built after
// another person signs in names that person.
std::string MemberDetailService::profileKey() { return SendLedger::key("profileUpdate", UserInfo::sharedUserInfo()->userId); }

std::string MemberDetailService::avatarKey() { return SendLedger::key("avatarUpdate", UserInfo::sharedUserInfo()->userId); }

std::string MemberDetailService::roleKey() { return SendLedger::key("roleUpdate", UserInfo::sharedUserInfo()->userId); }

// Returns a separate record to edit. As the update sends each field, starting from the session's
// values keeps the unedited ones from going out blank.
MemberDetailService::Profile MemberDetailService::sessionProfile()
{
    auto user = UserInfo::sharedUserInfo();
    return {
        .imei = AccountRequest::deviceDigest(),
        .account = user->account,
        .userId = user->userId,
        .userType = user->userType,
        .babyId = user->babyId,
        .nickname = user->userNickName,
        .sex = json::intValue(user->sex),
        .birthday = user->birthday,
        .provinceName = user->provinceName,
        .cityName = user->cityName,
        .areaName = user->areaName,
    };
}

void MemberDetailService::updateUserInfo(const Profile& profile)
{
    // A null "babyId" goes as 0, so the key is present with a number; ids that hold a value pass
    // through unchanged.
    Json body = {
        { "imei", profile.imei },
        { "account", profile.account },
        { "userId", numberOrZero(profile.userId) },
        { "userType", numberOrZero(profile.userType) },
        { "babyId", numberOrZero(profile.babyId) },
        { "nickname", profile.nickname },
        { "sex", profile.sex },
        { "birthday", profile.birthday },
        { "provinceName", profile.provinceName },
        { "cityName", profile.cityName },
        { "areaName", profile.areaName },
    };
    sendPostHttpByBody(AccountRequest::url("member/baseinfo/update"), updateUserInfoTag, body);
}

void MemberDetailService::postLogo(const std::shared_ptr<const Image>& image, const std::string& imei, const Json& userId,
    const Json& userType, const Json& schoolId, const Json& classId)
{
    Json body = { { "imei", imei }, { "userId", numberOrZero(userId) }, { "userType", numberOrZero(userType) }, { "schoolId", numberOrZero(schoolId) },
        { "classId", numberOrZero(classId) } };
    // The upload takes a list of pictures, so the single avatar is wrapped in one.
    sendPostImage({ image }, AccountRequest::url("member.do?updateLogo"), postLogoTag, body);
}

}
