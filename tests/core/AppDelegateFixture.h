// What the application delegate's tests stand on: a fresh application, seams and session record,
// a recording double of the platform clients (the push client, the share client's and the payment
// client's URL recognition are the real ones), and a launched delegate.
#pragma once

#include "core/FixWebViewString.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vorlo::test {

// Writes one line per call into a single list, so a test can check the order of calls across the
// clients and not just within one. Arguments go into the line where a test needs them; the
// application ids and keys are left out.
class RecordingClients : public AppClients {
public:
    std::vector<std::string> calls;
    bool mapStarts { true };
    bool logoffFails { false };
    // Empty until observeNetwork has been called, which happens during the launch; calling it
    // earlier throws std::bad_function_call.
    std::function<void(ReachabilityStatus)> network;

    void startAnalytics(const std::string&, int policy, const std::string&, const std::string& version) override
    {
        record("analytics.start policy=" + std::to_string(policy) + " version=" + version);
    }
    std::shared_ptr<PushClient> createPushClient(const std::string& appId, const std::string& appKey,
        const std::string& appSecret, const std::string& version, std::weak_ptr<PushClientDelegate> delegate, std::string& error) override
    {
        record("push.create");
        return PushClient::create(appId, appKey, appSecret, version, std::move(delegate), error);
    }
    void registerMessaging(const std::string&, const std::string& certificate) override { record("im.register " + certificate); }
    void messagingDidFinishLaunching(const Json&) override { record("im.didFinishLaunching"); }
    void messagingDidEnterBackground() override { record("im.didEnterBackground"); }
    void messagingWillEnterForeground() override { record("im.willEnterForeground"); }
    void messagingWillTerminate() override { record("im.willTerminate"); }
    void messagingDidRegister(const std::vector<std::uint8_t>& token) override { record("im.didRegister " + std::to_string(token.size())); }
    void messagingDidFailToRegister(const std::string& error) override { record("im.didFailToRegister " + error); }
    void messagingLogoff(std::function<void(bool)> completion) override
    {
        record("im.logoff");
        // The completion runs from the main run loop after the caller has returned, so a test must
        // run the loop to see its effect. logoffFails is copied at the time of the call, and true
        // tells the completion that the logoff failed.
        RunLoop::main().post([completion, fails = logoffFails] { completion(fails); });
    }
    void configureShare(const ShareIdentity& identity) override
    {
        record("share.configure");
        ShareClient::shared().setQQ(identity.qqAppId, identity.qqAppKey, identity.defaultUrl);
        ShareClient::shared().setWeChat(identity.wechatAppId, identity.wechatAppSecret, identity.defaultUrl);
    }
    void shareDidBecomeActive() override { record("share.becameActive"); }
    bool shareHandleOpenURL(const std::string& url) override
    {
        record("share.url");
        return ShareClient::shared().handleOpenURL(url);
    }
    bool paymentHandleOpenURL(const std::string& url, PaymentClient::Completion completion) override
    {
        record("pay.url");
        return PaymentClient::shared().handleOpenURL(url, std::move(completion));
    }
    void initDatabase() override { record("db.init"); }
    bool startMap(const std::string&, std::weak_ptr<MapListener> listener) override
    {
        // A listener that is already dead gives a different line, so the launch order test fails
        // if the delegate passes a weak pointer to nothing.
        record(listener.expired() ? "map.start (no listener)" : "map.start");
        return mapStarts;
    }
    ObserverToken observeNetwork(std::function<void(ReachabilityStatus)> handler) override
    {
        record("network.observe");
        network = std::move(handler);
        // The token is empty and the handler is kept here, so a test can still call network after
        // the delegate is gone.
        return {};
    }

    void record(const std::string& call) { calls.push_back(call); }
    // Counts whole lines: "im.didRegister 32" is found with its 32, not as "im.didRegister".
    std::size_t count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

// Gives the shared messaging client, which is made once per process, one folder for the whole test
// binary (a test's sandbox goes with the test), removed when the binary ends. Call before the
// client's first use.
inline void useOneMessagingFolderPerProcess(const std::string& name)
{
    struct Folder {
        std::filesystem::path path;
        ~Folder()
        {
            // The overload with an error code reports failure without throwing; an exception that
            // left this destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Made on the first call and kept until the process exits, so another name in a later call has
    // no effect on the folder. The process id keeps binaries that run at the same time in separate
    // folders.
    static const Folder folder { std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())) };
    ImClient::setSharedFolder(folder.path);
}

inline LocalNotification localNotification(const std::string& body, const Json& userInfo = nullptr)
{
    LocalNotification notification;
    notification.alertBody = body;
    notification.userInfo = userInfo;
    return notification;
}

// Lines written to the log while it lives.
class LogLines {
public:
    LogLines()
    {
        // The sink holds this object's address, so the object must stay where it is while it
        // lives. The text arrives as a view and is copied, since a view need not outlast the call.
        Log::setSink([this](LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
    }
    // Sets the sink to null and does not bring back an earlier one, so use one LogLines at a time.
    ~LogLines() { Log::setSink(nullptr); }
    // Matches a whole line; to look for part of one, search lines directly.
    bool contains(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
    std::vector<std::string> lines;
};

// Much of what the delegate touches is shared by the whole process, so constructor and destructor
// both reset it and state does not pass from test to test. A derived fixture sets its own seams in
// its constructor, which runs after this reset.
class AppDelegateFixture : public ::testing::Test {
protected:
    AppDelegateFixture()
    {
        Application::shared().reset();
        AppSeams::reset();
        UserInfo::clearUserInfo();
        Screen::main().setSize({ 375, 667 });
        Device::current().reset();
        NavigationBar::appearance() = {};
        // The delegate's own tests stand on the empty login screen: the real one asks the server
        // for its welcome picture at once.
        AppSeams::shared().makeLoginScreen = [](const std::string&) { return std::shared_ptr<LoginScreen>(); };
        // Nothing is launched yet, so a test can still change the screen, the seams or the clients
        // before it calls launch().
        m_delegate = std::make_shared<AppDelegate>(m_clients);
        Application::shared().setDelegate(m_delegate);
    }
    ~AppDelegateFixture() override
    {
        // Runs before the members are destroyed, so the shared objects are reset while the
        // delegate, the clients and the environment still exist.
        Application::shared().reset();
        AppSeams::reset();
        UserInfo::clearUserInfo();
        Screen::main().reset();
        Device::current().reset();
        PushClient::setRefusesStart("");
        // These hooks outlive a test and may refer to its locals, so they must not stay installed.
        ToastChannel::setHandler(nullptr);
        SignedInUser::setReader(nullptr);
        FixWebViewString::setScreenWidthSource(nullptr);
    }

    void launch(const Json& options = Json::object())
    {
        Application::shared().launch(options);
        // Drains posted work such as the push client's registration, without which clientId()
        // would still be empty.
        m_env.runUntilIdle();
    }

    // Skips the login screen and the server: it fills in the shared user and reports the login as
    // done. Type and permission have to be set before loginDone, which picks the tab layout from
    // them. User id 42 is the one that the "10#42" payloads of the push tests name.
    void signIn(int userType, const std::string& permission = {})
    {
        auto user = UserInfo::sharedUserInfo();
        user->userType = userType;
        user->userId = 42;
        user->permission = permission;
        m_delegate->loginDone("");
        m_env.runUntilIdle();
    }

    // Declared first, so it is built before the clients and the delegate and destroyed after them.
    TestEnvironment m_env;
    std::shared_ptr<RecordingClients> m_clients { std::make_shared<RecordingClients>() };
    std::shared_ptr<AppDelegate> m_delegate;
};

}
