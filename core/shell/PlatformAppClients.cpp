/*
 * Forwards the delegate's calls to the platform clients, most of which are reached through their
 * shared instances. Launch work such as registering, configuring and starting is separate from the
 * later lifecycle and URL calls, which go straight through to the same instances. Results come
 * back in two ways: directly as return values, or through completions and observers that the
 * caller passes in.
 */
#include "core/shell/PlatformAppClients.h"

#include "core/stores/DataManager.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/im/ImMediaAudioDevice.h"
#include "platform/sdk/share/ShareClient.h"

namespace vorlo {

void PlatformAppClients::startAnalytics(const std::string& appKey, int reportPolicy, const std::string& channel, const std::string& version)
{
    auto& analytics = AnalyticsClient::shared();
    analytics.startWithAppKey(appKey, reportPolicy, channel);
    analytics.setAppVersion(version);
    analytics.checkUpdate();
}

std::shared_ptr<PushClient> PlatformAppClients::createPushClient(const std::string& appId, const std::string& appKey,
    const std::string& appSecret, const std::string& version, std::weak_ptr<PushClientDelegate> delegate, std::string& error)
{
    // The error string is passed on by reference, so whatever PushClient::create writes there
    // reaches the caller's own variable.
    return PushClient::create(appId, appKey, appSecret, version, std::move(delegate), error);
}

void PlatformAppClients::registerMessaging(const std::string& appKey, const std::string& certificateName)
{
    ImClient::shared()->registerApp(appKey, certificateName);
    // Voice records and plays through the media layer, as AMR files.
    ImMediaAudioDevice::installOn(ImClient::shared());
}

// The four lifecycle calls add no checks or state of their own; the messaging client gets each
// event as the delegate reports it.
void PlatformAppClients::messagingDidFinishLaunching(const Json& launchOptions) { ImClient::shared()->applicationDidFinishLaunching(launchOptions); }
void PlatformAppClients::messagingDidEnterBackground() { ImClient::shared()->applicationDidEnterBackground(); }
void PlatformAppClients::messagingWillEnterForeground() { ImClient::shared()->applicationWillEnterForeground(); }
void PlatformAppClients::messagingWillTerminate() { ImClient::shared()->applicationWillTerminate(); }

void PlatformAppClients::messagingDidRegister(const std::vector<std::uint8_t>& deviceToken)
{
    ImClient::shared()->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void PlatformAppClients::messagingDidFailToRegister(const std::string& error)
{
    ImClient::shared()->didFailToRegisterForRemoteNotificationsWithError(error);
}

void PlatformAppClients::messagingLogoff(std::function<void(bool failed)> completion)
{
    // The completion is moved into the callback, so it lives as long as the logoff needs it. The
    // reply is ignored and the error reduced to a flag: an error of any kind gives true, none
    // gives false. An empty completion is allowed, and is tested because calling it would throw.
    ImClient::shared()->logoff(true, [completion = std::move(completion)](const Json&, const std::optional<ImError>& error) {
        if (completion)
            completion(error.has_value());
    });
}

void PlatformAppClients::configureShare(const ShareIdentity& identity)
{
    // QQ and WeChat share the identity's defaultUrl, while Sina Weibo takes its own redirect URL.
    auto& share = ShareClient::shared();
    share.setAppKey(identity.appKey);
    share.setQQ(identity.qqAppId, identity.qqAppKey, identity.defaultUrl);
    share.setWeChat(identity.wechatAppId, identity.wechatAppSecret, identity.defaultUrl);
    share.setSinaWeibo(identity.sinaAppKey, identity.sinaRedirectUrl);
}

void PlatformAppClients::shareDidBecomeActive() { ShareClient::shared().applicationDidBecomeActive(); }
bool PlatformAppClients::shareHandleOpenURL(const std::string& url) { return ShareClient::shared().handleOpenURL(url); }

bool PlatformAppClients::paymentHandleOpenURL(const std::string& url, PaymentClient::Completion completion)
{
    // The returned bool is the client's direct answer about the URL; the payment's result goes to
    // the completion instead.
    return PaymentClient::shared().handleOpenURL(url, std::move(completion));
}

void PlatformAppClients::initDatabase() { DataManager::initDatabase(); }

bool PlatformAppClients::startMap(const std::string& key, std::weak_ptr<MapListener> listener)
{
    // Each call makes a new manager and destroys the one before it, if any. The new one is stored
    // before it starts, and stays stored even when start returns false.
    m_mapManager = std::make_unique<MapManager>();
    return m_mapManager->start(key, std::move(listener));
}

ObserverToken PlatformAppClients::observeNetwork(std::function<void(ReachabilityStatus)> handler)
{
    auto& monitor = Reachability::sharedMonitor();
    // The observer is added before monitoring starts, so a status reported during the start is not
    // missed. The token goes to the caller and no copy is kept here.
    auto token = monitor.addStatusObserver(std::move(handler));
    monitor.startMonitoring();
    return token;
}

}
