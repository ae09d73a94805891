/*
 * Checks how resources are found by name and how settings are looked up, first with the shipped
 * resource folder and then with a folder made by the test. The override works through an
 * environment variable of the process, and settings are reloaded whenever that variable changes. A
 * test first builds its environment, then the override, then writes its files, and only then reads
 * values. A value set in the environment goes before the one in the file, and whatever cannot be
 * found or parsed gives an empty result or the caller's fallback.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"

#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace vorlo;

namespace {

// Points the bundle at a folder of the test for its lifetime.
class ResourceFolder {
public:
    // The variable is set before the reload, so that the next lookup reads from the new folder.
    // Files may be written after this, as the tests do, but before the first value is asked for.
    explicit ResourceFolder(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        ::setenv("VORLO_RESOURCES", folder.c_str(), 1);
        Settings::reload();
    }
    ~ResourceFolder()
    {
        ::unsetenv("VORLO_RESOURCES");
        // Runs after the variable is removed, so that later tests do not see values of this
        // folder.
        Settings::reload();
    }
    // A copy would remove the variable in its own destructor while the first object still relies
    // on it.
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;
};

}

TEST(Bundle, ShippedStringsTableAndDefaults)
{
    test::TestEnvironment env;
    EXPECT_EQ(Bundle::resourceDirectory(), test::TestEnvironment::sourceDir() / "resources");
    EXPECT_FALSE(Bundle::localizedString("kVorloToastStringWXNotInstalled", "").empty());
    EXPECT_EQ(Bundle::localizedString("noSuchKey", "fallback"), "fallback");
    // The key exists in the default table, but an unknown table gives the fallback all the same.
    EXPECT_EQ(Bundle::localizedString("kVorloToastStringWXNotInstalled", "fallback", "NoSuchTable"), "fallback");
}

TEST(Bundle, ResourcesByNameFromTheOverrideFolder)
{
    test::TestEnvironment env;
    ResourceFolder folder(env.root() / "res");
    ASSERT_TRUE(PropertyList::write(Json { { "101", "无" } }, env.root() / "res" / "permission.plist"));
    std::ofstream(env.root() / "res" / "broken.plist") << "<plist><dict>";
    // Lies one level above the resource folder, exactly where "../secret" would lead. The refusal
    // below therefore cannot come from the file being absent.
    std::ofstream(env.root() / "secret.plist") << "outside";

    EXPECT_EQ(Bundle::pathForResource("permission", "plist"), env.root() / "res" / "permission.plist");
    EXPECT_EQ(Bundle::plist("permission.plist"), (Json { { "101", "无" } }));
    EXPECT_FALSE(Bundle::plist("MenuTitles.plist"));
    EXPECT_FALSE(Bundle::plist("broken.plist"));
    // A name with a path in it, a bare ".." and an empty name are all refused.
    const std::pair<const char*, const char*> refused[] = { { "../secret", "plist" }, { "..", "" }, { "", "" }, { "sub/x", "plist" } };
    for (const auto& [name, type] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Bundle::pathForResource(name, type));
    }
}

TEST(Settings, ShippedFileHasEveryKey)
{
    test::TestEnvironment env;
    Settings::reload();
    EXPECT_EQ(Settings::value(SettingKey::requestBodyKey).size(), 16u);
    EXPECT_EQ(Settings::value(SettingKey::requestBodyIv).size(), 16u);
    EXPECT_EQ(Settings::value(SettingKey::messagingCertificateName), "production");
    std::ifstream file(test::TestEnvironment::sourceDir() / "resources" / "settings.json");
    // Parsing without exceptions turns a broken file into a discarded value that contains no key,
    // so the loop reports each key instead of the test stopping with an exception.
    Json shipped = Json::parse(file, nullptr, false);
    // Presence is checked in the file itself, because value() gives an empty text for a missing
    // key and could not tell it from an empty entry.
    for (auto key : { SettingKey::baseUrl, SettingKey::ossBaseUrl, SettingKey::analyticsAppKey, SettingKey::pushAppId,
             SettingKey::pushAppKey, SettingKey::pushAppSecret, SettingKey::messagingAppKey, SettingKey::qqAppId,
             SettingKey::qqAppKey, SettingKey::wechatAppId, SettingKey::wechatAppSecret, SettingKey::shareDefaultUrl,
             SettingKey::sinaAppKey, SettingKey::sinaRedirectUrl, SettingKey::paymentUrlScheme, SettingKey::mapKey,
             SettingKey::maxJsonAnswerBytes, SettingKey::maxPictureAnswerBytes, SettingKey::maxFileAnswerBytes,
             SettingKey::imageMemoryCacheBytes })
        EXPECT_TRUE(shipped.contains(key)) << key;
}

TEST(Settings, EnvironmentNamesAndOverrides)
{
    test::TestEnvironment env;
    const std::pair<const char*, const char*> names[] = {
        { "baseUrl", "VORLO_BASE_URL" },
        { "pushAppSecret", "VORLO_PUSH_APP_SECRET" },
        { "ossBaseUrl", "VORLO_OSS_BASE_URL" },
        { "mapKey", "VORLO_MAP_KEY" },
    };
    // The name is the prefix VORLO_ and the key in capitals, with an underscore before each inner
    // capital: pushAppSecret becomes VORLO_PUSH_APP_SECRET.
    for (const auto& [key, name] : names)
        EXPECT_EQ(Settings::environmentName(key), name);

    ResourceFolder folder(env.root() / "res");
    std::ofstream(env.root() / "res" / "settings.json") << R"({"baseUrl": "http://file.example/", "port": 8080})";
    EXPECT_EQ(Settings::value("baseUrl"), "http://file.example/");
    // The file holds a number, yet the value comes back as text.
    EXPECT_EQ(Settings::value("port"), "8080");
    EXPECT_EQ(Settings::value("missing"), "");
    ::setenv("VORLO_BASE_URL", "http://env.example/", 1);
    // There is no reload after the variable is set or removed, so the environment must be
    // consulted on each lookup and the file value must show again afterwards.
    EXPECT_EQ(Settings::value("baseUrl"), "http://env.example/");
    ::unsetenv("VORLO_BASE_URL");
    EXPECT_EQ(Settings::value("baseUrl"), "http://file.example/");
}

// A settings file that does not parse behaves like one without keys: the lookup gives an empty
// text and does not throw.
TEST(Settings, UnreadableFileGivesEmptyValues)
{
    test::TestEnvironment env;
    ResourceFolder folder(env.root() / "res");
    std::ofstream(env.root() / "res" / "settings.json") << "{ not json";
    EXPECT_EQ(Settings::value("baseUrl"), "");
}
