/*
 * Simulates a push service inside the process: create() starts a client, and registration,
 * messages and payloads are reported to its delegate. These reports pass through toDelegate(),
 * which posts them to the main loop and drops them if the client has been stopped or either side
 * is gone. A payload's bytes wait in the client under an id until the delegate fetches them.
 */
#include "platform/sdk/push/PushClient.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <functional>
#include <mutex>

namespace vorlo {

namespace {

// Guards g_refusal, which create() reads and setRefusesStart() writes.
std::mutex g_pushMutex;
std::string g_refusal;

// The installation's own random part, the same for the whole run, so that every client made for one
// app id is given the same client id, as the service does for one phone.
const std::string& installationSeed()
{
    static const std::string seed = [] {
        // Sixteen hex digits and the closing null.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Random::uint64()));
        return std::string(text);
    }();
    return seed;
}

std::string clientIdFor(const std::string& appId)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : installationSeed() + "/" + appId)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash),
        static_cast<unsigned long long>(hash * 0x9E3779B97F4A7C15ull));
    return text;
}

}

std::shared_ptr<PushClient> PushClient::create(const std::string& appId, const std::string& appKey,
    const std::string& appSecret, const std::string& appVersion, std::weak_ptr<PushClientDelegate> delegate,
    std::string& error)
{
    {
        std::lock_guard lock(g_pushMutex);
        // Checked before the arguments, so a set refusal is reported even when the id, key or
        // secret is empty.
        if (!g_refusal.empty()) {
            error = g_refusal;
            return nullptr;
        }
    }
    if (appId.empty() || appKey.empty() || appSecret.empty()) {
        error = "push client: the app id, key and secret are all needed";
        return nullptr;
    }
    error.clear();
    std::shared_ptr<PushClient> client(new PushClient(appId, appVersion, std::move(delegate)));
    // Done after construction because weak_from_this() is empty until a shared_ptr owns the
    // client; from the constructor the registration would be dropped.
    client->beginRegistration();
    Log::info("Push", "client started");
    return client;
}

void PushClient::setRefusesStart(const std::string& description)
{
    std::lock_guard lock(g_pushMutex);
    g_refusal = description;
}

PushClient::PushClient(std::string appId, std::string appVersion, std::weak_ptr<PushClientDelegate> delegate)
    : m_appId(std::move(appId))
    , m_appVersion(std::move(appVersion))
    , m_delegate(std::move(delegate))
{
}

PushClient::~PushClient() = default;

// Reports already posted but not yet run are dropped as well, since toDelegate() tests m_running
// again on the main loop. Payloads not yet fetched are lost.
void PushClient::destroy()
{
    m_running = false;
    m_clientId.clear();
    m_payloads.clear();
}

template <typename Call>
void PushClient::toDelegate(Call call)
{
    RunLoop::main().post([weak = weak_from_this(), call = std::move(call)] {
        // The strong references last through the call, so a delegate may let go of its client, or
        // of itself, inside the callback.
        auto self = weak.lock();
        if (!self || !self->m_running)
            return;
        if (auto delegate = self->m_delegate.lock())
            AnswerGuard::run("push callback", [&] { call(*self, *delegate); });
    });
}

void PushClient::beginRegistration()
{
    toDelegate([](PushClient& self, PushClientDelegate& delegate) {
        // The id is set just before registered() is called, so it is not there yet when create()
        // returns.
        self.m_clientId = clientIdFor(self.m_appId);
        delegate.registered(self.m_clientId);
    });
}

bool PushClient::bindAlias(const std::string& alias)
{
    if (!m_running || alias.empty())
        return false;
    // One alias is held at a time: binding "b" after "a" replaces it, and unbinding "a" then
    // answers false.
    m_alias = alias;
    return true;
}

bool PushClient::unbindAlias(const std::string& alias)
{
    if (!m_running || alias.empty() || alias != m_alias)
        return false;
    m_alias.clear();
    return true;
}

// Hands the bytes out once; a second call with the same id finds nothing. They are moved out
// before the erase, which destroys the entry.
std::optional<PushClient::Bytes> PushClient::payloadBytes(const std::string& payloadId)
{
    auto found = m_payloads.find(payloadId);
    if (found == m_payloads.end())
        return std::nullopt;
    Bytes bytes = std::move(found->second);
    m_payloads.erase(found);
    return bytes;
}

std::string PushClient::sendMessage(const Bytes& body, const std::string& targetAppId)
{
    // The counter is shared with deliverPayload(), so "msg-4" may be followed by "payload-5".
    std::string messageId = "msg-" + std::to_string(m_nextId++);
    // An empty target or body is reported as 0. A stopped client still returns an id, but
    // toDelegate() drops the report.
    int result = m_running && !targetAppId.empty() && !body.empty() ? m_nextSendResult : 0;
    toDelegate([messageId, result](PushClient&, PushClientDelegate& delegate) { delegate.sentMessage(messageId, result); });
    return messageId;
}

std::string PushClient::deliverPayload(const Bytes& bytes, const std::string& appId)
{
    std::string payloadId = "payload-" + std::to_string(m_nextId++);
    // A stopped client returns an id under which nothing is stored.
    if (!m_running)
        return payloadId;
    m_payloads[payloadId] = bytes;
    toDelegate([payloadId, appId](PushClient&, PushClientDelegate& delegate) { delegate.receivedPayload(payloadId, appId); });
    return payloadId;
}

std::string PushClient::deliverPayload(const std::string& text, const std::string& appId)
{
    return deliverPayload(Bytes(text.begin(), text.end()), appId);
}

void PushClient::reportError(const std::string& description)
{
    toDelegate([description](PushClient&, PushClientDelegate& delegate) { delegate.occurredError(description); });
}

}
