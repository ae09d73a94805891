/*
 * Checks how a server answer becomes the signed-in user's record and what the record derives from
 * it, such as masked texts, display names, flags and picture addresses. There is one shared record
 * per process: parsed() fills it in place, and clearUserInfo() makes the next request for it
 * return a new object. The fixture clears it around each test, and loops clear it again where
 * values left from one case could hide a fault in the next. The album dictionary is the exception,
 * as it is also kept in UserDefaults.
 */
#include "core/stores/UserInfo.h"

#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlo {
namespace {

class UserInfoTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so a record left behind by other tests in the process
    // cannot leak in.
    void SetUp() override { UserInfo::clearUserInfo(); }
    void TearDown() override { UserInfo::clearUserInfo(); }

    // Parses into the current shared record, not a new one, so two calls without a clear between
    // them return the same object and the second changes what the first returned.
    std::shared_ptr<UserInfo> parsed(const Json& answer)
    {
        auto user = UserInfo::sharedUserInfo();
        user->parseUserInfo(answer);
        return user;
    }

    test::TestEnvironment m_env;
};

// Ids are JSON null until an answer is parsed, which tells a fresh record from one whose id is 0.
// Asking twice without a clear gives the same object.
TEST_F(UserInfoTest, FreshRecordIsEmpty)
{
    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(user->account, "");
    EXPECT_TRUE(user->userId.is_null());
    EXPECT_TRUE(user->userType.is_null());
    EXPECT_FALSE(user->hasPayPasswd);
    EXPECT_EQ(user, UserInfo::sharedUserInfo());
}

TEST_F(UserInfoTest, VirtualSchoolAccounts)
{
    // The account must begin with "xny": "axny" contains it later and does not count, and "xn1"
    // breaks off too early.
    const std::pair<const char*, bool> cases[] = { { "xny", true }, { "xny0012", true }, { "xn", false },
        { "xn1", false }, { "axny", false }, { "13800138000", false }, { "", false } };
    // There is no clear between cases, so the false results after the true ones also show that
    // each parse sets the flag anew.
    for (const auto& [account, isVirtual] : cases)
        EXPECT_EQ(parsed({ { "account", account } })->isVirtualSchoolAccount, isVirtual) << account;
}

TEST_F(UserInfoTest, PhoneAndEmailMasks)
{
    struct Case {
        const char* phone;
        const char* phoneShown;
        const char* email;
        const char* emailShown;
    };
    const Case cases[] = {
        { "123456", "123456", "a@b.cn", "" },
        { "1234567", "123****", "ab@c.com", "ab@***om" },
        { "13812345678", "138****5678", "parent@mail.cn", "par***@mail.cn" },
    };
    for (const auto& c : cases) {
        UserInfo::clearUserInfo();
        auto user = parsed({ { "phone", c.phone }, { "email", c.email } });
        EXPECT_EQ(user->phoneNumberForShow, c.phoneShown);
        EXPECT_EQ(user->emailForShow, c.emailShown) << c.email;
        // Masking affects the display text; the stored number stays complete.
        EXPECT_EQ(user->phoneNumber, c.phone);
    }
}

TEST_F(UserInfoTest, NameShownFollowsTypeNicknameAndRelation)
{
    struct Case {
        Json answer;
        const char* shown;
    };
    // A nickname wins for both user types, and a null one counts as absent. Without it, type 1
    // shows userName, while type 0 shows babyName, 的 and a word for the relation. Relation codes
    // may arrive as text ("3"), and an unlisted code such as 9 or a missing one falls back to 家长.
    const Case cases[] = {
        { { { "userType", 0 }, { "babyName", "小明" }, { "accountRelation", 2 } }, "小明的爸爸" },
        { { { "userType", 0 }, { "babyName", "小明" }, { "accountRelation", 1 } }, "小明的妈妈" },
        { { { "userType", 0 }, { "babyName", "小明" }, { "accountRelation", 6 } }, "小明的外婆" },
        { { { "userType", 0 }, { "babyName", "小明" }, { "accountRelation", 9 } }, "小明的家长" },
        { { { "userType", 0 }, { "babyName", "小明" }, { "accountRelation", "3" } }, "小明的爷爷" },
        { { { "userType", 0 }, { "babyName", "小明" }, { "userNickname", nullptr } }, "小明的家长" },
        { { { "userType", 1 }, { "userName", "王老师" } }, "王老师" },
        { { { "userType", 1 }, { "userName", "王老师" }, { "userNickname", "园长" } }, "园长" },
        { { { "userType", 0 }, { "babyName", "小明" }, { "userNickname", "明妈" } }, "明妈" },
    };
    for (const auto& c : cases) {
        UserInfo::clearUserInfo();
        EXPECT_EQ(parsed(c.answer)->userNickNameForShow, c.shown) << c.answer.dump();
    }
}

TEST_F(UserInfoTest, TeacherAndParentReadDifferentKeys)
{
    // One answer carries both sets of keys with different values, so the results show which set
    // was read. Type 1 takes id, birthday and sex; type 0 takes babyId, babyBirthDay and babySex.
    Json answer = { { "id", 42 }, { "babyId", 7 }, { "babyBirthDay", "2020-01-02" }, { "birthday", "1990-03-04" },
        { "sex", 1 }, { "babySex", 2 } };
    answer["userType"] = 1;
    auto teacher = parsed(answer);
    EXPECT_EQ(teacher->babyId, 42);
    EXPECT_EQ(teacher->birthday, "1990-03-04");
    EXPECT_EQ(teacher->sex, 1);

    // Starts a new record, so no teacher value can pass for a parsed parent value.
    UserInfo::clearUserInfo();
    answer["userType"] = 0;
    auto parent = parsed(answer);
    EXPECT_EQ(parent->babyId, 7);
    EXPECT_EQ(parent->birthday, "2020-01-02");
    EXPECT_EQ(parent->sex, 2);
}

TEST_F(UserInfoTest, FlagsFromTheirCodes)
{
    // The codes do not share one meaning: for the pay password and the phone, e-mail, QQ and
    // WeiXin bindings 0 means yes, while for the bank card and canFetch 1 means yes. A code sent
    // as the text "0" is read like the number.
    auto user = parsed({ { "payPaswd", 0 }, { "isPhoneVertify", "0" }, { "isEmailVerify", 1 }, { "isBindBankCard", 1 },
        { "isQq", 0 }, { "isWx", 1 }, { "canFetch", 1 } });
    EXPECT_TRUE(user->hasPayPasswd);
    EXPECT_TRUE(user->hasBindMobilePhone);
    EXPECT_FALSE(user->hasBindEmail);
    EXPECT_TRUE(user->hasBindBankCard);
    EXPECT_TRUE(user->hasBindQQ);
    EXPECT_FALSE(user->hasBindWeiXin);
    EXPECT_TRUE(user->hasBindSina); // missing reads as 0
    EXPECT_TRUE(user->isCanFetch);
    EXPECT_FALSE(user->showServiceMenu);

    UserInfo::clearUserInfo();
    // Missing codes read as 0, so an empty answer turns hasPayPasswd on, although it is off in a
    // record that has never been parsed.
    auto missing = parsed(Json::object());
    EXPECT_TRUE(missing->hasPayPasswd);
    EXPECT_FALSE(missing->isCanFetch);
    EXPECT_FALSE(missing->hasBindBankCard);
}

// Numeric fields turn null or missing into 0 but keep numeric text as text, so schoolId may hold
// "12" and not 12. Missing text fields become "". The logo address and babyLogo stay equal, both
// after parsing and after setLogoUrl.
TEST_F(UserInfoTest, TextsAndNumbersAfterParse)
{
    auto user = parsed({ { "account", "13800000000" }, { "userLogoUrl", "/logo/1.jpg" }, { "schoolId", "12" },
        { "classId", nullptr }, { "noticePush", 1 }, { "permission", "album:info:add" }, { "module", "1,2" } });
    EXPECT_EQ(user->logoUrl(), "/logo/1.jpg");
    EXPECT_EQ(user->babyLogo, "/logo/1.jpg");
    EXPECT_EQ(user->schoolId, "12"); // numeric text kept as the answer held it
    EXPECT_EQ(user->classId, 0);
    EXPECT_EQ(user->noticePush, 1);
    EXPECT_EQ(user->taskPush, 0);
    EXPECT_EQ(user->permission, "album:info:add");
    EXPECT_EQ(user->mainPagePlate, "1,2");
    EXPECT_EQ(user->roleName, "");
    user->setLogoUrl("/logo/2.jpg");
    EXPECT_EQ(user->babyLogo, "/logo/2.jpg");
}

TEST_F(UserInfoTest, ClassTitleByShowType)
{
    struct Case {
        int showType;
        const char* nickName;
        const char* title;
    };
    // Type 1 shows the class name, type 2 the nickname, and type 0 both, with the nickname in
    // brackets that vanish when it is empty.
    const Case cases[] = { { 1, "星星班", "大一班" }, { 0, "星星班", "大一班(星星班)" }, { 0, "", "大一班" },
        { 2, "星星班", "星星班" }, { 7, "", "" } };
    for (const auto& c : cases) {
        // Each case supplies all three keys the title depends on, so no clear is needed in
        // between.
        auto user = parsed({ { "className", "大一班" }, { "classNickName", c.nickName }, { "showType", c.showType } });
        EXPECT_EQ(user->className(), c.title) << c.showType;
        EXPECT_EQ(user->rawClassName(), "大一班");
    }
}

TEST_F(UserInfoTest, PictureAddresses)
{
    // The base address comes from a parsed answer, so this must run before getImgUrl is called.
    parsed({ { "imgBaseUrl", "http://img.example/base" } });
    struct Case {
        Json path;
        const char* address;
    };
    const Case cases[] = {
        { "http://other/a.jpg", "http://other/a.jpg" },
        { "https://secure/a.jpg", "https://secure/a.jpg" },
        { "/a.jpg", "http://img.example/base/a.jpg" },
        { "a.jpg", "http://img.example/basea.jpg" },
        { "httpsfoo/a.jpg", "http://img.example/basehttpsfoo/a.jpg" },
        { "/https://x/a.jpg", "http://img.example/base/https://x/a.jpg" },
        { nullptr, "http://img.example/base" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserInfo::getImgUrl(c.path), c.address) << c.path.dump();
    // This address is built on a base of its own, not on the imgBaseUrl parsed above.
    EXPECT_EQ(UserInfo::getOssImgUrl("/noticev3/1.jpg"), "http://127.0.0.1:8080/noticev3/1.jpg");
}

TEST_F(UserInfoTest, AlbumDicSurvivesLogoutAndTempDicsDoNot)
{
    auto user = parsed({ { "account", "13800000000" }, { "id", 5 } });
    // Setting the dictionary also writes it to UserDefaults under "albumInfo", which is how it
    // outlives the record.
    user->setAlbumDic({ { "album12", "2026-01-01 10:00:00" } });
    // photoZanDic() gives access to the stored dictionary itself, so the entry lands in the
    // record.
    user->photoZanDic()["p1"] = 1;
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("albumInfo")->at("album12"), "2026-01-01 10:00:00");

    user->clearTempDic();
    EXPECT_TRUE(user->photoZanDic().empty());
    EXPECT_EQ(user->albumDic().size(), 1u);

    // Clearing swaps the shared object and does not blank the old one, so code that holds a
    // pointer across a logout must ask for the record again. The new record finds the album entry
    // although no answer has been parsed into it.
    UserInfo::clearUserInfo();
    auto fresh = UserInfo::sharedUserInfo();
    EXPECT_NE(fresh, user);
    EXPECT_EQ(fresh->account, "");
    EXPECT_TRUE(fresh->userId.is_null());
    EXPECT_EQ(fresh->albumDic().at("album12"), "2026-01-01 10:00:00");
    EXPECT_EQ(user->account, "13800000000"); // an old reference keeps the old values
}

}
}
