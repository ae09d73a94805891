// PlatformAppClients: the application delegate's platform clients, the app's shared ones.
#pragma once

#include "core/shell/AppClients.h"

namespace vorlo {

// Implements AppClients on the real platform clients. The map manager is the only state an object
// holds; messaging, share, payment, analytics and reachability are shared instances, so a second
// object would act on the same ones.
class PlatformAppClients : public AppClients {
public:
    void startAnalytics(const std::string& appKey, int reportPolicy, const std::string& channel, const std::string& version) override;
    // The new client is only returned, not stored, so the caller has to keep it.
    std::shared_ptr<PushClient> createPushClient(const std::string& appId, const std::string& appKey,
        const std::string& appSecret, const std::string& version, std::weak_ptr<PushClientDelegate> delegate, std::string& error) override;
    void registerMessaging(const std::string& appKey, const std::string& certificateName) override;
    void messagingDidFinishLaunching(const Json& launchOptions) override;
    void messagingDidEnterBackground() override;
    void messagingWillEnterForeground() override;
    void messagingWillTerminate() override;
    void messagingDidRegister(const std::vector<std::uint8_t>& deviceToken) override;
    void messagingDidFailToRegister(const std::string& error) override;
    void messagingLogoff(std::function<void(bool failed)> completion) override;
    void configureShare(const ShareIdentity& identity) override;
    void shareDidBecomeActive() override;
    bool shareHandleOpenURL(const std::string& url) override;
    bool paymentHandleOpenURL(const std::string& url, PaymentClient::Completion completion) override;
    void initDatabase() override;
    bool startMap(const std::string& key, std::weak_ptr<MapListener> listener) override;
    ObserverToken observeNetwork(std::function<void(ReachabilityStatus)> handler) override;

private:
    // Null until startMap runs, and replaced by each further call. It is destroyed with this
    // object, which must therefore outlive the use of the map.
    std::unique_ptr<MapManager> m_mapManager;
};

}
