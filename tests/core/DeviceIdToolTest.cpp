/*
 * Checks the persistent device identifier, the MD5 helpers and the parameters common to requests,
 * which build on one another: the tail of the identifier is hashed into the imei parameter. The
 * fixture clears the shared user around each test and diverts log text into a string, so a test
 * can also assert what must stay out of the log.
 */
#include "core/stores/DeviceIdTool.h"

#include "core/network/HttpRequestData.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sys/stat.h>

namespace vorlo {
namespace {

class DeviceIdToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // User info is shared by the whole process, so a login left by one test would change the
        // request parameters seen by the next.
        UserInfo::clearUserInfo();
        Log::setSink([this](LogLevel, std::string_view, std::string_view text) { m_log += std::string(text) + "\n"; });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture; left installed, a later log call would write
        // into a destroyed m_log.
        Log::setSink(nullptr);
        UserInfo::clearUserInfo();
    }

    test::TestEnvironment m_env;
    std::string m_log;
};

TEST_F(DeviceIdToolTest, IdentifierIsMadeOnceAndKept)
{
    std::string first = DeviceIdTool::UDID();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << first;
    EXPECT_EQ(DeviceIdTool::UDID(), first);
    EXPECT_EQ(DeviceIdTool::getUDIDFromKeyChain(), first);

    // The short form starts at offset 16, inside the third group: 2 digits, a dash, 4 digits, a
    // dash and 12 digits make 20 characters.
    std::string shortId = DeviceIdTool::UDID16();
    EXPECT_EQ(shortId.size(), 20u);
    EXPECT_EQ(shortId.substr(0, 2), first.substr(16, 2));
    EXPECT_EQ(shortId, first.substr(16));

    auto item = Keychain::findByDescription("UUID");
    ASSERT_TRUE(item);
    EXPECT_EQ(std::string(item->data.begin(), item->data.end()), first);
    struct stat info {};
    ASSERT_EQ(stat(Keychain::path().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // Searching for the tail covers both forms, since the full identifier contains it.
    EXPECT_EQ(m_log.find(first.substr(16)), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("Add KeyChain Item Success!!!"), std::string::npos);
}

TEST_F(DeviceIdToolTest, SetUpdatesAnExistingItemAndRemoveDeletesIt)
{
    EXPECT_FALSE(DeviceIdTool::updateUDIDInKeyChain("X")); // nothing to update yet
    EXPECT_TRUE(DeviceIdTool::settUDIDToKeyChain("00000000-0000-4000-8000-000000000001"));
    // Setting over an existing item must replace it, whereas a plain update fails when there is no
    // item.
    EXPECT_TRUE(DeviceIdTool::settUDIDToKeyChain("00000000-0000-4000-8000-000000000002"));
    EXPECT_EQ(DeviceIdTool::UDID(), "00000000-0000-4000-8000-000000000002");
    EXPECT_TRUE(DeviceIdTool::removeUDIDFromKeyChain());
    EXPECT_FALSE(DeviceIdTool::getUDIDFromKeyChain());
    EXPECT_NE(m_log.find("KeyChain Item: UUID not found!!!"), std::string::npos);
    EXPECT_NE(DeviceIdTool::UDID(), "00000000-0000-4000-8000-000000000002");
}

TEST_F(DeviceIdToolTest, Md5Digests)
{
    const std::pair<const char*, const char*> cases[] = { { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" }, { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" } };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(MD5::md5(text), digest);
        std::string upper = digest;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(MD5::md5Encrypt(text), upper);
    }
    // The input is 7 bytes long, but hashing stops at the first NUL, so "def" has no effect on the
    // digest.
    EXPECT_EQ(MD5::md5(std::string("abc\0def", 7)), MD5::md5("abc"));
    EXPECT_EQ(MD5::md5("小明"), "4cf350692a4a3bb54d13daacfe8c683b");
}

TEST_F(DeviceIdToolTest, CommonParametersBeforeAndAfterLogin)
{
    Json before = HttpRequestData().data;
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(before["account"], "");
    EXPECT_EQ(before["imei"], MD5::md5(DeviceIdTool::UDID16()));

    // The id comes back as userId, and the password must not reach the parameters; comparing the
    // whole object catches an extra key as well as a wrong one. Values keep their JSON type, so
    // classId stays the string "9".
    UserInfo::sharedUserInfo()->parseUserInfo({ { "account", "13800000000" }, { "userType", 1 }, { "id", 42 },
        { "schoolId", 3 }, { "classId", "9" }, { "password", "secret" } });
    Json after = HttpRequestData().data;
    EXPECT_EQ(after, (Json { { "imei", MD5::md5(DeviceIdTool::UDID16()) }, { "account", "13800000000" },
                         { "userType", 1 }, { "userId", 42 }, { "schoolId", 3 }, { "classId", "9" } }));
}

}
}
