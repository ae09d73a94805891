// The chat screen's actions on single messages: hold-to-talk, voice playback with the proximity
// sensor, opening pictures, videos and locations, and resending.
#include "chat/ChatStrings.h"
#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/ChatSendHelper.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "chat/conversation/MessageModelManager.h"
#include "chat/conversation/MessageReadManager.h"
#include "chat/location/LocationViewController.h"
#include "chat/ViewControllerHUD.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <memory>

namespace vorlo {

namespace {

// Carries out what the user does with a single message on the chat screen. Taps in the rows arrive
// by name in routerEventWithName, which passes the model on; the audio, picture and video paths
// look at the download status before they open anything. Callbacks that touch the screen hold it
// weakly, and m_messageReadManager and m_isPlayingAudio together keep track of the voice that
// plays. Recording is a path of its own: it starts, then is cancelled or finished, and only
// finishing sends a message.
constexpr const char* kChatActionsLog = "ChatViewController";
// The hint of "no recording was running" sits this much higher.
constexpr double kRaisedHintOffset = -40;

// The file of a message's first body, or the model's own path when it has no message.
std::string localPathOf(const MessageModel& model)
{
    // The body's path is taken even when it is empty; the model's own path is no fallback for a
    // message whose file has not arrived, so callers must cope with an empty result.
    if (model.message && model.message->firstBody())
        return model.message->firstBody()->localPath;
    return model.localPath;
}

// Null when the model has no message or the message has no body. The pointer is borrowed from the
// message, so it must not outlive it.
const ImMessageBody* bodyOf(const MessageModel& model)
{
    return model.message ? model.message->firstBody() : nullptr;
}

}

// --- Recording ---

bool ChatViewController::canRecord()
{
    // Asking for the microphone is possible from system 7.0 on; older systems go straight to
    // recording.
    if (!Device::current().systemAtLeast(7.0))
        return true;
    // The answer lives on the heap because the callback may run after this method has returned. If
    // it runs at once, its answer already counts below.
    auto answered = std::make_shared<std::optional<bool>>();
    AudioSession::shared().requestRecordPermission([answered](bool granted) { *answered = granted; });
    // The first prompt is still open: recording may start, the microphone decides.
    return answered->value_or(true);
}

void ChatViewController::didStartRecordingVoiceAction(View& recordView)
{
    if (!canRecord())
        return;
    auto record = recordView.shared_from_this();
    Rect frame = record->frame();
    const Rect bounds = view()->bounds();
    // Centres the record view at its own size: 140 by 140 in bounds of 320 by 480 gives the origin
    // (90, 170).
    record->setFrame({ (bounds.width() - frame.width()) / 2, (bounds.height() - frame.height()) / 2, frame.width(), frame.height() });
    view()->addSubview(record);
    view()->bringSubviewToFront(record);
    // The recording is named after the current time in whole milliseconds, so 1.5 seconds after
    // 1970 would give "1500" and recordings begun at different milliseconds get different names.
    const auto name = std::to_string(static_cast<long long>(Clock::current().secondsSince1970() * 1000));
    ImClient::shared()->startRecording(name, [](const std::optional<ImError>& error) {
        if (error)
            Log::info(kChatActionsLog, chatString("message.startRecordFail"));
    });
}

void ChatViewController::didCancelRecordingVoiceAction(View&)
{
    ImClient::shared()->cancelRecording(nullptr);
}

void ChatViewController::didFinishRecoingVoiceAction(View&)
{
    // The answer comes later, when the user may have left. Locking a weak pointer neither keeps
    // the screen alive nor touches one that is gone; the callbacks below that use the screen do
    // the same.
    auto weak = weakSelf();
    ImClient::shared()->stopRecording(ScreenScope::bind(this, [weak](const std::optional<ImMessageBody>& voice, const std::optional<ImError>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (error) {
            if (error->code == ImError::recordingNotStarted)
                showHint(error->description, kRaisedHintOffset);
            else
                showHint(error->description);
            return;
        }
        // Neither an error nor a voice came back, so there is nothing to send and nothing to
        // report.
        if (!voice)
            return;
        self->addMessage(ChatSendHelper::sendVoice(*voice, self->m_chatter, self->m_isChatGroup, false, self->userExtraData()));
    }));
}

void ChatViewController::didInterruptRecording()
{
    // The tool bar and the conversation may both be missing; playback is stopped in either case.
    if (m_chatToolBar)
        m_chatToolBar->cancelTouchRecord();
    if (m_conversation)
        m_conversation->markAllMessagesAsRead(true);
    stopAudioPlaying();
}

// --- Voice playback ---

void ChatViewController::didProximitySensorChanged(bool isCloseToUser)
{
    auto im = ImClient::shared();
    if (isCloseToUser) {
        im->setAudioOutput(ImAudioOutput::Earpiece);
        return;
    }
    im->setAudioOutput(ImAudioOutput::Speaker);
    // While a voice plays the sensor stays on, so that the next approach can switch back to the
    // earpiece. With none playing, moving away is the moment to turn it off.
    if (!m_isPlayingAudio)
        im->disableProximitySensor();
}

// Plays a voice whose file is at hand. A failed download is started again and a running one is
// only reported; neither leads on to playback, so the user has to tap again.
void ChatViewController::playAudioOfModel(const std::shared_ptr<MessageModel>& model)
{
    const ImMessageBody* body = bodyOf(*model);
    auto im = ImClient::shared();
    if (body && (body->attachmentDownloadStatus == ImDownloadStatus::Failed || body->attachmentDownloadStatus == ImDownloadStatus::Downloading)) {
        showHint(chatString("message.downloadingAudio"));
        if (body->attachmentDownloadStatus == ImDownloadStatus::Failed)
            im->fetchAttachment(model->message, nullptr);
        return;
    }
    if (model->type != static_cast<std::int64_t>(ImBodyKind::Voice))
        return;
    ackOpenedMessage(model);
    auto weak = weakSelf();
    // The table is reloaded when the manager hands over at least one of the two models, and the
    // returned flag decides whether playback goes ahead.
    const bool start = m_messageReadManager->prepareMessageAudioModel(model,
        [weak](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
            auto self = weak.lock();
            if (self && (previous || current))
                self->m_tableView->reloadData();
        });
    if (!start) {
        m_isPlayingAudio = false;
        return;
    }
    // Set before the sensor is enabled, because didProximitySensorChanged turns the sensor off
    // when the phone moves away while this flag is false.
    m_isPlayingAudio = true;
    im->enableProximitySensor();
    // The message's own body is current (a fetch fills its path); the model's copy may be older.
    const ImMessageBody voice = body ? *body : (model->chatVoice ? *model->chatVoice : ImMessageBody {});
    // The callback shares ownership of the model and compares it by identity: if the manager holds
    // voice B by the time voice A ends, A's callback leaves B's state alone. The error is not
    // examined, so a failed playback resets the state just as a finished one does.
    im->playAudio(voice, ScreenScope::bind(this, [weak, model](const std::optional<ImError>&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Only the end of the voice that plays now ends the playing state.
        if (self->m_messageReadManager->audioMessageModel() != model)
            return;
        self->m_messageReadManager->stopMessageAudioModel();
        self->m_tableView->reloadData();
        self->m_isPlayingAudio = false;
        ImClient::shared()->disableProximitySensor();
    }));
}

// Silences the client and then clears the manager's model. Only if the manager gives one back is
// there a row to redraw, and just that row is reloaded.
void ChatViewController::stopAudioPlaying()
{
    ImClient::shared()->stopPlayingAudio();
    m_isPlayingAudio = false;
    if (auto model = m_messageReadManager->stopMessageAudioModel())
        reloadRowOfModel(model);
}

void ChatViewController::reloadRowOfModel(const std::shared_ptr<MessageModel>& model)
{
    if (!m_tableView || !model)
        return;
    // The match is by pointer, so a second model of the same message would not be found. Entries
    // that hold something other than a model are skipped but still counted, since the index is
    // also the table row in section 0.
    for (std::size_t i = 0; i < m_dataSource.size(); ++i) {
        const auto* row = std::get_if<std::shared_ptr<MessageModel>>(&m_dataSource[i]);
        if (row && *row == model) {
            m_tableView->reloadRowsAtIndexPaths({ { 0, static_cast<int>(i) } }, TableViewRowAnimation::None);
            return;
        }
    }
}

// Sends the read receipt for a message the user has opened, provided that shouldAckMessage agrees.
// A model without a message is passed over.
void ChatViewController::ackOpenedMessage(const std::shared_ptr<MessageModel>& model)
{
    if (model->message && shouldAckMessage(*model->message, true))
        sendHasReadResponseForMessages({ model->message });
}

// --- Pictures ---

void ChatViewController::showImageOfModel(const std::shared_ptr<MessageModel>& model)
{
    // The receipt goes out before the file is read, so a picture that cannot be loaded still
    // counts as opened.
    ackOpenedMessage(model);
    auto image = Image::contentsOfFile(localPathOf(*model));
    if (!image) {
        Log::info(kChatActionsLog, "the picture file cannot be read");
        return;
    }
    // Changed only once the picture has loaded; a failed read leaves the flag as it was.
    m_isScrollToBottom = false;
    m_messageReadManager->showBrowserWithImages(*this, { image });
}

// Success only refreshes the message in the table. Nothing is opened, so the picture itself takes
// another tap.
void ChatViewController::fetchThumbnailOfModel(const std::shared_ptr<MessageModel>& model)
{
    auto weak = weakSelf();
    ImClient::shared()->fetchThumbnail(model->message, ScreenScope::bind(this, [weak](const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (error)
            showHint(chatString("message.thumImageFail"));
        else
            self->reloadTableViewDataWithMessage(message);
    }));
}

// Goes one stage further with each tap. With neither file present, the first tap fetches the
// thumbnail and the next one fetches the full picture and shows it; a picture already downloaded
// opens at once.
void ChatViewController::openImageOfModel(const std::shared_ptr<MessageModel>& model)
{
    const ImMessageBody* body = bodyOf(*model);
    if (!body)
        return;
    const bool thumbnailReady = body->thumbnailDownloadStatus == ImDownloadStatus::Downloaded;
    // For a video this method does no more than fetch a missing thumbnail; playing belongs to
    // playVideoOfModel.
    if (body->kind == ImBodyKind::Video) {
        if (!thumbnailReady)
            fetchThumbnailOfModel(model);
        return;
    }
    if (body->kind != ImBodyKind::Image)
        return;
    if (!thumbnailReady) {
        fetchThumbnailOfModel(model);
        return;
    }
    // The status alone is not enough: with an empty path there is no file to open, and the picture
    // is fetched again.
    if (body->attachmentDownloadStatus == ImDownloadStatus::Downloaded && !localPathOf(*model).empty()) {
        showImageOfModel(model);
        return;
    }
    showHudInView(*this, view(), chatString("message.downloadingImage"));
    auto weak = weakSelf();
    ImClient::shared()->fetchAttachment(model->message, ScreenScope::bind(this, [weak, model](const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        // Hidden before the result is examined, so that failure and success both clear the
        // progress display.
        hideHud(*self);
        // An answer without a message or a body yields an empty path, which is treated below like
        // a failed download.
        const std::string path = message && message->firstBody() ? message->firstBody()->localPath : std::string {};
        if (error || path.empty()) {
            showHint(chatString("message.imageFail"));
            return;
        }
        self->showImageOfModel(model);
    }));
}

// --- Videos ---

void ChatViewController::playVideoOfModel(const std::shared_ptr<MessageModel>& model)
{
    const ImMessageBody* body = bodyOf(*model);
    if (!body || body->kind != ImBodyKind::Video)
        return;
    // Needs both the status and a path, as for pictures; otherwise the video is fetched first and
    // played from the callback.
    if (body->attachmentDownloadStatus == ImDownloadStatus::Downloaded && !localPathOf(*model).empty()) {
        ackOpenedMessage(model);
        playVideoWithVideoPath(localPathOf(*model));
        return;
    }
    showHudInView(*this, view(), chatString("message.downloadingVideo"));
    auto weak = weakSelf();
    ImClient::shared()->fetchAttachment(model->message, ScreenScope::bind(this, [weak, model](const std::shared_ptr<ImMessage>& message, const std::optional<ImError>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        hideHud(*self);
        if (error) {
            showHint(chatString("message.videoFail"));
            return;
        }
        // A fetch without an error counts as opening the video, even if the path turns out empty
        // and nothing is played.
        self->ackOpenedMessage(model);
        const std::string path = message && message->firstBody() ? message->firstBody()->localPath : std::string {};
        if (!path.empty())
            self->playVideoWithVideoPath(path);
    }));
}

void ChatViewController::playVideoWithVideoPath(const std::string& path)
{
    m_isScrollToBottom = false;
    auto player = MoviePlayerViewController::create(path);
    player->setMovieSourceType(MovieSourceType::File);
    if (!player->prepareToPlay()) {
        Log::info(kChatActionsLog, "the video file does not play");
        return;
    }
    // Stored only after preparing has succeeded. A player that fails is released on return, and
    // m_moviePlayer keeps its earlier value.
    m_moviePlayer = player;
    presentViewController(player, true);
}

// --- Locations and resending ---

void ChatViewController::openLocationOfModel(const std::shared_ptr<MessageModel>& model)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    m_isScrollToBottom = false;
    navigation->pushViewController(LocationViewController::initWithLocation({ model->latitude, model->longitude }), true);
}

void ChatViewController::resendCell(const std::shared_ptr<IMChatViewCell>& cell)
{
    if (!cell || !cell->messageModel() || !cell->messageModel()->message)
        return;
    // The cell may no longer be in the table and then has no index path; the message is sent again
    // all the same.
    if (auto path = m_tableView->indexPathForCell(*cell))
        m_tableView->reloadRowsAtIndexPaths({ *path }, TableViewRowAnimation::None);
    ImClient::shared()->resendMessage(cell->messageModel()->message, nullptr, nullptr);
}

// Resend and link taps come before the model test because they work from their own values, a cell
// or a URL. The other events need a model and are dropped without one; a name with no branch here,
// such as kRouterEventChatHeadImageTapEventName, has no effect.
void ChatViewController::routerEventWithName(const std::string& eventName, const RouterUserInfo& userInfo)
{
    auto model = routerValue<std::shared_ptr<MessageModel>>(userInfo, "message");
    if (eventName == kResendButtonTapEventName) {
        resendCell(routerValue<std::shared_ptr<IMChatViewCell>>(userInfo, std::string(kShouldResendCell)));
        return;
    }
    if (eventName == kRouterEventTextURLTapEventName) {
        const std::string url = routerValue<std::string>(userInfo, "url");
        if (!url.empty())
            Application::shared().openURL(url);
        return;
    }
    if (!model)
        return;
    if (eventName == kRouterEventAudioBubbleTapEventName)
        playAudioOfModel(model);
    else if (eventName == kRouterEventImageBubbleTapEventName)
        openImageOfModel(model);
    else if (eventName == kRouterEventLocationBubbleTapEventName)
        openLocationOfModel(model);
    else if (eventName == kRouterEventChatCellVideoTapEventName)
        playVideoOfModel(model);
}

}
