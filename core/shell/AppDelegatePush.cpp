// AppDelegate: the push client's start and stop, its client id, transparent payloads by type and
// the remote notifications, with the repeat test they share.
#include "core/shell/AppDelegate.h"
#include "core/shell/AppViews.h"

#include "core/shell/PushPayload.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// The id is also stored under this key in the user defaults, where clientId() looks when memory
// holds none.
constexpr const char* clientIdKey = "clientId";

std::string bundleVersion()
{
    auto info = Bundle::plist("Info.plist");
    return info ? json::description(json::member(*info, "CFBundleVersion")) : std::string();
}

}

// Tokens of an earlier call are dropped first, so m_notifiers holds just the three made below.
void AppDelegate::setupNotifiers()
{
    m_notifiers.clear();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The outer lambda may use this because it runs only within this method. The stored inner one
    // outlives the call and therefore locks the weak pointer before calling the handler.
    auto observe = [this, weak](const std::string& name, void (AppDelegate::*handler)()) {
        m_notifiers.push_back(NotificationCenter::defaultCenter().addObserver(name, [weak, handler](const Notification&) {
            if (auto self = weak.lock())
                ((*self).*handler)();
        }));
    };
    observe(Application::DidEnterBackgroundNotification, &AppDelegate::appDidEnterBackgroundNotif);
    observe(Application::WillEnterForegroundNotification, &AppDelegate::appWillEnterForeground);
    observe(Application::DidBecomeActiveNotification, &AppDelegate::appDidBecomeActiveNotif);
}

// The push client runs only while the app is in front. With the flag set, both remote notification
// handlers skip their work.
void AppDelegate::appDidEnterBackgroundNotif()
{
    stopSdk();
    m_isBackground = true;
}

void AppDelegate::appWillEnterForeground() { m_isBackground = false; }

// Restarts the client with the values remembered from launch. While a client is still running, as
// after a short interruption, startSdkWith returns at once.
void AppDelegate::appDidBecomeActiveNotif() { startSdkWith(m_appID, m_appKey, m_appSecret); }

void AppDelegate::startSdkWith(const std::string& appID, const std::string& appKey, const std::string& appSecret)
{
    // At most one client exists at a time; a second start changes neither the client nor the
    // stored values.
    if (m_pushClient)
        return;
    // On a restart the arguments refer to these very members, so each assignment is a harmless
    // self-assignment.
    m_appID = appID;
    m_appKey = appKey;
    m_appSecret = appSecret;
    // The old id is forgotten before the client is created, so an id reported through registered()
    // is not wiped afterwards.
    setClientId("");
    std::string error;
    std::weak_ptr<PushClientDelegate> delegate = std::static_pointer_cast<PushClientDelegate>(shared_from_this());
    // On failure the member stays null and the reason is logged; the next time the app becomes
    // active it tries again.
    m_pushClient = m_clients->createPushClient(appID, appKey, appSecret, bundleVersion(), delegate, error);
    if (!m_pushClient)
        Log::warning(AppDelegate::logTag, error);
}

void AppDelegate::stopSdk()
{
    if (!m_pushClient)
        return;
    // The client is shut down before the pointer is released, since pushClient() may have given
    // others a share in it. The id goes with it.
    m_pushClient->destroy();
    m_pushClient = nullptr;
    setClientId("");
}

// Keeps memory and the user defaults in step: an empty id removes the stored key instead of saving
// an empty text.
void AppDelegate::setClientId(const std::string& clientId)
{
    m_clientId = clientId;
    if (clientId.empty())
        UserDefaults::standard().removeObjectForKey(clientIdKey);
    else
        UserDefaults::standard().setString(clientId, clientIdKey);
}

std::string AppDelegate::clientId()
{
    if (m_clientId.empty())
        m_clientId = UserDefaults::standard().stringForKey(clientIdKey).value_or("");
    return m_clientId;
}

void AppDelegate::registered(const std::string& clientId) { setClientId(clientId); }

void AppDelegate::sentMessage(const std::string& messageId, int result)
{
    Log::info(AppDelegate::logTag, "Received sendmessage:" + messageId + " result:" + std::to_string(result));
}

void AppDelegate::occurredError(const std::string& description) { Log::warning(AppDelegate::logTag, description); }

// Compares with the latest payload only, so A, A is a repeat but A, B, A is not. Two missing
// payloads are never repeats. Transparent messages and remote notifications share m_lastPayload,
// so one text arriving both ways in a row is handled once.
bool AppDelegate::isRepeatedPayload(const std::optional<std::string>& payload) const
{
    return m_lastPayload && payload && *m_lastPayload == *payload;
}

void AppDelegate::receivedPayload(const std::string& payloadId, const std::string&)
{
    // The callback brings just an id; the content has to be fetched from the client. With no
    // client or no content, nothing is recorded.
    auto bytes = m_pushClient ? m_pushClient->payloadBytes(payloadId) : std::nullopt;
    if (!bytes)
        return;
    std::string text(bytes->begin(), bytes->end());
    if (isRepeatedPayload(text))
        return;
    m_lastPayload = text;
    ++m_flags.lastPayloadIndex;
    Log::info(AppDelegate::logTag, std::to_string(m_flags.lastPayloadIndex) + ", " + logDate() + ", " + text);
    // Must be appended before showAlert, which reads the last entry of the list.
    m_pushMsgs.push_back(text);
    showAlert();
}

void AppDelegate::showAlert()
{
    if (m_pushMsgs.empty())
        return;
    // Works on a copy, because code reached from here could append to m_pushMsgs and move its
    // strings.
    const std::string text = m_pushMsgs.back();
    auto fields = PushPayload::fields(text);
    auto& seams = AppSeams::shared();
    // The first field is the message type; types without a case are ignored. For fields 10 and 42,
    // the sign-in card appears only if the current user's id is 42 and the account is a virtual
    // school one.
    switch (PushPayload::fieldInteger(fields.front())) {
    case 10: {
        auto user = UserInfo::sharedUserInfo();
        bool forThisUser = fields.size() > 1 && PushPayload::fieldInteger(fields[1]) == json::integerValue(user->userId);
        if (forThisUser && user->isVirtualSchoolAccount)
            showSignInAgainCard();
        return;
    }
    case 11:
        if (seams.showLevelUpView)
            seams.showLevelUpView(static_cast<int>(PushPayload::fieldInteger(fields.back())));
        return;
    case 13:
        // Observers receive the whole text, not the split fields.
        NotificationCenter::defaultCenter().post(scoreMallLotteryNotification, text);
        return;
    default:
        return;
    }
}

// The card of an accepted application; "确认退出" logs out, "暂不退出" only closes it.
void AppDelegate::showSignInAgainCard()
{
    AppSeams::ConfirmDialog dialog { "提示", "您已经通过幼儿园申请，请退出后重新登录", "暂不退出", "确认退出", nullptr };
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    dialog.rightAction = [weak] {
        if (auto self = weak.lock())
            self->loginOut();
    };
    showConfirmCard(dialog);
}

// The payload is not used: the login screen comes up without push info, and showLoginView releases
// the tab tree.
void AppDelegate::goToPushDetail(const std::optional<std::string>&) { showLoginView(); }

void AppDelegate::didReceiveRemoteNotification(Application&, const Json& userInfo)
{
    if (m_isBackground)
        return;
    // Runs before the repeat test, so even a repeated notification clears the badge.
    clearNotificationsAndBadge();
    auto payload = PushPayload::text(userInfo);
    if (isRepeatedPayload(payload))
        return;
    // A notification without text stores an empty optional, after which the previous text no
    // longer counts as a repeat.
    m_lastPayload = payload;
    Log::info(AppDelegate::logTag, "[APN1]" + logDate() + ", " + payload.value_or("(null)"));
    goToPushDetail(payload);
}

void AppDelegate::didReceiveRemoteNotification(Application&, const Json& userInfo, std::function<void(BackgroundFetchResult)> completion)
{
    // The system expects its completion handler to be called, so both ways out go through this.
    // Capturing by reference is fine because finish never leaves the method.
    auto finish = [&completion] {
        if (completion)
            completion(BackgroundFetchResult::NoData);
    };
    auto payload = PushPayload::text(userInfo);
    // Unlike the overload above, a repeat leaves the badge and the local notifications as they
    // are.
    if (m_isBackground || isRepeatedPayload(payload)) {
        finish();
        return;
    }
    m_lastPayload = payload;
    Log::info(AppDelegate::logTag, "[APN2]" + logDate() + ", " + payload.value_or("(null)") + ", [content-available: "
            + PushPayload::contentAvailable(userInfo) + "]");
    goToPushDetail(payload);
    finish();
    clearNotificationsAndBadge();
}

}
