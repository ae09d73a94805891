#include "platform/foundation/Keychain.h"

#include "platform/foundation/Log.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorlo;

namespace {

KeychainItem deviceItem()
{
    return { "com.vorlo.device", "device", "UUID", { 'A', 'B', 'C', 0 } };
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

}

TEST(Keychain, AddFindUpdateDelete)
{
    test::TestEnvironment env;
    ASSERT_TRUE(Keychain::add(deviceItem()));
    EXPECT_FALSE(Keychain::add(deviceItem())) << "a second item of the same service and account";
    ASSERT_TRUE(Keychain::add({ "other", "device", "token", { 1 } }));

    auto found = Keychain::find("com.vorlo.device", "device");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->description, "UUID");
    EXPECT_EQ(found->data, deviceItem().data);
    EXPECT_EQ(Keychain::findByDescription("token")->service, "other");
    EXPECT_FALSE(Keychain::find("com.vorlo.device", "nobody"));
    EXPECT_FALSE(Keychain::findByDescription("none"));

    EXPECT_TRUE(Keychain::update("com.vorlo.device", "device", { 9, 9 }));
    EXPECT_EQ(Keychain::findByDescription("UUID")->data, (std::vector<std::uint8_t> { 9, 9 }));
    EXPECT_FALSE(Keychain::update("missing", "device", { 1 }));

    EXPECT_TRUE(Keychain::remove("com.vorlo.device", "device"));
    EXPECT_FALSE(Keychain::remove("com.vorlo.device", "device"));
    EXPECT_FALSE(Keychain::findByDescription("UUID"));
    EXPECT_TRUE(Keychain::find("other", "device"));
}

TEST(Keychain, FileIsOnlyForTheOwner)
{
    test::TestEnvironment env;
    ASSERT_TRUE(Keychain::add(deviceItem()));
    EXPECT_EQ(modeOf(Keychain::path()), 0600u);
    EXPECT_EQ(modeOf(Keychain::path().parent_path()), 0700u);
    ASSERT_TRUE(Keychain::update("com.vorlo.device", "device", { 2 }));
    EXPECT_EQ(modeOf(Keychain::path()), 0600u);
}

// A keychain folder left open is closed before the file goes in; one of another user is refused.
TEST(Keychain, AFolderThatIsNotPrivateIsClosedOrRefused)
{
    test::TestEnvironment env;
    const auto folder = Keychain::path().parent_path();
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ASSERT_TRUE(Keychain::add(deviceItem()));
    EXPECT_EQ(modeOf(folder), 0700u);

    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    } else {
        // A user cannot give a folder away: the keychain's place is taken by a folder that is
        // no folder instead.
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "x";
    }
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    EXPECT_FALSE(Keychain::add({ "other", "device", "token", { 1 } }));
    Log::setSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the keychain folder cannot be used"), std::string::npos) << errors[0];
}

TEST(Keychain, NothingIsLogged)
{
    test::TestEnvironment env;
    int lines = 0;
    Log::setLevel(LogLevel::Debug);
    Log::setSink([&](LogLevel, std::string_view, std::string_view) { ++lines; });
    Keychain::add(deviceItem());
    Keychain::find("com.vorlo.device", "device");
    Keychain::update("com.vorlo.device", "device", { 3 });
    Keychain::remove("com.vorlo.device", "device");
    Log::setSink(nullptr);
    Log::setLevel(LogLevel::Info);
    EXPECT_EQ(lines, 0);
}

TEST(Keychain, CorruptFileReadsAsEmpty)
{
    test::TestEnvironment env;
    std::filesystem::create_directories(Keychain::path().parent_path());
    FILE* file = std::fopen(Keychain::path().c_str(), "w");
    std::fputs("garbage", file);
    std::fclose(file);
    EXPECT_FALSE(Keychain::findByDescription("UUID"));
    EXPECT_TRUE(Keychain::add(deviceItem()));
    EXPECT_TRUE(Keychain::findByDescription("UUID"));
}
