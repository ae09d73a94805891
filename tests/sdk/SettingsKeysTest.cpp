// The keys in the shipped settings file have the forms the clients accept.
#include "platform/foundation/Settings.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/sdk/push/PushClient.h"
#include "platform/sdk/share/ShareClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

// Starts the analytics, push, messaging, share and map clients from the real settings values in
// one run, then searches the whole log for the keys and secrets among them.
TEST(SettingsKeys, EveryClientStartsWithTheSettingsFileAndLogsNoneOfIt)
{
    test::TestEnvironment env;
    // Begins before the settings are reloaded, so lines written while they are read are searched
    // as well.
    test::LogCapture log;
    Settings::reload();

    AnalyticsClient analytics;
    EXPECT_TRUE(analytics.startWithAppKey(Settings::value(SettingKey::analyticsAppKey), 1, ""));

    std::string error;
    // The base class can be used as it is; this test needs a delegate but not its events.
    auto delegate = std::make_shared<PushClientDelegate>();
    auto push = PushClient::create(Settings::value(SettingKey::pushAppId), Settings::value(SettingKey::pushAppKey),
        Settings::value(SettingKey::pushAppSecret), "1", delegate, error);
    EXPECT_TRUE(push) << error;

    auto im = ImClient::create(env.root() / "im");
    // The expected answer is false here, while the analytics and map starts must return true.
    EXPECT_FALSE(im->registerApp(Settings::value(SettingKey::messagingAppKey), Settings::value(SettingKey::messagingCertificateName)));

    ShareClient share;
    share.setQQ(Settings::value(SettingKey::qqAppId), Settings::value(SettingKey::qqAppKey), Settings::value(SettingKey::shareDefaultUrl));
    share.setWeChat(Settings::value(SettingKey::wechatAppId), Settings::value(SettingKey::wechatAppSecret), Settings::value(SettingKey::shareDefaultUrl));
    share.setSinaWeibo(Settings::value(SettingKey::sinaAppKey), Settings::value(SettingKey::sinaRedirectUrl));
    // One platform for each of the three set calls above.
    EXPECT_TRUE(share.isRegistered("qq") && share.isRegistered("wxsession") && share.isRegistered("sina"));

    MapManager map;
    EXPECT_TRUE(map.start(Settings::value(SettingKey::mapKey), {}));
    // Runs the work the clients have queued, so that its log lines are captured before the search.
    env.runUntilIdle();

    EXPECT_FALSE(log.lines().empty());
    for (auto key : { SettingKey::analyticsAppKey, SettingKey::pushAppKey, SettingKey::pushAppSecret, SettingKey::messagingAppKey,
             SettingKey::qqAppKey, SettingKey::wechatAppSecret, SettingKey::sinaAppKey, SettingKey::mapKey }) {
        std::string value = Settings::value(key);
        // Checked first because an empty text is found in any line: a missing setting would look
        // like a leak, while this names the key.
        ASSERT_FALSE(value.empty()) << key;
        EXPECT_FALSE(log.contains(value)) << key;
    }
}
