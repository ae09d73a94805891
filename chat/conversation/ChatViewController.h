// ChatViewController: the screen of one conversation with a peer over the messaging client: message
// rows and time rows above the input bar. It loads history from the client's store in growing pages
// on its own one-thread work queue (only the main loop changes the rows and the table), keeps rows
// up to date from the client's callbacks, sends texts and photos with the sender extension, and
// acknowledges what the user has read. Row events arrive through routerEventWithName.
//
//     auto chat = ChatViewController::make("13900000002", false);
//     chat->setChaterNickName("王老师");
//     chat->setChaterImageUrl("logo/teacher.png");
//     navigationController->pushViewController(chat, true);
#pragma once

#include "chat/conversation/input/ChatBarMoreView.h"
#include "chat/conversation/input/ChatMessageToolBar.h"
#include "chat/conversation/ChatRowBuilder.h"
#include "chat/conversation/MessageModel.h"
#include "chat/conversation/ResponderRouter.h"
#include "chat/LocationViewDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/CameraPicker.h"
#include "platform/sdk/im/ImClientDelegate.h"
#include "platform/sdk/im/ImConversation.h"
#include "platform/sdk/im/ImDelegateToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class IMChatViewCell;
class MessageReadManager;
class TableView;

class ChatViewController : public BaseViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public ChatMessageToolBarDelegate,
                           public ChatBarMoreViewDelegate,
                           public CameraPickerDelegate,
                           public ImClientDelegate,
                           public LocationViewDelegate,
                           public RouterEventTaker {
public:
    using Row = ChatRowBuilder::Row;

    static constexpr int kPageSize = 20;
    static constexpr double kTimeRowHeight = 40;

    ChatViewController(std::string chatter, bool isGroup);
    ~ChatViewController() override;
    // initWithChatter:isGroup:
    static std::shared_ptr<ChatViewController> make(const std::string& chatter, bool isGroup);

    const std::string& chatter() const { return m_chatter; }
    bool isChatGroup() const { return m_isChatGroup; }
    const std::string& chaterNickName() const { return m_chaterNickName; }
    void setChaterNickName(std::string name) { m_chaterNickName = std::move(name); }
    const std::string& chaterImageUrl() const { return m_chaterImageUrl; }
    void setChaterImageUrl(std::string url) { m_chaterImageUrl = std::move(url); }

    const std::shared_ptr<ImConversation>& conversation() const { return m_conversation; }
    const std::vector<std::shared_ptr<ImMessage>>& messages() const { return m_messages; }
    const std::vector<Row>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ChatMessageToolBar>& chatToolBar() const { return m_chatToolBar; }
    const std::shared_ptr<CameraPicker>& imagePicker() const { return m_imagePicker; }
    bool isScrollToBottom() const { return m_isScrollToBottom; }
    void setIsScrollToBottom(bool scroll) { m_isScrollToBottom = scroll; }
    bool isPlayingAudio() const { return m_isPlayingAudio; }

    // The sender extension of this chat's messages.
    Json userExtraData() const;

    void reloadData();
    void loadMoreMessages();
    void addMessage(const std::shared_ptr<ImMessage>& message);
    void reloadTableViewDataWithMessage(const std::shared_ptr<ImMessage>& message);
    void downloadMessageAttachments(const std::shared_ptr<MessageModel>& model);
    bool shouldAckMessage(const ImMessage& message, bool read) const;
    void sendHasReadResponseForMessages(std::vector<std::shared_ptr<ImMessage>> messages);
    void scrollViewToBottom(bool animated);
    void keyBoardHidden();
    // The right button "delete": with rows, asks and on "ok" removes every message of the
    // conversation from the client's store and empties the rows; with none, the hint alone.
    void removeAllMessages();

    // Whether a recording may start: the microphone permission as the system reports it, yes while
    // the first prompt is still open.
    bool canRecord();
    // Stops the voice that plays and refreshes its row.
    void stopAudioPlaying();
    // Presents the movie player on the local video file.
    void playVideoWithVideoPath(const std::string& path);
    const std::shared_ptr<ViewController>& moviePlayer() const { return m_moviePlayer; }

    // The table's long press (half a second): the edit menu of the message row under the finger,
    // pointing at its bubble: "copy" and "delete" for a text, "delete" alone for the others.
    void handleLongPress(GestureRecognizer& recognizer);
    // The row that now shows the message the menu was opened on; taken once.
    std::optional<std::size_t> takeLongPressRow();
    // The menu acts on the message it was opened on, wherever its row has moved meanwhile.
    void copyMenuAction();
    void deleteMenuAction();
    const std::optional<IndexPath>& longPressIndexPath() const { return m_longPressIndexPath; }

    // Screen
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // Tool bar and more panel
    void inputTextViewWillBeginEditing(MessageTextView& inputTextView) override;
    void didChangeFrameToHeight(double toHeight) override;
    void didSendText(const std::string& text) override;
    void didStartRecordingVoiceAction(View& recordView) override;
    void didCancelRecordingVoiceAction(View& recordView) override;
    void didFinishRecoingVoiceAction(View& recordView) override;
    void moreViewPhotoAction(ChatBarMoreView& moreView) override;
    void moreViewTakePicAction(ChatBarMoreView& moreView) override;

    // Photo picker
    void didFinishPicking(CameraPicker& picker, const PickerMediaInfo& info) override;
    void didCancel(CameraPicker& picker) override;

    // Location picker
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override;

    // Events of the rows. The screen takes every event; what it does with each is the message
    // actions' part.
    void routerEventWithName(const std::string& eventName, const RouterUserInfo& userInfo) override;

    // Messaging client
    void didSendMessage(const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error) override;
    void didReceiveServerAnswer(const std::string& messageId, const std::string& chatter,
        const std::optional<ImError>& error) override;
    void didReceiveMessage(const std::shared_ptr<ImMessage>& message) override;
    void didReceiveCmdMessage(const std::shared_ptr<ImMessage>& message) override;
    void didReceiveReadReceipt(const ImReadReceipt& receipt) override;
    void didChangeAttachmentStatus(const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error) override;
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& messages) override;
    void didFinishReceivingOfflineMessages() override;
    void didInterruptRecording() override;
    void didProximitySensorChanged(bool isCloseToUser) override;

private:
    template <typename Protocol>
    std::shared_ptr<Protocol> as()
    {
        return std::shared_ptr<Protocol>(shared_from_this(), static_cast<Protocol*>(this));
    }
    std::weak_ptr<ChatViewController> weakSelf();
    std::optional<std::size_t> rowOfMessageId(const std::string& messageId) const;
    void reloadHistoryThenScroll();
    void loadHistory(std::function<void()> then);
    void presentPicker(PickerSourceType source);
    // The message actions of the rows' events.
    void playAudioOfModel(const std::shared_ptr<MessageModel>& model);
    void openImageOfModel(const std::shared_ptr<MessageModel>& model);
    void showImageOfModel(const std::shared_ptr<MessageModel>& model);
    void fetchThumbnailOfModel(const std::shared_ptr<MessageModel>& model);
    void playVideoOfModel(const std::shared_ptr<MessageModel>& model);
    void openLocationOfModel(const std::shared_ptr<MessageModel>& model);
    void resendCell(const std::shared_ptr<IMChatViewCell>& cell);
    void ackOpenedMessage(const std::shared_ptr<MessageModel>& model);
    void reloadRowOfModel(const std::shared_ptr<MessageModel>& model);

    std::string m_chatter;
    bool m_isChatGroup { false };
    std::string m_chaterNickName;
    std::string m_chaterImageUrl;
    std::shared_ptr<ImConversation> m_conversation;
    std::vector<std::shared_ptr<ImMessage>> m_messages;
    std::vector<Row> m_dataSource;
    // Used on the work queue; what queued work holds instead of the screen.
    std::shared_ptr<ChatRowBuilder> m_rowBuilder { std::make_shared<ChatRowBuilder>() };
    bool m_isScrollToBottom { true };
    bool m_isPlayingAudio { false };
    std::optional<IndexPath> m_longPressIndexPath;
    // The message the edit menu was opened on, by its id: the rows are rebuilt with new models.
    std::optional<std::string> m_longPressMessageId;
    // Last, so that it goes first: its running job finishes before the members do.
    std::unique_ptr<WorkerPool> m_messageQueue;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<ChatMessageToolBar> m_chatToolBar;
    std::shared_ptr<CameraPicker> m_imagePicker;
    std::shared_ptr<MessageReadManager> m_messageReadManager;
    std::shared_ptr<ViewController> m_moviePlayer;
    ImDelegateToken m_imToken;
    ObserverToken m_becomeActiveObserver;
};

}
