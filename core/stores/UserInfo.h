// UserInfo: the session record of the signed-in user, one shared instance for the whole run. The
// login flow fills it with parseUserInfo; every subsystem reads it through sharedUserInfo().
//
//     UserInfo::sharedUserInfo()->parseUserInfo(answer["resultInfo"]);
//     std::string title = UserInfo::sharedUserInfo()->className();
//     UserInfo::clearUserInfo();   // logout: a fresh, empty record
//
// Main loop thread only. Number fields keep the value the answer held (a number, or numeric text);
// a fresh record holds null in them, a parsed one at least 0.
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class UserInfo {
public:
    UserInfo() = default;
    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;

    static std::shared_ptr<UserInfo> sharedUserInfo();
    // Replaces the shared instance by a new, empty one.
    static void clearUserInfo();

    // Fills the record from the top level of a login answer's payload, in the order its fields
    // depend on each other.
    void parseUserInfo(const Json& info);
    // Drops the six per-session dictionaries; albumDic stays.
    void clearTempDic();

    // The address of a picture the server names: an "http:" path as it is, else imgBaseUrl + path.
    static std::string getImgUrl(const Json& path);
    // The object-storage base address (a setting) + the object path.
    static std::string getOssImgUrl(const std::string& path);

    // How the record shows a bound phone (its 4th to 7th characters as "****" from 7 characters on)
    // and a bound e-mail address (its 4th to 6th as "***" from 8 characters on, else nothing).
    static std::string phoneMask(const std::string& phone);
    static std::string emailMask(const std::string& email);

    const std::string& logoUrl() const { return m_logoUrl; }
    // Sets logoUrl and babyLogo alike.
    void setLogoUrl(const std::string& url);

    // The class title, built by classNameShowType.
    std::string className() const;
    const std::string& rawClassName() const { return m_className; }
    void setClassName(const std::string& name) { m_className = name; }

    // Last-seen times of albums, kept in the user defaults under "albumInfo".
    Json& albumDic();
    void setAlbumDic(const Json& dictionary);

    // Per-session caches of the album screens; reading one creates it empty.
    Json& albumVisibleClassDic() { return ensured(m_albumVisibleClassDic); }
    Json& photoZanDic() { return ensured(m_photoZanDic); }
    Json& privatePhotoZanDic() { return ensured(m_privatePhotoZanDic); }
    Json& photoCollectDic() { return ensured(m_photoCollectDic); }
    Json& photoInfoDic() { return ensured(m_photoInfoDic); }
    Json& privatePhotoCollectDic() { return ensured(m_privatePhotoCollectDic); }
    void setAlbumVisibleClassDic(Json value) { m_albumVisibleClassDic = std::move(value); }
    void setPhotoZanDic(Json value) { m_photoZanDic = std::move(value); }
    void setPrivatePhotoZanDic(Json value) { m_privatePhotoZanDic = std::move(value); }
    void setPhotoCollectDic(Json value) { m_photoCollectDic = std::move(value); }
    void setPhotoInfoDic(Json value) { m_photoInfoDic = std::move(value); }
    void setPrivatePhotoCollectDic(Json value) { m_privatePhotoCollectDic = std::move(value); }

    // Filled by parseUserInfo.
    std::string account;
    bool isVirtualSchoolAccount { false };
    std::string userName;
    Json userType;
    Json userId;
    std::string babyLogo;
    bool hasPayPasswd { false };
    Json sex;
    Json relation;
    std::string provinceName;
    std::string cityName;
    std::string areaName;
    std::string inviteCode;
    std::string otherInviteCode;
    bool hasBindMobilePhone { false };
    std::string phoneNumber;
    std::string phoneNumberForShow;
    bool hasBindEmail { false };
    std::string email;
    std::string emailForShow;
    bool hasBindBankCard { false };
    Json babyId;
    std::string babyName;
    std::string birthday;
    std::string userNickName;
    std::string userNickNameForShow;
    std::string schoolName;
    Json schoolId;
    Json classId;
    std::string classNickName;
    std::string permission;
    std::string roleName;
    std::string imgBaseUrl;
    Json noticePush;
    Json inforPush;
    Json homeworkPush;
    Json foodPush;
    Json coursePush;
    Json photoPush;
    Json entrancePush;
    Json taskPush;
    bool hasBindQQ { false };
    bool hasBindWeiXin { false };
    bool hasBindSina { false };
    std::string qqNickName;
    std::string weixinNickName;
    std::string sinaNickName;
    std::int64_t classNameShowType { 0 };
    std::string mainPagePlate;
    bool showServiceMenu { false };
    bool isImLoginSuccess { false };
    bool isCanFetch { false };

    // Filled by other screens.
    std::int64_t loginType { 0 };
    int levelLB { 0 };
    int beginValue { 0 };
    int endValue { 0 };
    int growValue { 0 };
    std::string levelName;
    int userScoreAmount { 0 };
    int userScoreRank { 0 };
    int userGrowth { 0 };
    std::string activitylastUpdateTime;

private:
    static Json& ensured(Json& dictionary);
    void parseIdentity(const Json& info);
    void parseContacts(const Json& info);
    void parseChild(const Json& info);
    void parseNickName(const Json& info);
    void parseSchool(const Json& info);
    void parseBindings(const Json& info);

    std::string m_logoUrl;
    std::string m_className;
    Json m_albumDic;
    bool m_albumDicLoaded { false };
    Json m_albumVisibleClassDic;
    Json m_photoZanDic;
    Json m_privatePhotoZanDic;
    Json m_photoCollectDic;
    Json m_photoInfoDic;
    Json m_privatePhotoCollectDic;
};

}
