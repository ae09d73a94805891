// AppClients: the platform clients as the application delegate calls them (analytics, push,
// messaging, share, payment, map, the list cache and the network watch). PlatformAppClients is the
// app's; a test wraps it to see the order of the calls.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/sdk/pay/PaymentClient.h"
#include "platform/sdk/push/PushClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

struct AppClients {
    virtual ~AppClients() = default;

    // Analytics: start (report policy, channel), the app's version, the new-version check.
    virtual void startAnalytics(const std::string& appKey, int reportPolicy, const std::string& channel, const std::string& version) = 0;

    virtual std::shared_ptr<PushClient> createPushClient(const std::string& appId, const std::string& appKey,
        const std::string& appSecret, const std::string& version, std::weak_ptr<PushClientDelegate> delegate, std::string& error) = 0;

    // Messaging.
    virtual void registerMessaging(const std::string& appKey, const std::string& certificateName) = 0;
    virtual void messagingDidFinishLaunching(const Json& launchOptions) = 0;
    virtual void messagingDidEnterBackground() = 0;
    virtual void messagingWillEnterForeground() = 0;
    virtual void messagingWillTerminate() = 0;
    virtual void messagingDidRegister(const std::vector<std::uint8_t>& deviceToken) = 0;
    virtual void messagingDidFailToRegister(const std::string& error) = 0;
    // Logs off, unbinding the device token; `completion` gets whether it failed.
    virtual void messagingLogoff(std::function<void(bool failed)> completion) = 0;

    // Share and login client.
    struct ShareIdentity {
        std::string appKey;
        std::string qqAppId, qqAppKey;
        std::string wechatAppId, wechatAppSecret;
        std::string defaultUrl;
        std::string sinaAppKey, sinaRedirectUrl;
    };
    virtual void configureShare(const ShareIdentity& identity) = 0;
    virtual void shareDidBecomeActive() = 0;
    virtual bool shareHandleOpenURL(const std::string& url) = 0;

    virtual bool paymentHandleOpenURL(const std::string& url, PaymentClient::Completion completion) = 0;

    virtual void initDatabase() = 0;
    // The map client's manager, started with the key and the listener; none when the start failed.
    virtual bool startMap(const std::string& key, std::weak_ptr<MapListener> listener) = 0;
    // The shared reachability monitor: the handler is set and monitoring starts.
    [[nodiscard]] virtual ObserverToken observeNetwork(std::function<void(ReachabilityStatus)> handler) = 0;
};

}
