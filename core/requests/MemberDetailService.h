// MemberDetailService: the profile requests: the base-information update ("member/baseinfo/update",
// JSON body, tag 4028) that sends the whole profile at once, and the avatar upload
// ("member.do?updateLogo", multipart, tag 3117) whose answer's "resultInfo" is the new logo path.
// The service writes nothing into the session record; its callers do. Changes of the signed-in
// person's record are sends of the app's ledger under the keys below, whichever screen makes them.
//
//     auto service = std::make_shared<MemberDetailService>(screen);
//     service->updateUserInfo(profile);
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>

namespace vorlo {

class Image;

class MemberDetailService : public BaseService {
public:
    static constexpr RequestTagValue updateUserInfoTag = 4028;
    static constexpr RequestTagValue postLogoTag = 3117;

    // What the base-information update sends, every field always present.
    struct Profile {
        std::string imei;
        std::string account;
        Json userId;
        Json userType;
        Json babyId;
        std::string nickname;
        int sex { 0 };
        std::string birthday;
        std::string provinceName;
        std::string cityName;
        std::string areaName;
    };

    using BaseService::BaseService;

    // The ledger's keys of the signed-in person's profile, avatar and relation to the child.
    static std::string profileKey();
    static std::string avatarKey();
    static std::string roleKey();

    // The profile as the session record holds it, with the device digest.
    static Profile sessionProfile();
    void updateUserInfo(const Profile& profile);
    // The picture (already of avatar size) as the one "image" part; the ids in the "msg" part.
    void postLogo(const std::shared_ptr<const Image>& image, const std::string& imei, const Json& userId, const Json& userType,
        const Json& schoolId, const Json& classId);
};

}
