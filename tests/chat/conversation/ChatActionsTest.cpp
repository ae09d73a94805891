// The chat screen's message actions: hold-to-talk through the media layer (AMR files a reference
// decoder reads), playing voices with the proximity sensor, opening pictures, videos and
// locations, resending, and the location screen's show and pick modes.
#include "tests/chat/ChatScreensFixture.h"

#include "chat/ChatStrings.h"
#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/conversation/rows/IMChatBaseBubbleView.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "chat/conversation/MessageReadManager.h"
#include "chat/location/LocationViewController.h"
#include "chat/ViewControllerHUD.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/media/WavWriter.h"
#include "platform/sdk/im/ImMediaAudioDevice.h"
#include "platform/sdk/map/LocationService.h"
#include "platform/sdk/map/MapFixture.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/sdk/map/ReverseGeocoder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/VoiceSamples.h"

#include <cstdio>
#include <fstream>

namespace vorlo::test {
namespace {

// Base time for the received messages, which are placed at small offsets from it so that their
// order in the list is fixed.
constexpr std::int64_t kActionsStartMs = 1773800000000LL;

// Returns what the command prints, without trailing newlines and spaces, or an empty string when
// the shell cannot be started. The exit status is dropped, so a caller has to judge success by the
// output or by a file the command should have written.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Adds a test audio device and clean permission state to the chat fixture. The tests receive
// messages first in most cases, then call open, and then act on rows through the helpers, which
// settle the loop before they return.
class ChatActionsTest : public ChatScreensFixture {
protected:
    ChatActionsTest()
    {
        // Permissions and the audio session are process-wide, so a state left by another test must
        // go before the device is installed.
        MediaAuthorization::reset();
        AudioSession::shared().reset();
        // The device is attached to the client that the environment has already signed in, and it
        // records a generated tone in place of a microphone.
        device = ImMediaAudioDevice::installOn(env.im);
        tone = std::make_shared<ToneSource>(0.5);
        device->setSampleSource(tone);
        // An hour after the messages of the tests, so that the history holds them.
        env.clock().setWallTime(static_cast<double>(kActionsStartMs) / 1000 + 3600);
    }
    ~ChatActionsTest() override
    {
        AudioSession::shared().reset();
        MediaAuthorization::reset();
    }
    // Messages already received are worked through before the chat is made, so they are there when
    // it loads its history. The names are set before the push, since sent messages carry the
    // nickname. On return, the downloads started by opening have ended, successfully or not.
    void open()
    {
        env.runUntilIdle();
        chat = ChatViewController::make(kChatPeer, false);
        chat->setChaterNickName("王老师");
        chat->setChaterImageUrl("logo/teacher.png");
        push(chat);
        settle();
    }
    void settle()
    {
        // Finished background work can queue new turns on the loop, and a turn can start new work.
        // The condition therefore asks for both at once: no work pending and a pass that ran
        // nothing. A timeout ends only this helper, not the test that called it.
        ASSERT_TRUE(env.runUntil([&] { return env.loop().pendingWorkCount() == 0 && env.loop().runUntilIdle() == 0; }, seconds(30)));
    }
    // Lays the table out first so that the cell matches the current data. The result is null when
    // the cell is of another kind, such as one that shows no message.
    std::shared_ptr<IMChatViewCell> cellAt(std::size_t row)
    {
        chat->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<IMChatViewCell>(chat->tableView()->cellForRowAtIndexPath({ 0, static_cast<int>(row) }));
    }
    // The tests find one entry ahead of the messages, so the first message is row 1. Asking for an
    // entry that holds no model throws, as does a row past the end.
    std::shared_ptr<MessageModel> modelAt(std::size_t row) const
    {
        return std::get<std::shared_ptr<MessageModel>>(chat->dataSource().at(row));
    }
    // Needs a non-empty list: on an empty one the unsigned subtraction wraps round to a huge row
    // number.
    std::size_t lastRow() const { return chat->dataSource().size() - 1; }
    void tapBubble(std::size_t row)
    {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell && cell->bubbleView());
        // A touch goes through the window and reaches only what is visible there, so the row is
        // first brought to the middle. The cell is then fetched again, because scrolling can give
        // the row another cell.
        chat->tableView()->scrollToRowAtIndexPath({ 0, static_cast<int>(row) }, TableViewScrollPosition::Middle, false);
        chat->tableView()->layoutIfNeeded();
        tapOn(*cellAt(row)->bubbleView());
        settle();
    }
    // Holds the talk button for `held` seconds of the clock.
    void hold(double held)
    {
        auto bar = chat->chatToolBar();
        // The talk button is hidden while the bar is set to text input. A second hold in the same
        // test finds it showing and must not switch the bar back.
        if (bar->recordButton()->isHidden())
            tapOn(*bar->styleChangeButton());
        auto& talk = *bar->recordButton();
        // Touches are given in window coordinates, so the button's centre is converted from its
        // own.
        const Point middle = talk.convertPoint(talk.bounds().center(), nullptr);
        window->touchDown(middle);
        // The press has to be handled before the clock moves; otherwise the held time would not
        // count as recording.
        env.runUntilIdle();
        env.advanceBy(seconds(held));
        window->touchUp(middle);
        settle();
    }
    // A voice from the peer whose file is an AMR file of `length` seconds of tone on the file service.
    std::shared_ptr<ImMessage> receiveVoice(double length, std::int64_t at)
    {
        ToneSource source(0.4);
        // AMR narrowband works at 8000 samples a second, so a voice of 2 seconds needs 16000
        // samples.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(length * 8000));
        source.fill(samples, PcmFormat {});
        const auto amr = AmrCodec::encode(samples);
        auto body = ImMessageBody::makeVoice("", static_cast<int>(length), "peer.amr");
        // The message carries just the remote path and a state of not started. The client thus has
        // to fetch the file itself, as with a voice from a real peer.
        body.remotePath = env.im->putRemoteFile("peer.amr", std::string(amr.begin(), amr.end()));
        body.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
        return env.receive(body, at);
    }

    std::shared_ptr<ImMediaAudioDevice> device;
    std::shared_ptr<ToneSource> tone;
    std::shared_ptr<ChatViewController> chat;
};

TEST_F(ChatActionsTest, AThreeSecondHoldSendsAnAmrFileThatTheReferenceDecoderReads)
{
    // Without this permission the hold would end in a hint and no message, as the next test shows.
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Authorized);
    open();
    hold(3);
    // Guards lastRow, which needs at least one entry.
    ASSERT_FALSE(chat->dataSource().empty());
    auto model = modelAt(lastRow());
    ASSERT_EQ(model->type, static_cast<std::int64_t>(ImBodyKind::Voice));
    const ImMessageBody& voice = *model->message->firstBody();
    EXPECT_EQ(voice.duration, 3);
    std::ifstream in(voice.localPath, std::ios::binary);
    std::string head(6, '\0');
    in.read(head.data(), 6);
    // These six bytes open a single-channel narrowband AMR file. The decoder below then checks
    // that valid frames follow.
    EXPECT_EQ(head, "#!AMR\n");
    EXPECT_EQ(std::filesystem::path(voice.localPath).extension(), ".amr");
    // The name set on the chat in open travels with the message as an extension field.
    EXPECT_EQ(model->message->toWire()["ext"]["toChatName"], "王老师");

    const auto wav = env.root() / "reference.wav";
    // Decodes with GStreamer instead of the app's own codec, so a mistake made alike in encoding
    // and decoding cannot hide.
    const std::string pipeline = "gst-launch-1.0 -q filesrc location=" + voice.localPath + " ! amrparse ! avdec_amrnb ! audioconvert ! wavenc ! filesink location="
        + wav.string() + " 2>&1";
    run(pipeline);
    // The pipeline's exit status is not available here, so the written file is the sign that it
    // ran.
    ASSERT_TRUE(std::filesystem::exists(wav)) << pipeline;
    EXPECT_EQ(run("soxi -r " + wav.string()), "8000");
    EXPECT_EQ(run("soxi -c " + wav.string()), "1");
    const double seconds = std::stod(run("soxi -D " + wav.string()));
    // AMR stores sound in frames of 20 ms, so the length can miss three seconds by a little; the
    // tolerance equals five frames.
    EXPECT_NEAR(seconds, 3.0, 0.1);
}

TEST_F(ChatActionsTest, RecordingErrorsAreHintsAtTheirPlaces)
{
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Authorized);
    open();
    // The entries are counted beforehand so that both failed recordings can be shown to add
    // nothing to the list.
    const std::size_t rows = chat->dataSource().size();
    // The hold is long enough to start a recording but too short to be sent.
    hold(0.3);
    EXPECT_EQ(chat->dataSource().size(), rows);
    ASSERT_FALSE(hints().empty());
    EXPECT_EQ(hints().back()->labelText(), "Recording time is too short");
    EXPECT_EQ(hints().back()->yOffset(), showHint("x")->yOffset()) << "the normal place";

    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Denied);
    hold(2);
    EXPECT_EQ(chat->dataSource().size(), rows);
    ASSERT_FALSE(hints().empty());
    EXPECT_EQ(hints().back()->labelText(), "Recording has not yet begun");
    // An ordinary hint raised on the spot gives the reference; this error's offset is 40 less.
    EXPECT_EQ(hints().back()->yOffset(), showHint("x")->yOffset() - 40);
    EXPECT_FALSE(env.im->isRecording());
}

TEST_F(ChatActionsTest, VoicesPlayDecodedSwitchAndStopWithTheProximitySensor)
{
    receiveVoice(2, kActionsStartMs);
    receiveVoice(3, kActionsStartMs + 1000);
    // A voice whose file is not on the file service yet.
    auto late = ImMessageBody::makeVoice("", 2, "late.amr");
    // Nothing lies under this path yet, so the fetch made by the time the chat is open fails and
    // leaves the state checked below.
    late.remotePath = "im-file://late.amr";
    late.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
    env.receive(late, kActionsStartMs + 2000);
    open();
    ASSERT_EQ(chat->dataSource().size(), 4u);
    // A file that failed to arrive: the hint, and it is asked again.
    ASSERT_EQ(modelAt(3)->message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Failed);
    // 16000 samples make a voice of 2 seconds. It is written straight into the client's service
    // folder under the name the message already refers to, so the next fetch finds it.
    const auto amr = AmrCodec::encode(std::vector<std::int16_t>(16000));
    std::ofstream(env.im->folder() / "service" / "late.amr", std::ios::binary).write(reinterpret_cast<const char*>(amr.data()), static_cast<std::streamsize>(amr.size()));
    // Tapping a failed voice starts the download again and shows a hint but does not play. After
    // the fetch has succeeded it takes another tap to hear it.
    tapBubble(3);
    EXPECT_EQ(lastHint(), chatString("message.downloadingAudio"));
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_EQ(modelAt(3)->message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Downloaded);

    tapBubble(1);
    // Playing is recorded in several places that must agree: the chat, the client, the device's
    // sensor and the row's model, which drives the bubble.
    EXPECT_TRUE(chat->isPlayingAudio());
    EXPECT_TRUE(env.im->isPlayingAudio());
    EXPECT_TRUE(env.im->isProximitySensorEnabled());
    EXPECT_TRUE(Device::current().isProximityMonitoringEnabled());
    EXPECT_TRUE(modelAt(1)->isPlaying);
    EXPECT_TRUE(std::filesystem::exists(modelAt(1)->message->firstBody()->localPath + ".wav")) << "decoded beside the file";
    // The failed voice was tapped too, so a count of one shows that it takes playing, not tapping,
    // to send the acknowledgement.
    EXPECT_EQ(env.im->sentReadAcks().size(), 1u) << "a played voice is acknowledged";

    // Near: the earpiece; far while playing keeps the sensor on.
    Device::current().setProximityState(true);
    settle();
    EXPECT_EQ(env.im->audioOutput(), ImAudioOutput::Earpiece);
    EXPECT_EQ(AudioSession::shared().outputRoute(), AudioOutputRoute::Receiver);
    Device::current().setProximityState(false);
    settle();
    EXPECT_EQ(AudioSession::shared().outputRoute(), AudioOutputRoute::Speaker);
    EXPECT_TRUE(env.im->isProximitySensorEnabled());

    // Another voice takes over; tapping it again stops it.
    tapBubble(2);
    EXPECT_FALSE(modelAt(1)->isPlaying);
    EXPECT_TRUE(modelAt(2)->isPlaying);
    tapBubble(2);
    EXPECT_FALSE(modelAt(2)->isPlaying);
    EXPECT_FALSE(chat->isPlayingAudio());

    // Played to its end: the state and the sensor go.
    tapBubble(1);
    env.advanceBy(seconds(2.5));
    settle();
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_FALSE(modelAt(1)->isPlaying);
    EXPECT_FALSE(env.im->isProximitySensorEnabled());
}

TEST_F(ChatActionsTest, ADownloadingVoiceOnlyHintsAndAnInterruptionEndsRecordingAndPlaying)
{
    auto held = ImMessageBody::makeVoice("", 2, "slow.amr");
    held.attachmentDownloadStatus = ImDownloadStatus::Downloading;
    held.remotePath = "slow";
    env.receive(held, kActionsStartMs);
    receiveVoice(3, kActionsStartMs + 1000);
    open();
    // Its fetch is still under way.
    modelAt(1)->message->bodies.front().attachmentDownloadStatus = ImDownloadStatus::Downloading;
    tapBubble(1);
    EXPECT_EQ(lastHint(), chatString("message.downloadingAudio"));
    EXPECT_FALSE(chat->isPlayingAudio());

    tapBubble(2);
    ASSERT_TRUE(chat->isPlayingAudio());
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Authorized);
    auto bar = chat->chatToolBar();
    // Switches the bar from text input to the talk button, which is hidden until then.
    tapOn(*bar->styleChangeButton());
    auto& talk = *bar->recordButton();
    const Point middle = talk.convertPoint(talk.bounds().center(), nullptr);
    // The press is made here step by step instead of through hold, because the interruption has to
    // come while the finger is still down.
    window->touchDown(middle);
    settle();
    ASSERT_TRUE(env.im->isRecording());
    // One interruption has to stop the recording and the playback, both in the client and in the
    // chat's own state.
    AudioSession::shared().beginInterruption();
    settle();
    EXPECT_FALSE(env.im->isRecording());
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_FALSE(env.im->isPlayingAudio());
    EXPECT_FALSE(bar->recordView()->superview()) << "the touch recording was cancelled";
    // Lifting the finger normally sends the recording. After the cancellation it must do nothing,
    // so the list keeps its three entries: the leading one and the two received voices.
    window->touchUp(middle);
    AudioSession::shared().endInterruption(false);
    settle();
    EXPECT_EQ(chat->dataSource().size(), 3u) << "nothing sent";
}

TEST_F(ChatActionsTest, PicturesComeFromTheFileOrBehindTheOverlayAndTheBrowserKeepsThePlaceOnce)
{
    auto missingThumb = ImMessageBody::makeImage("", "a.jpg", { 40, 30 });
    missingThumb.remotePath = "nothing/here.jpg";
    // The first picture starts with a failed thumbnail, so a tap on it has to fetch the thumbnail,
    // not the picture.
    missingThumb.thumbnailDownloadStatus = ImDownloadStatus::Failed;
    missingThumb.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
    env.receive(missingThumb, kActionsStartMs);
    const auto jpeg = env.root() / "photo.jpg";
    writePhoto(jpeg, 64, 48, Color::rgb(200, 80, 60), 0);
    std::ifstream file(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto remote = ImMessageBody::makeImage("", "b.jpg", { 64, 48 });
    // The second picture's file exists on the service, so whether it can be fetched depends on the
    // switch that the test sets below.
    remote.remotePath = env.im->putRemoteFile("b.jpg", bytes);
    remote.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
    env.receive(remote, kActionsStartMs + 1000);
    open();
    ASSERT_EQ(chat->dataSource().size(), 3u);

    // The missing thumbnail is fetched again and fails with its hint.
    env.im->setFetchFails(true);
    tapBubble(1);
    EXPECT_EQ(lastHint(), chatString("message.thumImageFail"));

    // The picture's file fails behind the overlay.
    ASSERT_EQ(modelAt(2)->message->firstBody()->thumbnailDownloadStatus, ImDownloadStatus::Downloaded);
    tapBubble(2);
    EXPECT_EQ(lastHint(), chatString("message.imageFail"));
    EXPECT_FALSE(overlayShown(*chat));
    // The manager is shared and may already hold a navigation controller, so the check is whether
    // it is presented, not whether it exists.
    EXPECT_FALSE(MessageReadManager::defaultManager()->photoNavigationController() && MessageReadManager::defaultManager()->photoNavigationController()->presentingViewController());

    // Then it arrives and the browser shows it; coming back does not scroll, the next time does.
    env.im->setFetchFails(false);
    tapBubble(2);
    auto browser = MessageReadManager::defaultManager()->photoNavigationController();
    ASSERT_TRUE(browser && browser->presentingViewController());
    // Opening the browser turns scrolling to the bottom off, which keeps the reader's place in the
    // list when the browser closes.
    EXPECT_FALSE(chat->isScrollToBottom());
    browser->dismissViewController(false);
    settle();
    // Stands for a later appearance of the chat, by which time the flag has to be true again.
    chat->viewWillAppear(false);
    EXPECT_TRUE(chat->isScrollToBottom());
}

// The picture browser is the chat's own: it opens over a chat that was itself presented, and goes
// with the chat when the chat is taken out of the window.
TEST_F(ChatActionsTest, ThePictureBrowserOpensOverItsChatAndGoesWithIt)
{
    // Both messages use the same small photo. They are two so that the browser can be opened and
    // closed with the first while the second is still to be downloaded.
    const auto jpeg = env.root() / "photo.jpg";
    writePhoto(jpeg, 64, 48, Color::rgb(200, 80, 60), 0);
    std::ifstream file(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 2; ++i) {
        auto remote = ImMessageBody::makeImage("", "b.jpg", { 64, 48 });
        remote.remotePath = env.im->putRemoteFile("b.jpg", bytes);
        remote.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
        env.receive(remote, kActionsStartMs + i * 1000);
    }
    env.runUntilIdle();
    // The helper open is not used, because the chat must be the root of a navigation controller of
    // its own that is presented over the window's.
    chat = ChatViewController::make(kChatPeer, false);
    auto chatNavigation = std::make_shared<BaseUINavigationController>(chat);
    navigation->presentViewController(chatNavigation, false);
    settle();
    ASSERT_EQ(chat->dataSource().size(), 3u);

    tapBubble(1);
    auto browser = MessageReadManager::defaultManager()->photoNavigationController();
    ASSERT_TRUE(browser);
    // The presenter has to be the chat's own navigation controller. The window's is already
    // covered by it and could not show the browser on top.
    EXPECT_EQ(browser->presentingViewController(), chatNavigation);
    browser->dismissViewController(false);
    settle();

    // The second picture is still downloading when the window's root is replaced (a sign-out).
    auto bubble = cellAt(2)->bubbleView();
    // The window is tapped directly, since tapBubble settles the loop and would let the download
    // finish before the root is replaced.
    window->tapAt(bubble->convertPoint(bubble->bounds().center(), nullptr));
    // Takes the chat out of the window while the test still holds it, so the download's completion
    // reaches a living chat that is no longer on screen.
    window->setRootViewController(std::make_shared<ViewController>());
    settle();
    // The file still arrives and is stored; what must not follow is a browser or a hint from a
    // chat that is off screen.
    EXPECT_EQ(modelAt(2)->message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Downloaded);
    EXPECT_FALSE(browser->presentingViewController());
    EXPECT_FALSE(browser->view()->window());
    EXPECT_TRUE(hints().empty());
}

TEST_F(ChatActionsTest, AVideoPlaysInTheMoviePlayerAndALocationOpensInShowMode)
{
    const auto clip = env.root() / "clip.mp4";
    writeVideo(clip, 1, 64, 48, false);
    std::ifstream file(clip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto video = ImMessageBody::makeVideo("", 1, { 64, 48 });
    // As with pictures, the message names a file on the service, so the tap has to download the
    // clip before the player can open.
    video.remotePath = env.im->putRemoteFile("video.mp4", bytes);
    video.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
    env.receive(video, kActionsStartMs);
    env.receive(ImMessageBody::makeLocation(30.25, 120.16, "西湖"), kActionsStartMs + 1000);
    open();
    ASSERT_EQ(chat->dataSource().size(), 3u);
    tapBubble(1);
    env.advanceBy(seconds(1));
    settle();
    auto player = std::dynamic_pointer_cast<MoviePlayerViewController>(chat->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->movieSourceType(), MovieSourceType::File);
    // The player is given the downloaded file's local path, not the remote one.
    EXPECT_EQ(player->contentURL(), modelAt(1)->message->firstBody()->localPath);
    // Covering the chat with the player also turns scrolling off, so closing it keeps the place in
    // the list.
    EXPECT_FALSE(chat->isScrollToBottom());
    ASSERT_TRUE(tapOn(*player->doneButton()));
    env.advanceBy(seconds(1));
    settle();
    EXPECT_FALSE(chat->presentedViewController());

    // The request counter is process-wide, so it is read before the tap and compared afterwards.
    const int asked = LocationManager::whenInUseRequests();
    tapBubble(2);
    auto location = std::dynamic_pointer_cast<LocationViewController>(navigation->topViewController());
    ASSERT_TRUE(location);
    EXPECT_TRUE(location->isShowMode());
    settle();
    env.advanceBy(seconds(1));
    settle();
    EXPECT_EQ(location->mapView()->region().center, (Coordinate { 30.25, 120.16 }));
    // The span of 0.01 degrees, fitted to the map's shape: the narrower side keeps it.
    const CoordinateRegion shown = location->mapView()->region();
    EXPECT_DOUBLE_EQ(std::min(shown.latitudeDelta, shown.longitudeDelta), 0.01);
    EXPECT_GT(shown.latitudeDelta, shown.longitudeDelta) << "a tall map";
    ASSERT_EQ(location->mapView()->annotations().size(), 1u);
    EXPECT_EQ(location->mapView()->annotations()[0].coordinate, (Coordinate { 30.25, 120.16 }));
    // Showing a received place needs no position of one's own: no location manager is made, the
    // user's dot stays off and no permission is requested.
    EXPECT_FALSE(location->locationManager());
    EXPECT_FALSE(location->mapView()->showsUserLocation());
    EXPECT_EQ(LocationManager::whenInUseRequests(), asked) << "no permission asked";
    EXPECT_EQ(location->title(), chatString("location.messageType"));
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/location-show.png"), 2));
}

TEST_F(ChatActionsTest, AFailedMessageIsResentFromItsButton)
{
    open();
    // The outcome applies to the sends that follow, so it is set before the text goes out and
    // changed back before the retry button is tapped.
    env.im->setSendOutcome(ImClient::SendOutcome::Fail);
    chat->didSendText("第一条");
    settle();
    ASSERT_EQ(modelAt(lastRow())->status(), static_cast<std::int64_t>(ImDeliveryState::Failed));
    env.im->setSendOutcome(ImClient::SendOutcome::Deliver);
    ASSERT_TRUE(tapOn(*cellAt(lastRow())->retryButton()));
    settle();
    // The last row itself must change to delivered. Its cell is fetched again for the button, so
    // the check sees the refreshed state.
    EXPECT_EQ(modelAt(lastRow())->message->deliveryState, ImDeliveryState::Delivered);
    EXPECT_TRUE(cellAt(lastRow())->retryButton()->isHidden());
}

TEST_F(ChatActionsTest, AVoiceArrivingWhileTheChatIsOpenPlays)
{
    open();
    // The chat is already open here, so the voice comes in through its live update and not through
    // the history it loads on opening.
    receiveVoice(2, kActionsStartMs);
    settle();
    ASSERT_EQ(chat->dataSource().size(), 2u);
    // The file was fetched on arrival, without a tap, so the first tap can play it at once.
    EXPECT_EQ(modelAt(1)->message->firstBody()->attachmentDownloadStatus, ImDownloadStatus::Downloaded);
    tapBubble(1);
    EXPECT_TRUE(chat->isPlayingAudio());
    EXPECT_TRUE(env.im->isPlayingAudio());
}

TEST_F(ChatActionsTest, AClearedConversationStaysEmptyAfterARestart)
{
    env.receive(ImMessageBody::makeText("第一条"), kActionsStartMs);
    env.receive(ImMessageBody::makeText("第二条"), kActionsStartMs + 1000);
    open();
    auto button = chat->rightBtn();
    // The centre of the button is converted from its own coordinates to the window's, where the
    // touch is made.
    window->tapAt(window->convertPointFrom({ button->bounds().width() / 2, button->bounds().height() / 2 }, button.get()));
    settle();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    // Clearing takes a confirmation, so the list is checked only after this button of the alert
    // has been tapped.
    ASSERT_TRUE(AlertView::visibleAlerts().front()->tapButton("确定"));
    settle();
    // The leading entry goes together with the messages, so the list is empty and not one entry
    // long.
    EXPECT_TRUE(chat->dataSource().empty());
    navigation->popToRootViewController(false);
    settle();
    // The chat, the environment's client and the audio device are let go one after another, so the
    // test no longer holds on to the session that did the clearing.
    chat.reset();

    // The app starts again on the same store.
    const auto folder = env.im->folder();
    env.im.reset();
    device.reset();
    // The shared folder is pointed elsewhere and then back to the same store before the client is
    // asked for again; registration and login have to be repeated after that.
    ImClient::setSharedFolder(env.root() / "elsewhere");
    ImClient::setSharedFolder(folder);
    auto im = ImClient::shared();
    im->registerApp("vorlo-org#vorlo-app", "production");
    // No completion handler is passed, so the login state is polled before the conversation is
    // read.
    im->login(kChatMe, "chat-test-password", nullptr);
    ASSERT_TRUE(waitFor([&] { return im->isLoggedIn(); }));
    auto conversation = im->conversationForChatter(kChatPeer, ImConversationType::Chat);
    ASSERT_TRUE(conversation);
    // The latest message and the stored history are read separately, and both must be empty. A
    // clear that reached just the open list would let the two texts come back here.
    EXPECT_FALSE(conversation->latestMessage());
    EXPECT_TRUE(conversation->loadMessages(20, 0).empty());
}

// Sets up the pick mode of the location screen: a running map manager, a device without a
// position, and a receiver that records what is sent. The tests set the position or permission
// they need themselves.
class LocationPickTest : public ChatScreensFixture {
protected:
    LocationPickTest()
    {
        LocationManager::reset();
        LocationService::setDeviceLocation(std::nullopt);
        // Checked with EXPECT because a fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(manager.start("map-test-key", {}));
    }
    ~LocationPickTest() override
    {
        manager.stop();
        LocationManager::reset();
        LocationService::setDeviceLocation(std::nullopt);
        // A forced error that no search has used up would otherwise hit the first geocoding of a
        // later test.
        ReverseGeocoder::forceNextError(std::nullopt);
    }
    // Keeps the calls in order as latitude, longitude and address, so a test can check both how
    // often a place was sent and which one.
    struct Receiver : LocationViewDelegate {
        std::vector<std::tuple<double, double, std::string>> sent;
        void sendLocationLatitude(double latitude, double longitude, const std::string& address) override { sent.emplace_back(latitude, longitude, address); }
    };
    void open()
    {
        pick = LocationViewController::create();
        pick->setDelegate(receiver);
        push(pick);
    }
    // Unlike its namesake above, this moves the clock by a second between two idle passes, which
    // gives timed map and location reports their turn.
    void settle()
    {
        env.runUntilIdle();
        env.advanceBy(seconds(1));
        env.runUntilIdle();
    }

    MapManager manager;
    std::shared_ptr<Receiver> receiver { std::make_shared<Receiver>() };
    std::shared_ptr<LocationViewController> pick;
};

TEST_F(LocationPickTest, ServicesOffMakeNoManagerAndTheMapsRefusalOnlyEndsTheOverlay)
{
    // The device does have a position here, so it is the switched-off service alone that keeps the
    // screen from getting one.
    LocationManager::setLocationServicesEnabled(false);
    LocationService::setDeviceLocation(Coordinate { 22.5405, 113.9532 });
    pick = LocationViewController::create();
    pick->setDelegate(receiver);
    // Pushed directly because push would run the loop until idle, and the overlay has to be seen
    // before the map's report ends it.
    navigation->pushViewController(pick, false);
    EXPECT_FALSE(pick->locationManager());
    EXPECT_TRUE(overlayShown(*pick)) << "until the map reports";
    EXPECT_FALSE(pick->sendButton()->isEnabled());
    settle();
    EXPECT_FALSE(overlayShown(*pick));
    // The refusal ends the overlay but brings no alert. The send button stays locked, since there
    // is no address to send.
    EXPECT_TRUE(AlertView::visible().empty()) << "a refusal is code 1";
    EXPECT_FALSE(pick->sendButton()->isEnabled());
    EXPECT_EQ(LocationManager::whenInUseRequests(), 0);
}

TEST_F(LocationPickTest, AFailedGeocodingLeavesItLockedThenSuccessSendsTheLatestPlace)
{
    const GeocodedAddress places[] { { "广东省深圳市南山区科技园", { 22.5405, 113.9532 } }, { "北京市海淀区中关村", { 39.9836, 116.3164 } } };
    LocationService::setDeviceLocation(places[0].location);
    // Fails a single search, so the first place gets no address and the second one does.
    ReverseGeocoder::forceNextError(MapSearchError::ResultNotFound);
    open();
    ASSERT_TRUE(pick->locationManager());
    EXPECT_EQ(pick->locationManager()->distanceFilter(), 5);
    EXPECT_EQ(pick->locationManager()->desiredAccuracy(), LocationAccuracy::BestForNavigation);
    EXPECT_EQ(LocationManager::whenInUseRequests(), 1);
    // Permission comes after the screen has opened and asked for it once, so the position is
    // delivered to a screen that is already waiting.
    LocationManager::setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
    settle();
    // A failed search must not release the screen: without an address the overlay stays and
    // sending remains locked.
    EXPECT_TRUE(overlayShown(*pick));
    EXPECT_FALSE(pick->sendButton()->isEnabled());

    // A new position starts another search. This one succeeds, which ends the overlay and unlocks
    // the button.
    LocationService::setDeviceLocation(places[1].location);
    settle();
    EXPECT_FALSE(overlayShown(*pick));
    ASSERT_TRUE(pick->sendButton()->isEnabled());
    EXPECT_EQ(pick->addressString(), places[1].address);
    EXPECT_EQ(pick->mapView()->annotations().size(), 1u);
    // Going back to the first place, whose search failed before, shows that a later result
    // replaces the address already held.
    LocationService::setDeviceLocation(places[0].location);
    settle();
    EXPECT_EQ(pick->addressString(), places[0].address);
    EXPECT_EQ(pick->mapView()->annotations().size(), 1u) << "one pin, moved";
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/location-pick.png"), 2));
    ASSERT_TRUE(tapOn(*pick->sendButton()));
    // What is sent must be the latest place, not the first one that was found, and it must be sent
    // once. The screen then leaves the navigation stack by itself.
    ASSERT_EQ(receiver->sent.size(), 1u);
    EXPECT_EQ(std::get<2>(receiver->sent[0]), places[0].address);
    EXPECT_DOUBLE_EQ(std::get<0>(receiver->sent[0]), places[0].location.latitude);
    EXPECT_NE(navigation->topViewController(), pick);
}

TEST_F(LocationPickTest, OnlyAnUnknownLocationBringsTheRecoveryAlert)
{
    struct Case {
        const char* name;
        LocationAuthorizationStatus status;
        std::size_t alerts;
    };
    // The fixture leaves the device without a position. With permission granted this reports an
    // unknown location and brings one alert, while a refusal brings none; the overlay ends in both
    // cases.
    const Case cases[] {
        { "code 0: no position for now", LocationAuthorizationStatus::AuthorizedWhenInUse, 1 },
        { "code 1: refused", LocationAuthorizationStatus::Denied, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts are shared by the process, so one left by the previous case would be counted
        // again.
        AlertView::dismissAll();
        // Set before the screen opens, so that it meets this status from the start.
        LocationManager::setAuthorizationStatus(c.status);
        open();
        settle();
        EXPECT_FALSE(overlayShown(*pick));
        auto alerts = AlertView::visible();
        ASSERT_EQ(alerts.size(), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(alerts[0]->title(), "");
            EXPECT_FALSE(alerts[0]->message().empty());
        }
        // Each case opens a new screen, so the old one is taken off the stack and the loop emptied
        // before the next begins.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

}
}
