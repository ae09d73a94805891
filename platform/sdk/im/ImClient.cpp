/*
 * Runs one messaging account on the device: sign-in, conversations, sending and receiving,
 * attachments and voice, with m_store keeping what must outlast the run. The service is played
 * locally: uploads are copies into serviceFolder(), and m_sendOutcome decides whether a send
 * succeeds, fails or waits in m_held. Delegate calls go through post() to the main loop, as do
 * nearly all completions, and are dropped if the client is gone by then. m_mutex guards the
 * signed-in name, the live messages and the list of sent read acknowledgements; the other members
 * are used without it.
 */
#include "platform/sdk/im/ImClient.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScreenScope.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace vorlo {

namespace {

constexpr const char* kRemoteScheme = "im-file://";
constexpr const char* kLastUserKey = "lastUsername";
constexpr const char* kAutoLoginKey = "autoLogin";

// Guards both the shared folder and the shared client, so that a change of folder and the making
// of a client cannot overlap.
std::mutex g_sharedMutex;
std::filesystem::path g_sharedFolder;
std::shared_ptr<ImClient> g_sharedClient;

std::int64_t nowMs()
{
    return static_cast<std::int64_t>(Clock::current().secondsSince1970() * 1000.0);
}

ImError error(int code, std::string description)
{
    return ImError { code, std::move(description) };
}

// A file name made only of safe characters, from a name given from outside.
std::string safeName(const std::string& name)
{
    std::string safe;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    // Leading dots go, so that no result is hidden or a step up the tree: "../a b.jpg" becomes
    // ".._a_b.jpg" and then "_a_b.jpg". A name of dots alone ends up empty and becomes "file".
    safe.erase(0, safe.find_first_not_of('.'));
    return safe.empty() ? "file" : safe.substr(0, 64);
}

std::string randomHex(int digits)
{
    std::string text;
    // A round adds 16 digits, so the text can overshoot; 12 digits are the first 12 of one round.
    while (static_cast<int>(text.size()) < digits) {
        char part[17];
        std::snprintf(part, sizeof part, "%016llx", static_cast<unsigned long long>(Random::uint64()));
        text += part;
    }
    return text.substr(0, static_cast<std::size_t>(digits));
}

// The file service's name for a file shown as `displayName`: 16 random hex digits, "-" and as much
// of the safe name as fits, so that the whole is itself a safe name that fetch takes back.
std::string remoteFileName(const std::string& displayName)
{
    // The random part and the dash take 17 of the 64 characters safeName() allows, which leaves 47
    // for the display name. The random digits keep two files with the same display name apart.
    return safeName(randomHex(16) + "-" + safeName(displayName));
}

bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code failure;
    std::filesystem::create_directories(to.parent_path(), failure);
    // On success copy_file clears the error code, so the answer depends on the copy alone and not
    // on an earlier failure to create the folder.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, failure);
    return !failure;
}

}

std::shared_ptr<ImClient> ImClient::create(std::filesystem::path folder)
{
    // The client has to be owned by a shared_ptr from the start, since posted calls, messages and
    // conversations all take weak_from_this().
    return std::shared_ptr<ImClient>(new ImClient(std::move(folder)));
}

void ImClient::setSharedFolder(std::filesystem::path folder)
{
    std::lock_guard lock(g_sharedMutex);
    // A new folder gives a new shared client at the next shared() (each test's own sandbox).
    if (g_sharedClient && g_sharedClient->folder() != folder)
        g_sharedClient.reset();
    g_sharedFolder = std::move(folder);
}

std::shared_ptr<ImClient> ImClient::shared()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_sharedClient) {
        auto made = create(g_sharedFolder.empty() ? Sandbox::library() / "IM" : g_sharedFolder);
        // The setting is read once, when the shared client is made. Any value other than "fail" or
        // "hold", an empty one included, means that sends are delivered.
        std::string outcome = Settings::value("messagingSendOutcome");
        made->setSendOutcome(outcome == "fail" ? SendOutcome::Fail : outcome == "hold" ? SendOutcome::Hold : SendOutcome::Deliver);
        g_sharedClient = made;
    }
    return g_sharedClient;
}

ImClient::ImClient(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    // The auto-login choice survives a restart as "1" or "0" in the store. If the store does not
    // open, m_autoLogin keeps its initial value.
    if (m_store.open(m_folder / "im.sqlite"))
        m_autoLogin = m_store.value(kAutoLoginKey).value_or("0") == "1";
}

ImClient::~ImClient() = default;

// --- Registration and account ---

std::optional<ImError> ImClient::registerApp(const std::string& appKey, const std::string& pushCertificateName)
{
    // The key has the form "organisation#app".
    auto hash = appKey.find('#');
    // Both sides of the "#" must have text: "org#app" passes, while "#app" and "org#" are refused.
    // Only the first "#" is looked at.
    if (hash == std::string::npos || hash == 0 || hash + 1 == appKey.size())
        return error(ImError::invalidArgument, "invalid app key");
    m_registered = true;
    m_certName = pushCertificateName;
    Log::info("ImClient", "registered");
    return std::nullopt;
}

// Checks the request and signs in before returning; only the completion comes later. Logging in
// again as the current user succeeds without calling signIn(), so conversations, live messages and
// the login time are left alone. A different user is refused until the current one has logged off.
void ImClient::login(const std::string& username, const std::string& password, LoginCompletion completion)
{
    std::optional<ImError> failure;
    if (!m_registered)
        failure = error(ImError::invalidArgument, "the client is not registered");
    else if (username.empty() || password.empty())
        failure = error(ImError::invalidArgument, "username or password is empty");
    else if (isLoggedIn() && owner() != username)
        failure = error(ImError::alreadyLoggedIn, "another account is logged in");
    else if (m_loginError)
        failure = std::exchange(m_loginError, std::nullopt);
    if (!failure && owner() != username)
        signIn(username);
    Log::info("ImClient", failure ? "login failed: " + failure->description : std::string("login succeeded"));
    post([completion = std::move(completion), failure](ImClient& self) {
        if (completion)
            completion(failure ? Json(nullptr) : self.loginInfo(), failure);
    });
}

// Switches the in-memory state to the given account; login() and the auto-login at launch both
// come through here. Live messages and conversations are emptied first, so that nothing of a
// previous account is handed out under the new name.
void ImClient::signIn(const std::string& username)
{
    {
        std::lock_guard lock(m_mutex);
        m_username = username;
        m_live.clear();
    }
    m_loginTime = Clock::current().secondsSince1970();
    m_conversations.clear();
    // Sends left unfinished by an earlier run have nobody to complete them any more, so they are
    // settled in the store at sign-in.
    m_store.failUndelivered(username);
    m_store.setValue(kLastUserKey, username);
    // The device token may arrive before or after sign-in. This handles the first order, and the
    // token callback binds it in the second.
    if (!m_deviceToken.empty())
        m_tokenBound = true;
}

// Ends the session for logoff() and for the two service-side removals. The name is cleared before
// the held sends are finished, so their posted calls find a different owner and report that the
// account signed out.
void ImClient::signOut()
{
    // Taken before the name is cleared, because the store still has to be told whose sends failed.
    std::string leaving = owner();
    {
        std::lock_guard lock(m_mutex);
        m_username.clear();
        m_live.clear();
    }
    m_conversations.clear();
    // Sends that had not gone yet fail: in the store now, and for their callers on the loop.
    m_store.failUndelivered(leaving);
    for (auto& send : std::exchange(m_held, {}))
        finishSend(send.message, false, std::move(send.progress), std::move(send.completion));
    // Without the stored name the next launch has nobody to resume, so an account that left is not
    // signed in again by auto-login.
    m_store.removeValue(kLastUserKey);
}

void ImClient::logoff(bool unbindDeviceToken, LoginCompletion completion)
{
    std::optional<ImError> failure;
    Json info;
    if (!isLoggedIn()) {
        failure = error(ImError::notLoggedIn, "not logged in");
    } else {
        // Must come before signOut(), after which loginInfo() is null and the completion could not
        // tell who logged off.
        info = loginInfo();
        if (unbindDeviceToken)
            m_tokenBound = false;
        signOut();
        Log::info("ImClient", unbindDeviceToken ? "logged off, device token unbound" : "logged off");
    }
    post([completion = std::move(completion), info, failure](ImClient&) {
        if (completion)
            completion(info, failure);
    });
}

Json ImClient::loginInfo() const
{
    if (!isLoggedIn())
        return nullptr;
    return Json { { "username", owner() }, { "loginTime", m_loginTime } };
}

void ImClient::setIsAutoLoginEnabled(bool enabled)
{
    m_autoLogin = enabled;
    m_store.setValue(kAutoLoginKey, enabled ? "1" : "0");
}

bool ImClient::importOlderDatabase()
{
    // This client has only ever had one database: there is nothing older to move.
    return false;
}

// False means only that nobody is signed in; an account without stored conversations still gives
// true.
bool ImClient::loadFromDatabase()
{
    if (!isLoggedIn())
        return false;
    loadAllConversationsFromDatabase();
    return true;
}

// --- Life cycle ---

void ImClient::applicationDidFinishLaunching(const Json&)
{
    m_lifecycle.push_back("didFinishLaunching");
    auto last = m_store.value(kLastUserKey);
    // Resuming needs both the auto-login choice and a stored name, and does nothing when the app
    // has already logged in by itself.
    if (!m_autoLogin || !last || last->empty() || isLoggedIn())
        return;
    // Auto-login resumes the account that was signed in when the app last ran.
    signIn(*last);
    toDelegates([info = loginInfo()](ImClientDelegate& delegate) { delegate.didAutoLogin(info, std::nullopt); });
}

void ImClient::applicationDidEnterBackground()
{
    m_lifecycle.push_back("didEnterBackground");
    m_background = true;
}

void ImClient::applicationWillEnterForeground()
{
    m_lifecycle.push_back("willEnterForeground");
    m_background = false;
}

void ImClient::applicationWillTerminate()
{
    m_lifecycle.push_back("willTerminate");
}

void ImClient::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token)
{
    m_lifecycle.push_back("didRegisterForRemoteNotifications");
    std::string hex;
    char digits[3];
    // Two lower-case digits per byte, with leading zeros kept: the bytes 0x0A 0xFF become "0aff".
    for (auto byte : token) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    m_deviceToken = hex;
    m_tokenBound = isLoggedIn() && !hex.empty();
}

void ImClient::didFailToRegisterForRemoteNotificationsWithError(const std::string& description)
{
    m_lifecycle.push_back("didFailToRegisterForRemoteNotifications");
    m_deviceToken.clear();
    m_tokenBound = false;
    Log::warning("ImClient", "no device token: " + description);
}

// --- Delegates ---

ImDelegateToken ImClient::addDelegate(const std::shared_ptr<ImClientDelegate>& delegate)
{
    if (!delegate)
        return {};
    // Registering again replaces the earlier entry, so a delegate hears an event once. It moves to
    // the end of the order with a new id, and the id in the old token no longer matches anything.
    removeDelegate(delegate.get());
    std::uint64_t id = m_nextDelegateId++;
    // A screen (or a view of one) that registers hears the client in its own scope: once it has
    // been left, what it would show of an event shows nothing.
    m_delegates.push_back({ id, delegate, delegate.get(), ScreenScope::captureOf(dynamic_cast<const Responder*>(delegate.get())) });
    return ImDelegateToken(weak_from_this(), id);
}

// Compares plain addresses, so an entry can be removed even when its weak pointer has already
// expired, as during the delegate's destruction.
void ImClient::removeDelegate(const ImClientDelegate* delegate)
{
    std::erase_if(m_delegates, [delegate](const Registration& r) { return r.raw == delegate; });
}

void ImClient::removeDelegate(std::uint64_t id)
{
    std::erase_if(m_delegates, [id](const Registration& r) { return r.id == id; });
}

std::size_t ImClient::delegateCount() const
{
    // Entries of destroyed delegates stay in the list until they are removed, so they are left out
    // of the count here.
    return static_cast<std::size_t>(std::count_if(m_delegates.begin(), m_delegates.end(), [](auto& r) { return !r.delegate.expired(); }));
}

// Queues a call for the main loop. It holds only a weak reference, so waiting calls do not keep
// the client alive; if the client is destroyed first, the call and any completion inside it do not
// run.
void ImClient::post(std::function<void(ImClient&)> call)
{
    RunLoop::main().post([weak = weak_from_this(), call = std::move(call)] {
        if (auto self = weak.lock())
            AnswerGuard::run("messaging callback", [&] { call(*self); });
    });
}

void ImClient::toDelegates(std::function<void(ImClientDelegate&)> call)
{
    post([call = std::move(call)](ImClient& self) {
        // Registered at the time of the call: one removed by an earlier delegate is skipped.
        auto ids = self.m_delegates;
        // Walks a copy, because a delegate may add or remove registrations while it is being
        // called. One added during the walk does not hear this event.
        for (auto& registration : ids) {
            bool still = std::any_of(self.m_delegates.begin(), self.m_delegates.end(), [&](auto& r) { return r.id == registration.id; });
            if (!still)
                continue;
            // The strong reference keeps the delegate alive for the length of its call, even if
            // the call drops its last other owner.
            if (auto delegate = registration.delegate.lock()) {
                ScreenScope scope(registration.scope);
                call(*delegate);
            }
        }
    });
}

void ImClient::unreadChanged()
{
    toDelegates([](ImClientDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
}

// --- Conversations ---

std::shared_ptr<ImConversation> ImClient::findConversation(const std::string& chatter, ImConversationType type) const
{
    for (auto& conversation : m_conversations) {
        // A person and a group may share a name, so the type is part of the identity.
        if (conversation->chatter() == chatter && conversation->conversationType() == type)
            return conversation;
    }
    return nullptr;
}

const std::vector<std::shared_ptr<ImConversation>>& ImClient::loadAllConversationsFromDatabase()
{
    if (!isLoggedIn())
        return m_conversations;
    // Adds only what is missing. Conversations already in memory keep their objects, so pointers
    // held elsewhere stay the ones in the list.
    for (auto& key : m_store.conversations(owner())) {
        if (!findConversation(key.chatter, key.type))
            m_conversations.push_back(std::make_shared<ImConversation>(weak_from_this(), key.chatter, key.type));
    }
    return m_conversations;
}

// Finds the conversation or makes it, and the delegates hear of a changed list only when one was
// made. Sending and receiving both call it, so a first message creates its conversation. An empty
// name gives null.
std::shared_ptr<ImConversation> ImClient::conversationForChatter(const std::string& chatter, ImConversationType type)
{
    if (chatter.empty())
        return nullptr;
    if (auto found = findConversation(chatter, type))
        return found;
    auto conversation = std::make_shared<ImConversation>(weak_from_this(), chatter, type);
    if (isLoggedIn())
        m_store.saveConversation(owner(), { chatter, type });
    m_conversations.push_back(conversation);
    toDelegates([](ImClientDelegate& delegate) { delegate.didUpdateConversationList(); });
    return conversation;
}

// Tries each name as a person and as a group, since the caller gives no type. The result is true
// when at least one conversation was found in memory or in the store.
bool ImClient::removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages)
{
    bool removedAny = false;
    bool unread = false;
    for (auto& chatter : chatters) {
        for (auto type : { ImConversationType::Chat, ImConversationType::GroupChat }) {
            auto conversation = findConversation(chatter, type);
            // One that was not loaded may still have unread messages in the store; a temporary
            // object lets the count be asked for. It is not in the list, so the erase below finds
            // nothing for it.
            if (!conversation)
                conversation = std::make_shared<ImConversation>(weak_from_this(), chatter, type);
            // Has to be read before the messages are deleted, or there would be nothing left to
            // count.
            unread = unread || conversation->unreadMessagesCount() > 0;
            if (deleteMessages)
                m_store.removeMessages(owner(), { chatter, type });
            bool stored = false;
            for (auto& key : m_store.conversations(owner()))
                stored = stored || (key.chatter == chatter && key.type == type);
            bool inMemory = std::erase(m_conversations, conversation) > 0;
            if (stored || inMemory) {
                m_store.removeConversation(owner(), { chatter, type });
                removedAny = true;
            }
        }
    }
    if (removedAny)
        toDelegates([](ImClientDelegate& delegate) { delegate.didUpdateConversationList(); });
    if (unread && deleteMessages)
        unreadChanged();
    return removedAny;
}

bool ImClient::removeConversationByChatter(const std::string& chatter, bool deleteMessages)
{
    return removeConversationsByChatters({ chatter }, deleteMessages);
}

// Adds up the conversations in memory only; stored ones count once
// loadAllConversationsFromDatabase() has brought them in.
int ImClient::unreadMessagesCount()
{
    int sum = 0;
    for (auto& conversation : m_conversations)
        sum += conversation->unreadMessagesCount();
    return sum;
}

// --- Messages ---

std::string ImClient::owner() const
{
    // Takes m_mutex itself and returns a copy, so callers read the name outside their own locked
    // sections.
    std::lock_guard lock(m_mutex);
    return m_username;
}

// Keeps one object per message id, so that a change made through one holder is seen by the others.
// If an object for the id is still alive, that one is returned and the argument is not registered;
// callers that go on working with the message should use the result. The map holds weak references
// and does not keep messages alive.
std::shared_ptr<ImMessage> ImClient::adopt(std::shared_ptr<ImMessage> message)
{
    std::lock_guard lock(m_mutex);
    // Entries of messages nobody holds any more are dropped now and then.
    if (m_live.size() >= 1024 && m_live.size() % 256 == 0)
        std::erase_if(m_live, [](auto& entry) { return entry.second.expired(); });
    auto& slot = m_live[message->messageId];
    if (auto live = slot.lock())
        return live;
    message->m_client = weak_from_this();
    slot = message;
    return message;
}

// Sets the flag on message objects in use; the store is not touched here. The change is made on
// the main loop, where delegates and completions also work with these objects.
void ImClient::markLiveRead(const std::string& chatter, ImConversationType type)
{
    onMainLoop([chatter, type](ImClient& self) {
        std::lock_guard lock(self.m_mutex);
        for (auto& [id, weak] : self.m_live) {
            auto live = weak.lock();
            if (live && live->conversationChatter == chatter && live->conversationType == type)
                live->isRead = true;
        }
    });
}

// Runs the change at once when already on the main loop and queues it otherwise, so a caller on
// another thread cannot count on it having happened on return. The change may lock m_mutex, so do
// not call this while holding it.
void ImClient::onMainLoop(std::function<void(ImClient&)> change)
{
    if (RunLoop::main().isOnLoopThread())
        change(*this);
    else
        post(std::move(change));
}

// Those who hold the message keep their object, but the next adopt() with this id registers a new
// one.
void ImClient::forgetLive(const std::string& messageId)
{
    std::lock_guard lock(m_mutex);
    m_live.erase(messageId);
}

void ImClient::forgetLive(const std::string& chatter, ImConversationType type)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_live, [&](auto& entry) {
        auto live = entry.second.lock();
        // Expired entries can no longer tell which conversation they belonged to, so they are
        // dropped along with the matching ones.
        return !live || (live->conversationChatter == chatter && live->conversationType == type);
    });
}

std::vector<std::string> ImClient::sentReadAcks() const
{
    std::lock_guard lock(m_mutex);
    return m_sentReadAcks;
}

std::vector<std::shared_ptr<ImMessage>> ImClient::adopt(std::vector<std::shared_ptr<ImMessage>> messages)
{
    // Order and length stay the same; an entry is swapped for the live object where there is one.
    for (auto& message : messages)
        message = adopt(std::move(message));
    return messages;
}

std::string ImClient::newMessageId()
{
    // The counter separates ids made within the same millisecond, and the random digits separate
    // those of different runs or devices. An id looks like "1700000000000-5-9f3a01bc".
    return std::to_string(nowMs()) + "-" + std::to_string(m_nextMessage++) + "-" + randomHex(8);
}

bool ImClient::updateMessageExt(const ImMessage& message)
{
    return isLoggedIn() && m_store.updateExt(owner(), message.messageId, message.ext);
}

// Copies attachments into the service folder and fills in the remote fields of each body. It stops
// at the first failure, with earlier bodies already marked as uploaded.
std::optional<ImError> ImClient::uploadAttachments(ImMessage& message)
{
    for (auto& body : message.bodies) {
        // A body that has a remote path was uploaded before, so sending again after a failure
        // copies only what is still missing.
        if (!body.hasAttachment() || !body.remotePath.empty())
            continue;
        std::error_code failure;
        auto length = std::filesystem::file_size(body.localPath, failure);
        if (failure)
            return error(ImError::fileNotFound, "attachment file not found");
        std::string name = remoteFileName(body.displayName);
        if (!copyFile(body.localPath, serviceFolder() / name))
            return error(ImError::sendFailed, "attachment upload failed");
        // Set only after the copy succeeded, since a filled remote path is what marks a body as
        // uploaded.
        body.remotePath = kRemoteScheme + name;
        body.fileLength = static_cast<std::int64_t>(length);
        body.secret = randomHex(12);
        if (body.hasThumbnail()) {
            // The thumbnail is the file itself; scaling is the media layer's and not done here.
            if (body.thumbnailLocalPath.empty())
                body.thumbnailLocalPath = body.localPath;
            if (body.thumbnailSize.isEmpty())
                body.thumbnailSize = body.size;
            body.thumbnailRemotePath = body.remotePath;
            body.thumbnailSecret = body.secret;
        }
    }
    return std::nullopt;
}

// Stamps the message as outgoing, registers it, uploads its attachments and stores it, then passes
// it to finishSend() or holds it. A message that cannot be sent is left unchanged and only its
// completion is told. An existing id is kept, so a resend updates the same record, with a new
// timestamp.
void ImClient::sendMessage(const std::shared_ptr<ImMessage>& message, SendProgress progress, MessageCompletion completion)
{
    if (!message || message->bodies.empty() || message->to.empty() || !isLoggedIn()) {
        auto failure = error(isLoggedIn() ? ImError::invalidArgument : ImError::notLoggedIn, "the message cannot be sent");
        post([message, completion = std::move(completion), failure](ImClient&) {
            if (completion)
                completion(message, failure);
        });
        return;
    }
    if (message->messageId.empty())
        message->messageId = newMessageId();
    message->from = owner();
    message->conversationChatter = message->to;
    message->conversationType = message->isGroup ? ImConversationType::GroupChat : ImConversationType::Chat;
    message->timestamp = nowMs();
    message->isIncoming = false;
    message->isRead = true;
    message->deliveryState = ImDeliveryState::Delivering;
    adopt(message);
    conversationForChatter(message->conversationChatter, message->conversationType);
    // The upload comes before the save, so that the stored record already has the remote paths and
    // secrets. The message is saved even if the upload failed, so it remains in the conversation
    // and can be sent again.
    auto uploadError = uploadAttachments(*message);
    m_store.saveMessage(owner(), *message);
    Log::info("ImClient", "sending message " + message->messageId);
    if (uploadError || m_sendOutcome == SendOutcome::Fail) {
        finishSend(message, false, std::move(progress), std::move(completion));
        return;
    }
    if (m_sendOutcome == SendOutcome::Hold) {
        // Stays in the Delivering state until completeHeldSends() or a sign-out settles it.
        m_held.push_back({ message, std::move(progress), std::move(completion) });
        return;
    }
    finishSend(message, true, std::move(progress), std::move(completion));
}

void ImClient::resendMessage(const std::shared_ptr<ImMessage>& message, SendProgress progress, MessageCompletion completion)
{
    sendMessage(message, std::move(progress), std::move(completion));
}

// Settles a send on the main loop: state, store, progress, completion, and then the delegates, who
// are reached through a further post() and so hear of it after the completion.
void ImClient::finishSend(const std::shared_ptr<ImMessage>& message, bool delivered, SendProgress progress, MessageCompletion completion)
{
    std::optional<ImError> failure;
    if (!delivered)
        failure = error(ImError::sendFailed, "the message was not delivered");
    // Remembers who sent it, so that the posted call can tell whether that account is still the
    // one signed in.
    std::string sender = message->from;
    post([message, delivered, failure, sender, progress = std::move(progress), completion = std::move(completion)](ImClient& self) {
        // The account signed out meanwhile: the send failed (the store was told at the sign-out).
        if (self.owner() != sender) {
            message->deliveryState = ImDeliveryState::Failed;
            if (completion)
                completion(message, error(ImError::notLoggedIn, "signed out before the message went"));
            // Returns before the save below, which would write the message under whichever account
            // is signed in now, or under none.
            return;
        }
        message->deliveryState = delivered ? ImDeliveryState::Delivered : ImDeliveryState::Failed;
        self.m_store.saveMessage(self.owner(), *message);
        // Progress is reported once, as complete, and not at all for a failed send.
        if (delivered && progress)
            progress(1.0);
        if (completion)
            completion(message, failure);
        self.toDelegates([message, failure](ImClientDelegate& delegate) {
            delegate.didSendMessage(message, failure);
            if (failure)
                delegate.didReceiveServerAnswer(message->messageId, message->conversationChatter, failure);
        });
    });
}

void ImClient::completeHeldSends(bool delivered)
{
    // The list is emptied before anything is finished, so a send held from now on waits for the
    // next call.
    auto held = std::exchange(m_held, {});
    for (auto& send : held)
        finishSend(send.message, delivered, std::move(send.progress), std::move(send.completion));
}

// Acknowledges an incoming message once. True means that the store took the mark and the id was
// recorded; own messages, ones already acknowledged and repeated ids give false.
bool ImClient::sendReadAck(const std::shared_ptr<ImMessage>& message)
{
    if (!message || !isLoggedIn() || !message->isIncoming || message->isReadAcked)
        return false;
    std::string id = message->messageId;
    {
        std::lock_guard lock(m_mutex);
        // The list is checked as well as the flag, because off the main loop the flag is set only
        // later by a posted change.
        if (std::find(m_sentReadAcks.begin(), m_sentReadAcks.end(), id) != m_sentReadAcks.end())
            return false;
    }
    // The store comes first: if it refuses, the id is not recorded and a later attempt is still
    // possible.
    if (!m_store.markReadAcked(owner(), id))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_sentReadAcks.push_back(id);
    }
    onMainLoop([message](ImClient&) { message->isReadAcked = true; });
    return true;
}

bool ImClient::receiveMessage(const std::shared_ptr<ImMessage>& message)
{
    return accept(message, true);
}

// Takes in one incoming message, for single messages and offline batches alike. False means that
// it was refused and not stored: no sender or content, sent by this account itself, addressed to
// somebody else, extension data nested too deeply, or an id already stored. With announce false
// the caller tells the delegates itself.
bool ImClient::accept(const std::shared_ptr<ImMessage>& message, bool announce)
{
    if (!message || !isLoggedIn() || message->bodies.empty() || message->from.empty() || message->from == owner())
        return false;
    if (json::deeperThan(message->ext))
        return false;
    // Only a private message must name this account as its recipient; for a group, "to" is the
    // group.
    if (!message->isGroup && message->to != owner())
        return false;
    if (message->messageId.empty())
        message->messageId = newMessageId();
    // A message delivered twice is caught here by its id; one that came without an id has just
    // been given a new one.
    if (m_store.message(owner(), message->messageId))
        return false;
    message->isIncoming = true;
    message->isRead = false;
    message->isReadAcked = false;
    message->deliveryState = ImDeliveryState::Delivered;
    message->conversationType = message->isGroup ? ImConversationType::GroupChat : ImConversationType::Chat;
    // A private chat is filed under the other person, who is the sender here, and a group chat
    // under the group. For outgoing messages both cases are "to".
    message->conversationChatter = message->isGroup ? message->to : message->from;
    // The sender's time is kept when there is one, so late messages sort by when they were
    // written.
    if (message->timestamp <= 0)
        message->timestamp = nowMs();
    if (message->firstBody()->kind == ImBodyKind::Command) {
        // Command messages are handed over, never stored.
        toDelegates([message](ImClientDelegate& delegate) { delegate.didReceiveCmdMessage(message); });
        return true;
    }
    adopt(message);
    conversationForChatter(message->conversationChatter, message->conversationType);
    m_store.saveMessage(owner(), *message);
    if (!announce)
        return true;
    // Stored before it is announced, so a delegate that reads the conversation in its callback
    // finds the message there.
    toDelegates([message](ImClientDelegate& delegate) { delegate.didReceiveMessage(message); });
    unreadChanged();
    return true;
}

// Files a message that this account has already sent, as delivered and read. There is no upload
// and no send callback, though a new conversation is still announced. Unlike accept(), it requires
// the sender to be the owner.
bool ImClient::storeSentMessage(const std::shared_ptr<ImMessage>& message)
{
    if (!message || !isLoggedIn() || message->bodies.empty() || message->to.empty() || message->from != owner())
        return false;
    if (json::deeperThan(message->ext) || message->firstBody()->kind == ImBodyKind::Command)
        return false;
    if (message->messageId.empty())
        message->messageId = newMessageId();
    if (m_store.message(owner(), message->messageId))
        return false;
    message->isIncoming = false;
    message->isRead = true;
    message->isReadAcked = false;
    message->deliveryState = ImDeliveryState::Delivered;
    message->conversationType = message->isGroup ? ImConversationType::GroupChat : ImConversationType::Chat;
    message->conversationChatter = message->to;
    if (message->timestamp <= 0)
        message->timestamp = nowMs();
    adopt(message);
    conversationForChatter(message->conversationChatter, message->conversationType);
    m_store.saveMessage(owner(), *message);
    return true;
}

bool ImClient::receiveWireMessage(const Json& wire)
{
    auto message = ImMessage::fromWire(wire);
    return message && receiveMessage(message);
}

void ImClient::receiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& messages)
{
    std::vector<std::shared_ptr<ImMessage>> taken;
    // Offline messages arrive as one batch: the single-message calls are not made for them.
    for (auto& message : messages) {
        if (accept(message, false))
            taken.push_back(message);
    }
    // Both calls are made even when nothing was taken, so a delegate waiting for the end of the
    // batch hears it. The unread count is announced only if something was added.
    toDelegates([taken](ImClientDelegate& delegate) {
        delegate.didReceiveOfflineMessages(taken);
        delegate.didFinishReceivingOfflineMessages();
    });
    if (!taken.empty())
        unreadChanged();
}

bool ImClient::receiveReadReceipt(const std::string& messageId, const std::string& from)
{
    if (!isLoggedIn())
        return false;
    auto stored = m_store.message(owner(), messageId);
    // Receipts make sense only for messages this account sent; unknown ids and incoming messages
    // are refused.
    if (!stored || stored->isIncoming)
        return false;
    // If the message is in use, this gives the object in use instead of the copy from the store,
    // so its holders see the flag too.
    auto message = adopt(stored);
    message->isReadAcked = true;
    m_store.saveMessage(owner(), *message);
    ImReadReceipt receipt { messageId, message->conversationChatter, from };
    toDelegates([receipt](ImClientDelegate& delegate) { delegate.didReceiveReadReceipt(receipt); });
    return true;
}

std::string ImClient::putRemoteFile(const std::string& displayName, const std::string& bytes)
{
    std::string name = remoteFileName(displayName);
    std::error_code ignored;
    std::filesystem::create_directories(serviceFolder(), ignored);
    std::ofstream out(serviceFolder() / name, std::ios::binary);
    out << bytes;
    // The prefix is what fetch() looks for and cuts off again to find the file in the service
    // folder.
    return kRemoteScheme + name;
}

void ImClient::fetchAttachment(const std::shared_ptr<ImMessage>& message, MessageCompletion completion)
{
    fetch(message, false, std::move(completion));
}

void ImClient::fetchThumbnail(const std::shared_ptr<ImMessage>& message, MessageCompletion completion)
{
    fetch(message, true, std::move(completion));
}

// Copies the first body's file or thumbnail from the service folder into "downloads" and records
// the outcome in the body. Other bodies are not looked at. The copy is finished before the call
// returns; the completion follows on the loop, and then the delegates.
void ImClient::fetch(const std::shared_ptr<ImMessage>& message, bool thumbnail, MessageCompletion completion)
{
    ImMessageBody* body = message && !message->bodies.empty() ? &message->bodies.front() : nullptr;
    std::optional<ImError> failure;
    if (!body || !isLoggedIn() || !(thumbnail ? body->hasThumbnail() : body->hasAttachment()))
        failure = error(ImError::invalidArgument, "nothing to fetch");
    std::string remote = body ? (thumbnail ? body->thumbnailRemotePath : body->remotePath) : std::string {};
    std::string name = remote.rfind(kRemoteScheme, 0) == 0 ? remote.substr(std::string(kRemoteScheme).size()) : std::string {};
    // Only names that the file service itself made are fetched; nothing else is ever opened.
    if (!failure && (name.empty() || safeName(name) != name))
        failure = error(ImError::fileNotFound, "unknown remote file");
    std::filesystem::path target;
    if (!failure) {
        // A thumbnail can have the same remote name as its file, as uploadAttachments() sets it,
        // so the prefix keeps the two downloads apart.
        target = m_folder / "downloads" / ((thumbnail ? "thumb-" : "") + name);
        if (m_fetchFails || !copyFile(serviceFolder() / name, target))
            failure = error(ImError::downloadFailed, "download failed");
    }
    if (body) {
        auto status = failure ? ImDownloadStatus::Failed : ImDownloadStatus::Downloaded;
        (thumbnail ? body->thumbnailDownloadStatus : body->attachmentDownloadStatus) = status;
        // The local path changes only on success; after a failure an earlier path stays usable.
        if (!failure)
            (thumbnail ? body->thumbnailLocalPath : body->localPath) = target.string();
        // Only a message already stored is saved again, so fetching for a command message does not
        // bring it into the store.
        if (isLoggedIn() && m_store.message(owner(), message->messageId))
            m_store.saveMessage(owner(), *message);
    }
    post([message, failure, completion = std::move(completion)](ImClient& self) {
        if (completion)
            completion(message, failure);
        self.toDelegates([message, failure](ImClientDelegate& delegate) { delegate.didChangeAttachmentStatus(message, failure); });
    });
}

// --- Voice ---

void ImClient::startRecording(const std::string& fileName, ErrorCompletion completion)
{
    std::optional<ImError> failure;
    // The audio device leaves the voice file in the form it travels in: AMR.
    auto file = m_folder / "recordings" / (safeName(fileName) + ".amr");
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!m_audio)
        failure = error(ImError::recordingFailure, "Recording failure");
    else if (isRecording() || !m_audio->startRecording(file))
        failure = error(ImError::recordingFailure, "Recording failure");
    else
        m_recordingFile = file;
    post([completion = std::move(completion), failure](ImClient&) {
        if (completion)
            completion(failure);
    });
}

void ImClient::stopRecording(VoiceCompletion completion)
{
    std::optional<ImMessageBody> voice;
    std::optional<ImError> failure;
    if (!m_recordingFile || !m_audio) {
        failure = error(ImError::recordingNotStarted, "Recording has not yet begun");
    } else {
        // The path is cleared before the device is asked, so the recording counts as over even if
        // stopping fails or the result is too short.
        auto file = *std::exchange(m_recordingFile, std::nullopt);
        auto length = m_audio->stopRecording();
        if (!length)
            failure = error(ImError::recordingFailure, "Recording failure");
        else if (*length < 0.5)
            failure = error(ImError::recordingTooShort, "Recording time is too short");
        else
            voice = ImMessageBody::makeVoice(file.string(), static_cast<int>(*length + 0.5), file.filename().string());
    }
    post([completion = std::move(completion), voice, failure](ImClient&) {
        if (completion)
            completion(voice, failure);
    });
}

void ImClient::cancelRecording(ErrorCompletion completion)
{
    std::optional<ImError> failure;
    if (!m_recordingFile || !m_audio)
        failure = error(ImError::recordingNotStarted, "Recording has not yet begun");
    else
        m_audio->cancelRecording();
    m_recordingFile.reset();
    post([completion = std::move(completion), failure](ImClient&) {
        if (completion)
            completion(failure);
    });
}

double ImClient::recorderInputLevel() const
{
    // Outside a recording the level is 0, and what the device reports is kept within 0 to 1 for
    // meters that rely on it.
    return m_audio && isRecording() ? std::clamp(m_audio->inputLevel(), 0.0, 1.0) : 0.0;
}

void ImClient::playAudio(const ImMessageBody& voice, ErrorCompletion completion)
{
    if (!m_audio || voice.kind != ImBodyKind::Voice || voice.localPath.empty()) {
        post([completion = std::move(completion)](ImClient&) {
            if (completion)
                completion(error(ImError::audioUnavailable, "the voice cannot be played"));
        });
        return;
    }
    if (m_playing)
        m_audio->stopPlaying();
    // Set before play(), because the finished callback clears it; set afterwards, it could
    // overwrite a callback that had already run.
    m_playing = true;
    auto weak = weak_from_this();
    // The completion is copied, not moved, since it is needed again below if playback does not
    // start. It runs at the end even when the client is gone by then.
    bool started = m_audio->play(voice.localPath, [weak, completion](bool ok) {
        if (auto self = weak.lock())
            self->m_playing = false;
        if (completion)
            completion(ok ? std::nullopt : std::optional<ImError>(error(ImError::audioUnavailable, "playback failed")));
    });
    if (!started) {
        m_playing = false;
        post([completion = std::move(completion)](ImClient&) {
            if (completion)
                completion(error(ImError::audioUnavailable, "playback failed"));
        });
    }
}

void ImClient::setProximitySensor(bool enabled)
{
    // Remembered even without an audio device, because proximityChanged() uses it to decide
    // whether events are passed on.
    m_proximitySensor = enabled;
    if (m_audio)
        m_audio->setProximityMonitoring(enabled);
}

void ImClient::setAudioOutput(ImAudioOutput output)
{
    m_audioOutput = output;
    if (m_audio)
        m_audio->setOutput(output);
}

void ImClient::stopPlayingAudio()
{
    if (m_audio && m_playing)
        m_audio->stopPlaying();
    // Cleared here too, so the state is right whether or not the device calls back after being
    // stopped.
    m_playing = false;
}

// --- Service side ---

void ImClient::loginFromOtherDevice()
{
    if (!isLoggedIn())
        return;
    // Signs out before the delegates are told, so they find the client already without an account
    // when they react.
    signOut();
    toDelegates([](ImClientDelegate& delegate) { delegate.didLoginFromOtherDevice(); });
}

void ImClient::removeFromServer()
{
    if (!isLoggedIn())
        return;
    signOut();
    toDelegates([](ImClientDelegate& delegate) { delegate.didRemoveFromServer(); });
}

// Ends a recording from outside, discarding it on the device. The delegates are told even when
// none was running, and no completion is involved.
void ImClient::interruptRecording()
{
    if (m_recordingFile && m_audio)
        m_audio->cancelRecording();
    m_recordingFile.reset();
    toDelegates([](ImClientDelegate& delegate) { delegate.didInterruptRecording(); });
}

void ImClient::proximityChanged(bool isCloseToUser)
{
    // Readings that arrive while the sensor is switched off are ignored.
    if (!m_proximitySensor)
        return;
    toDelegates([isCloseToUser](ImClientDelegate& delegate) { delegate.didProximitySensorChanged(isCloseToUser); });
}

}
