// ImClient: the instant-messaging client. It registers with the app key, signs an account in and
// out, keeps that account's conversations and messages in a SQLite database in its folder (so they
// survive a restart), sends messages (attachments go to the in-process file service beside the
// database), takes the incoming messages and read receipts that a test or a person injects, fetches
// attachments, and tells its delegates on the main loop. Nothing leaves the process, and no password
// or token is logged or stored.
//
//     auto im = ImClient::create(folder);
//     im->registerApp(Settings::value(SettingKey::messagingAppKey), "production");
//     im->login(account, password, [](const Json& info, const std::optional<ImError>& error) { ... });
//     auto token = im->addDelegate(screen);
//
// Main loop, except what the chat screen's work queue calls: loading messages and conversation
// counts, marking read, read acknowledgements and saving an extension may run on any thread.
// Delegates and completions are always called on the main loop.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/im/ImAudioDevice.h"
#include "platform/sdk/im/ImClientDelegate.h"
#include "platform/sdk/im/ImConversation.h"
#include "platform/sdk/im/ImDelegateToken.h"
#include "platform/sdk/im/ImMessage.h"
#include "platform/sdk/im/ImStore.h"
#include "platform/ui/ScreenScope.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ImClient : public std::enable_shared_from_this<ImClient> {
public:
    using LoginCompletion = std::function<void(const Json& info, const std::optional<ImError>& error)>;
    using SendProgress = std::function<void(double progress)>;
    using MessageCompletion = std::function<void(const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error)>;
    using ErrorCompletion = std::function<void(const std::optional<ImError>& error)>;
    using VoiceCompletion = std::function<void(const std::optional<ImMessageBody>& voice, const std::optional<ImError>& error)>;

    // A client whose database and files live in `folder`.
    static std::shared_ptr<ImClient> create(std::filesystem::path folder);
    // The app's client, in Library/IM of the sandbox unless setSharedFolder chose another folder.
    // Its send outcome starts as the setting "messagingSendOutcome" ("deliver", "fail" or "hold";
    // VORLO_MESSAGING_SEND_OUTCOME), so that a person can choose it.
    static std::shared_ptr<ImClient> shared();
    // A folder other than the shared client's replaces that client: the next shared() makes a new
    // one there (each test gives the app its own).
    static void setSharedFolder(std::filesystem::path folder);

    ImClient(const ImClient&) = delete;
    ImClient& operator=(const ImClient&) = delete;
    ~ImClient();

    const std::filesystem::path& folder() const { return m_folder; }

    // --- Registration and account ---
    std::optional<ImError> registerApp(const std::string& appKey, const std::string& pushCertificateName);
    bool isRegistered() const { return m_registered; }
    const std::string& pushCertificateName() const { return m_certName; }

    void login(const std::string& username, const std::string& password, LoginCompletion completion);
    void logoff(bool unbindDeviceToken, LoginCompletion completion);
    bool isLoggedIn() const { return !owner().empty(); }
    std::string currentUsername() const { return owner(); }
    // {"username": …, "loginTime": …} while signed in, else null.
    Json loginInfo() const;
    bool isAutoLoginEnabled() const { return m_autoLogin; }
    void setIsAutoLoginEnabled(bool enabled);
    // The older database's data moved into this one; false when there was nothing to move.
    bool importOlderDatabase();
    // Loads the signed-in account's conversations from the database; false when none is signed in.
    bool loadFromDatabase();
    void setPushNickname(const std::string& nickname) { m_pushNickname = nickname; }
    const std::string& pushNickname() const { return m_pushNickname; }

    // --- Application life cycle (the app delegate hands them on) ---
    void applicationDidFinishLaunching(const Json& launchOptions);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    const std::vector<std::string>& lifecycleEvents() const { return m_lifecycle; }
    const std::string& deviceToken() const { return m_deviceToken; }
    bool isDeviceTokenBound() const { return m_tokenBound; }
    bool isInBackground() const { return m_background; }

    // --- Delegates ---
    // A delegate that is a screen, or a view inside one, is told each event in the scope of that
    // screen (as found when it registers), as a callback bound with ScreenScope::bind would be.
    [[nodiscard]] ImDelegateToken addDelegate(const std::shared_ptr<ImClientDelegate>& delegate);
    void removeDelegate(const ImClientDelegate* delegate);
    void removeDelegate(std::uint64_t id);
    std::size_t delegateCount() const;

    // --- Conversations ---
    // The conversations in memory (loadAllConversationsFromDatabase fills the list).
    const std::vector<std::shared_ptr<ImConversation>>& conversations() const { return m_conversations; }
    const std::vector<std::shared_ptr<ImConversation>>& loadAllConversationsFromDatabase();
    // The conversation with that chatter, made (and stored) when there is none.
    std::shared_ptr<ImConversation> conversationForChatter(const std::string& chatter, ImConversationType type);
    bool removeConversationByChatter(const std::string& chatter, bool deleteMessages);
    bool removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages);
    int unreadMessagesCount();

    // --- Messages ---
    // Sends from the signed-in account; the message is stored at once with state delivering.
    // `progress` and then `completion` run on the main loop, then the delegates' didSendMessage.
    void sendMessage(const std::shared_ptr<ImMessage>& message, SendProgress progress, MessageCompletion completion);
    void resendMessage(const std::shared_ptr<ImMessage>& message, SendProgress progress, MessageCompletion completion);
    // Acknowledges a received message as read (its read-acknowledged flag is set and stored).
    bool sendReadAck(const std::shared_ptr<ImMessage>& message);
    // Fetches a received message's file, or its thumbnail, into the client's folder.
    void fetchAttachment(const std::shared_ptr<ImMessage>& message, MessageCompletion completion);
    void fetchThumbnail(const std::shared_ptr<ImMessage>& message, MessageCompletion completion);
    bool updateMessageExt(const ImMessage& message);

    // --- Voice (through the audio seam) ---
    void setAudioDevice(std::shared_ptr<ImAudioDevice> device) { m_audio = std::move(device); }
    void startRecording(const std::string& fileName, ErrorCompletion completion);
    void stopRecording(VoiceCompletion completion);
    void cancelRecording(ErrorCompletion completion);
    bool isRecording() const { return m_recordingFile.has_value(); }
    double recorderInputLevel() const;
    void playAudio(const ImMessageBody& voice, ErrorCompletion completion);
    void stopPlayingAudio();
    bool isPlayingAudio() const { return m_playing; }
    void enableProximitySensor() { setProximitySensor(true); }
    void disableProximitySensor() { setProximitySensor(false); }
    bool isProximitySensorEnabled() const { return m_proximitySensor; }
    void setAudioOutput(ImAudioOutput output);
    ImAudioOutput audioOutput() const { return m_audioOutput; }

    // --- The service side, for a test or a person ---
    enum class SendOutcome { Deliver, Fail, Hold };
    void setSendOutcome(SendOutcome outcome) { m_sendOutcome = outcome; }
    // Ends the sends held by SendOutcome::Hold, delivered or failed.
    void completeHeldSends(bool delivered);
    // The next sign-in fails with this error (none: it succeeds).
    void setLoginOutcome(std::optional<ImError> error) { m_loginError = std::move(error); }
    // An incoming message for the signed-in account; false when it is not one (another receiver,
    // nobody signed in, an id already stored).
    bool receiveMessage(const std::shared_ptr<ImMessage>& message);
    bool receiveWireMessage(const Json& wire);
    void receiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& messages);
    // A message the signed-in account sent before (from another device, or a conversation's
    // history), stored delivered at its own time, with no send and no announcement; false when it
    // is not one (nobody signed in, another sender, an id already stored).
    bool storeSentMessage(const std::shared_ptr<ImMessage>& message);
    // The peer has read our message with that id.
    bool receiveReadReceipt(const std::string& messageId, const std::string& from);
    // Puts a file on the file service and answers its remote path, for messages a test sends in.
    std::string putRemoteFile(const std::string& displayName, const std::string& bytes);
    void setFetchFails(bool fails) { m_fetchFails = fails; }
    void loginFromOtherDevice();
    void removeFromServer();
    void interruptRecording();
    void proximityChanged(bool isCloseToUser);
    std::vector<std::string> sentReadAcks() const;

private:
    explicit ImClient(std::filesystem::path folder);
    void setProximitySensor(bool enabled);

    friend class ImConversation;
    ImStore& store() { return m_store; }
    std::string owner() const;
    std::shared_ptr<ImMessage> adopt(std::shared_ptr<ImMessage> message);
    // The live messages of one conversation: marked read, or forgotten when removed.
    void markLiveRead(const std::string& chatter, ImConversationType type);
    void forgetLive(const std::string& messageId);
    void forgetLive(const std::string& chatter, ImConversationType type);
    std::vector<std::shared_ptr<ImMessage>> adopt(std::vector<std::shared_ptr<ImMessage>> messages);
    void unreadChanged();
    std::shared_ptr<ImConversation> findConversation(const std::string& chatter, ImConversationType type) const;

    bool accept(const std::shared_ptr<ImMessage>& message, bool announce);
    void signIn(const std::string& username);
    void signOut();
    std::optional<ImError> uploadAttachments(ImMessage& message);
    void finishSend(const std::shared_ptr<ImMessage>& message, bool delivered, SendProgress progress, MessageCompletion completion);
    void fetch(const std::shared_ptr<ImMessage>& message, bool thumbnail, MessageCompletion completion);
    std::filesystem::path serviceFolder() const { return m_folder / "service"; }
    std::string newMessageId();
    void post(std::function<void(ImClient&)> call);
    // Runs `change` of live messages now on the main loop, or posts it there from another thread,
    // so that only the main loop ever writes to a message the screens hold.
    void onMainLoop(std::function<void(ImClient&)> change);
    void toDelegates(std::function<void(ImClientDelegate&)> call);

    struct HeldSend {
        std::shared_ptr<ImMessage> message;
        SendProgress progress;
        MessageCompletion completion;
    };
    struct Registration {
        std::uint64_t id;
        std::weak_ptr<ImClientDelegate> delegate;
        const ImClientDelegate* raw;
        ScreenScope::Capture scope;
    };

    std::filesystem::path m_folder;
    ImStore m_store;
    // Guards the account name, the live messages and the sent acknowledgements.
    mutable std::mutex m_mutex;
    bool m_registered { false };
    std::string m_certName;
    std::string m_username;
    double m_loginTime { 0 };
    bool m_autoLogin { false };
    std::string m_pushNickname;
    std::vector<std::string> m_lifecycle;
    std::string m_deviceToken;
    bool m_tokenBound { false };
    bool m_background { false };
    std::vector<Registration> m_delegates;
    std::uint64_t m_nextDelegateId { 1 };
    std::vector<std::shared_ptr<ImConversation>> m_conversations;
    std::map<std::string, std::weak_ptr<ImMessage>> m_live;
    std::uint64_t m_nextMessage { 1 };
    SendOutcome m_sendOutcome { SendOutcome::Deliver };
    std::vector<HeldSend> m_held;
    std::optional<ImError> m_loginError;
    bool m_fetchFails { false };
    std::vector<std::string> m_sentReadAcks;
    std::shared_ptr<ImAudioDevice> m_audio;
    std::optional<std::filesystem::path> m_recordingFile;
    bool m_playing { false };
    bool m_proximitySensor { false };
    ImAudioOutput m_audioOutput { ImAudioOutput::Speaker };
};

}
