// PushClient: the push-notification client. Made with the app's identity (id, key, secret) and a
// delegate, it registers the installation on the main loop and hands over its client id; it keeps the
// device token and an alias, and holds the transparent payloads that arrive (a test or a person
// delivers them with deliverPayload) until the app asks for their bytes. Nothing leaves the process.
//
//     std::string error;
//     auto client = PushClient::create(appId, appKey, appSecret, "1.0", delegate, error);
//     client->registerDeviceToken(hexToken);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

struct PushClientDelegate {
    virtual ~PushClientDelegate() = default;
    virtual void registered(const std::string& /*clientId*/) { }
    virtual void receivedPayload(const std::string& /*payloadId*/, const std::string& /*appId*/) { }
    virtual void sentMessage(const std::string& /*messageId*/, int /*result*/) { }
    virtual void occurredError(const std::string& /*description*/) { }
};

class PushClient : public std::enable_shared_from_this<PushClient> {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A running client, or none with `error` set when an identity part is missing or the service is
    // made to refuse (setRefusesStart). Registration follows on the main loop.
    static std::shared_ptr<PushClient> create(const std::string& appId, const std::string& appKey,
        const std::string& appSecret, const std::string& appVersion, std::weak_ptr<PushClientDelegate> delegate,
        std::string& error);

    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;
    ~PushClient();

    // Stops the client for good: no callback is made after it.
    void destroy();
    bool isRunning() const { return m_running; }

    const std::string& appId() const { return m_appId; }
    const std::string& appVersion() const { return m_appVersion; }
    // Empty until registered. The service gives one installation the same id every time.
    const std::string& clientId() const { return m_clientId; }

    void registerDeviceToken(const std::string& hexToken) { m_deviceToken = hexToken; }
    const std::string& deviceToken() const { return m_deviceToken; }

    bool bindAlias(const std::string& alias);
    bool unbindAlias(const std::string& alias);
    const std::string& alias() const { return m_alias; }

    // The bytes of a payload that arrived, once; none for an unknown id.
    std::optional<Bytes> payloadBytes(const std::string& payloadId);

    // Sends bytes to another app of the service; the result (1 delivered) arrives on the main loop.
    std::string sendMessage(const Bytes& body, const std::string& targetAppId);

    // --- What a test or a person does to the service side ---
    // A transparent payload arrives: the delegate hears of it on the main loop. Returns its id.
    std::string deliverPayload(const Bytes& bytes, const std::string& appId);
    std::string deliverPayload(const std::string& text, const std::string& appId);
    // An error of the service reaches the delegate on the main loop.
    void reportError(const std::string& description);
    // The next create() fails with this description (empty: creation succeeds again).
    static void setRefusesStart(const std::string& description);
    // The result that the next sendMessage reports (1 by default).
    void setNextSendResult(int result) { m_nextSendResult = result; }

private:
    PushClient(std::string appId, std::string appVersion, std::weak_ptr<PushClientDelegate> delegate);

    void beginRegistration();
    template <typename Call> void toDelegate(Call call);

    std::string m_appId;
    std::string m_appVersion;
    std::weak_ptr<PushClientDelegate> m_delegate;
    bool m_running { true };
    std::string m_clientId;
    std::string m_deviceToken;
    std::string m_alias;
    std::map<std::string, Bytes> m_payloads;
    std::uint64_t m_nextId { 1 };
    int m_nextSendResult { 1 };
};

}
