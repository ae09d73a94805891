/*
 * Turns a login answer into the signed-in user's record and derives the texts shown from it. One
 * slot holds the shared record; it is made on first use and replaced as a whole on logout. Parsing
 * runs in fixed steps, since later ones read fields that earlier ones stored. The readers here
 * turn missing or null keys into empty text or 0, so a partial answer overwrites old values with
 * these defaults. Album times are loaded from the user defaults on demand, while the other
 * dictionaries live in memory only.
 */
#include "core/stores/UserInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

#include <array>

namespace vorlo {

namespace {

// Returned by reference so that clearUserInfo can put a new record in the same slot that
// sharedUserInfo reads.
std::shared_ptr<UserInfo>& sharedSlot()
{
    static std::shared_ptr<UserInfo> shared;
    return shared;
}

// The text reader: the empty text for a missing or null key, a text as it is, anything else as "%@"
// prints it.
std::string textOf(const Json& info, std::string_view key)
{
    const Json& value = json::member(info, key);
    if (json::isNull(value))
        return {};
    if (value.is_string())
        return value.get<std::string>();
    return json::description(value);
}

// The number reader: the value as the answer holds it, or 0 for a missing or null key.
Json numberOf(const Json& info, std::string_view key)
{
    const Json& value = json::member(info, key);
    return json::isNull(value) ? Json(0) : value;
}

// A missing key reads as 0 here, so a flag tested with == 0 comes out true without its key, and
// one tested with == 1 comes out false.
long long integerOf(const Json& info, std::string_view key) { return json::integerValue(numberOf(info, key)); }

// The name shown for a parent without a nickname: the child's name and the relation.
std::string relationLabel(const std::string& babyName, const Json& relation)
{
    static constexpr std::array<const char*, 7> labels { "%@的家长", "%@的妈妈", "%@的爸爸", "%@的爷爷",
        "%@的奶奶", "%@的外公", "%@的外婆" };
    // Codes 1 to 6 pick their own label and anything else falls back to entry 0, which keeps the
    // index inside the table. With the name "Lele", code 2 gives "Lele的爸爸" and code 9 gives
    // "Lele的家长".
    long long code = json::integerValue(relation);
    const char* label = code >= 1 && code <= 6 ? labels[static_cast<std::size_t>(code)] : labels[0];
    return format(label, babyName);
}

// `text` with `count` UTF-16 units from `from` replaced by `mask`.
std::string masked(const std::string& text, std::size_t from, std::size_t count, std::string_view mask)
{
    // The mask's length is independent of `count`. The callers check the length first, so that
    // from + count stays within the text.
    return utf16Prefix(text, from) + std::string(mask) + utf16SuffixFrom(text, from + count);
}

constexpr const char* albumInfoKey = "albumInfo";

}

std::shared_ptr<UserInfo> UserInfo::sharedUserInfo()
{
    auto& shared = sharedSlot();
    if (!shared)
        shared = std::make_shared<UserInfo>();
    return shared;
}

// Code that still holds the old pointer keeps the old record alive and goes on reading it; only
// later calls of sharedUserInfo see the new one.
void UserInfo::clearUserInfo() { sharedSlot() = std::make_shared<UserInfo>(); }

void UserInfo::parseUserInfo(const Json& info)
{
    // Identity comes first: parseChild needs userType and userId, and parseNickName needs
    // userType, userName and relation. parseChild must also precede parseNickName, which builds
    // its label from babyName.
    parseIdentity(info);
    parseContacts(info);
    parseChild(info);
    parseNickName(info);
    parseSchool(info);
    parseBindings(info);
}

void UserInfo::parseIdentity(const Json& info)
{
    // Each parse resets this flag, so a login to the chat made earlier has to be marked again
    // afterwards.
    isImLoginSuccess = false;
    account = textOf(info, "account");
    isVirtualSchoolAccount = hasPrefix(account, "xny");
    userName = textOf(info, "userName");
    userType = numberOf(info, "userType");
    userId = numberOf(info, "id");
    setLogoUrl(textOf(info, "userLogoUrl"));
    // For this key 0 means yes, as for the phone, e-mail, QQ, WeiXin and Sina flags; the bank card
    // and canFetch flags use 1 for yes.
    hasPayPasswd = integerOf(info, "payPaswd") == 0;
    sex = numberOf(info, "sex");
    relation = numberOf(info, "accountRelation");
    provinceName = textOf(info, "provinceName");
    cityName = textOf(info, "cityName");
    areaName = textOf(info, "areaName");
    inviteCode = textOf(info, "inviteCode");
    otherInviteCode = textOf(info, "otherInviteCode");
    hasBindMobilePhone = integerOf(info, "isPhoneVertify") == 0;
}

std::string UserInfo::phoneMask(const std::string& phone)
{
    // Three units stay in front and everything from the eighth on stays behind: "12345678901"
    // becomes "123****8901", and the shortest masked text, "1234567", becomes "123****".
    return utf16Length(phone) < 7 ? phone : masked(phone, 3, 4, "****");
}

std::string UserInfo::emailMask(const std::string& email)
{
    // "abcdefgh" becomes "abc***gh"; a text of seven units gives an empty result instead of being
    // shown whole.
    return utf16Length(email) >= 8 ? masked(email, 3, 3, "***") : std::string();
}

void UserInfo::parseContacts(const Json& info)
{
    phoneNumber = textOf(info, "phone");
    phoneNumberForShow = phoneMask(phoneNumber);
    hasBindEmail = integerOf(info, "isEmailVerify") == 0;
    email = textOf(info, "email");
    if (utf16Length(email) >= 8)
        emailForShow = emailMask(email);
}

void UserInfo::parseChild(const Json& info)
{
    hasBindBankCard = integerOf(info, "isBindBankCard") == 1;
    babyId = numberOf(info, "babyId");
    babyLogo = textOf(info, "userLogoUrl");
    babyName = textOf(info, "babyName");
    birthday = textOf(info, "babyBirthDay");
    // For user type 1 the record's child fields describe the user: the id is the user's own and
    // the birthday comes from another key, replacing the values read just above.
    if (json::integerValue(userType) == 1) {
        babyId = userId;
        birthday = textOf(info, "birthday");
    }
}

void UserInfo::parseNickName(const Json& info)
{
    userNickName = textOf(info, "userNickname");
    // A missing userType was stored as 0, so such an answer is handled as a parent's.
    bool parent = json::integerValue(userType) == 0;
    if (!userNickName.empty())
        userNickNameForShow = userNickName;
    else
        userNickNameForShow = parent ? relationLabel(babyName, relation) : userName;
    // Replaces the sex that parseIdentity stored with the child's; other user types keep their
    // own.
    if (parent)
        sex = numberOf(info, "babySex");
}

void UserInfo::parseSchool(const Json& info)
{
    schoolName = textOf(info, "schoolName");
    schoolId = numberOf(info, "schoolId");
    classId = numberOf(info, "classId");
    m_className = textOf(info, "className");
    classNickName = textOf(info, "classNickName");
    permission = textOf(info, "permission");
    roleName = textOf(info, "roleName");
    imgBaseUrl = textOf(info, "imgBaseUrl");
    // Pairs each member's address with its key, so the loop can write through the pointer; a
    // further push setting needs one more entry here.
    const std::pair<Json*, const char*> pushes[] = { { &noticePush, "noticePush" }, { &inforPush, "inforPush" },
        { &homeworkPush, "homeworkPush" }, { &foodPush, "foodPush" }, { &coursePush, "coursePush" },
        { &photoPush, "photoPush" }, { &entrancePush, "entrancePush" }, { &taskPush, "taskPush" } };
    for (const auto& [field, key] : pushes)
        *field = numberOf(info, key);
}

void UserInfo::parseBindings(const Json& info)
{
    hasBindQQ = integerOf(info, "isQq") == 0;
    hasBindWeiXin = integerOf(info, "isWx") == 0;
    hasBindSina = integerOf(info, "isWb") == 0;
    qqNickName = textOf(info, "qqNickName");
    weixinNickName = textOf(info, "wxNickName");
    sinaNickName = textOf(info, "wbNickName");
    classNameShowType = integerOf(info, "showType");
    mainPagePlate = textOf(info, "module");
    showServiceMenu = false;
    isCanFetch = integerOf(info, "canFetch") == 1;
}

void UserInfo::clearTempDic()
{
    // The members become null, and their getters turn them into empty objects on the next read. A
    // reference taken earlier still points at the same member and sees the null.
    for (Json* dictionary : { &m_photoZanDic, &m_photoCollectDic, &m_privatePhotoCollectDic,
             &m_privatePhotoZanDic, &m_photoInfoDic, &m_albumVisibleClassDic })
        *dictionary = nullptr;
}

std::string UserInfo::getImgUrl(const Json& path)
{
    // A null path becomes empty text, so the result is then imgBaseUrl alone. The base and the
    // path are joined as they are, with no slash added.
    std::string text = path.is_string() ? path.get<std::string>() : (json::isNull(path) ? std::string() : json::description(path));
    // An address of its own (plain or secure) is used as it is; anything else is a path under the base.
    if (hasPrefix(text, "http:") || hasPrefix(text, "https:"))
        return text;
    return sharedUserInfo()->imgBaseUrl + text;
}

std::string UserInfo::getOssImgUrl(const std::string& path) { return Settings::value(SettingKey::ossBaseUrl) + path; }

void UserInfo::setLogoUrl(const std::string& url)
{
    m_logoUrl = url;
    babyLogo = url;
}

std::string UserInfo::className() const
{
    // Type 1 gives the plain name. Type 0, also the value for a missing key, gives "A(B)" for name
    // A and nickname B, or just A without a nickname. Other values give the nickname, even when it
    // is empty.
    if (classNameShowType == 1)
        return m_className;
    if (classNameShowType == 0)
        return classNickName.empty() ? m_className : format("%@(%@)", m_className, classNickName);
    return classNickName;
}

Json& UserInfo::albumDic()
{
    // The defaults are read once per record; the flag, not the content, tells whether that
    // happened, so an empty dictionary isn't loaded again. Changes made through the returned
    // reference stay in memory until setAlbumDic stores them.
    if (!m_albumDicLoaded) {
        m_albumDic = UserDefaults::standard().dictionaryForKey(albumInfoKey).value_or(Json::object());
        m_albumDicLoaded = true;
    }
    return m_albumDic;
}

void UserInfo::setAlbumDic(const Json& dictionary)
{
    m_albumDic = dictionary;
    // Marks the copy as loaded, or the next albumDic call would read the defaults again.
    m_albumDicLoaded = true;
    UserDefaults::standard().setObject(dictionary, albumInfoKey);
}

Json& UserInfo::ensured(Json& dictionary)
{
    // Whatever is not an object is replaced, including a list or text passed to one of the
    // setters.
    if (!dictionary.is_object())
        dictionary = Json::object();
    return dictionary;
}

}
