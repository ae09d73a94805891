/*
 * Checks how UserPermission answers from the permission text of the current UserInfo, through
 * named tests, a raw text search and a table of ids. Each case feeds its text in through grant, or
 * leaves it unset to act as a user who has not signed in. The user info and the table reader are
 * shared by the whole process, so the fixture resets them around the cases; otherwise one case's
 * permissions or table would decide the next one's answers.
 */
#include "core/stores/UserPermission.h"

#include "core/stores/UserInfo.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlo {
namespace {

class UserPermissionTest : public ::testing::Test {
protected:
    void SetUp() override { UserInfo::clearUserInfo(); }
    void TearDown() override
    {
        // A null reader brings back the built-in table, which ShippedTableIsReadable needs after
        // ByIdThroughTheTable has put its own in place.
        UserPermission::setTableReader(nullptr);
        UserInfo::clearUserInfo();
    }
    void grant(const std::string& permission) { UserInfo::sharedUserInfo()->parseUserInfo({ { "permission", permission } }); }

    test::TestEnvironment m_env;
};

TEST_F(UserPermissionTest, NamedTestsSearchThePermissionText)
{
    grant("album:info:edit,album:info:add");
    EXPECT_TRUE(UserPermission::hasAlbumEditPermission());
    EXPECT_TRUE(UserPermission::hasAlbumAddPermission());
    EXPECT_FALSE(UserPermission::hasAlbumDelPermission());
    EXPECT_FALSE(UserPermission::hasVideoPermission());
}

TEST_F(UserPermissionTest, EveryNamedTestHasItsCode)
{
    using Test = bool (*)();
    // No code here may occur inside another, since the search is by substring and the count below
    // would then rise above one.
    const std::pair<Test, const char*> cases[] = {
        { UserPermission::hasVideoPermission, "sch:video:online" },
        { UserPermission::hasFoodEditPermission, "sch:food:edit" },
        { UserPermission::hasCourseViewPermission, "course:info:view" },
        { UserPermission::hasCourseEditPermission, "course:info:edit" },
        { UserPermission::hasHomeworkEditPermission, "sch:homework:edit" },
        { UserPermission::hasHomeworkViewPermission, "sch:homework:view" },
        { UserPermission::hasNoticeEditPermission, "msg:info:edit" },
        { UserPermission::hasAlbumEditPermission, "album:info:edit" },
        { UserPermission::hasStudentInOutPermission, "sch:attendance:student" },
        { UserPermission::hasTeacherInOutPermission, "sch:attendance:teacher" },
        { UserPermission::hasContactsViewPermission, "phonebook:info:view" },
        { UserPermission::hasAuditPermission, "sch:audit:view" },
        { UserPermission::hasAlbumAddPermission, "album:info:add" },
        { UserPermission::hasAlbumUploadPermission, "album:info:upload" },
        { UserPermission::hasAlbumDelPermission, "album:info:del" },
        { UserPermission::hasInformationPermission, "msg:info:toHome" },
    };
    for (const auto& [test, code] : cases) {
        grant(code);
        // Counting the tests that pass also finds one wired to a second code: after
        // grant("sch:food:edit") hasFoodEditPermission alone may answer true, so held is 1.
        int held = 0;
        for (const auto& [other, otherCode] : cases)
            held += other() ? 1 : 0;
        EXPECT_TRUE(test()) << code;
        EXPECT_EQ(held, 1) << code;
    }
    grant("");
    for (const auto& [test, code] : cases)
        EXPECT_FALSE(test()) << code;
}

TEST_F(UserPermissionTest, PlainSubstringSearch)
{
    grant("sch:homework:edit;album:info:upload");
    EXPECT_TRUE(UserPermission::hasPermission("album:info:up")); // a prefix of a held code
    // The search ignores separators, so a match may run across two codes.
    EXPECT_TRUE(UserPermission::hasPermission("edit;album"));
    EXPECT_FALSE(UserPermission::hasPermission("ALBUM:info:upload")); // case-sensitive
    EXPECT_FALSE(UserPermission::hasPermission(""));
}

TEST_F(UserPermissionTest, ByIdThroughTheTable)
{
    // Static because the reader hands out a reference to the table, which has to outlive the call.
    static const Json table = { { "1", "album:info:add" }, { "2", "无" }, { "3", "" } };
    UserPermission::setTableReader([]() -> const Json& { return table; });
    EXPECT_TRUE(UserPermission::hasPermissionById(2)); // before any login
    EXPECT_FALSE(UserPermission::hasPermissionById(1));
    grant("album:info:add");
    EXPECT_TRUE(UserPermission::hasPermissionById(1));
    EXPECT_TRUE(UserPermission::hasPermissionById("1"));
    // Id 3 exists but has an empty code, id 99 does not exist and null is no id: all three are
    // refused.
    EXPECT_FALSE(UserPermission::hasPermissionById(3));
    EXPECT_FALSE(UserPermission::hasPermissionById(99));
    EXPECT_FALSE(UserPermission::hasPermissionById(nullptr));
}

TEST_F(UserPermissionTest, ShippedTableIsReadable)
{
    EXPECT_TRUE(UserPermission::hasPermissionById(17)); // "无"
    EXPECT_FALSE(UserPermission::hasPermissionById(14));
    grant("album:info:upload");
    EXPECT_TRUE(UserPermission::hasPermissionById(14));
    EXPECT_FALSE(UserPermission::hasPermissionById(1000));
}

}
}
