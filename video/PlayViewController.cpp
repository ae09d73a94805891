/*
 * Plays one recorded video from a local file, fetching the file first when it is not cached.
 * viewDidLoad starts playCacheMovie, which goes straight to playVideo or starts a download that
 * ends there; initPlayLayer then builds the item and the player, and the item's ready status
 * brings up the controls. m_isDownloading keeps a second fetch from starting, and m_played decides
 * what the play button does. Download, item and seek callbacks hold the screen weakly and do
 * nothing once it is gone.
 */
#include "video/PlayViewController.h"

#include "core/media/VideoUtil.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/network/BaseService.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileDownload.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/media/Image.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/text/Font.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr const char* kPlayerLogTag = "PlayViewController";
constexpr const char* kFetchFailed = "获取视频数据失败,请重试";

std::shared_ptr<Label> playerLabel(const Rect& frame, double fontSize, TextAlignment alignment)
{
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Color::whiteColor());
    label->setFont(Font::systemFont(fontSize));
    label->setTextAlignment(alignment);
    return label;
}

}

// Wraps a method as a callback that locks the screen for the length of the call. It relies on
// shared_from_this, so it works only once the screen is held by a shared pointer, not in the
// constructor.
template<class... Args>
std::function<void(Args...)> PlayViewController::weakCall(void (PlayViewController::*method)(Args...))
{
    std::weak_ptr<PlayViewController> weak = std::static_pointer_cast<PlayViewController>(shared_from_this());
    return [weak, method](Args... args) {
        if (auto self = weak.lock())
            ((*self).*method)(args...);
    };
}

PlayViewController::PlayViewController()
    : ViewController(kNibName)
{
}

PlayViewController::~PlayViewController()
{
    // The item outlives the screen only through a download's or a seek's late call; it must not call back.
    if (m_playerItem) {
        m_playerItem->onStatusChanged = nullptr;
        m_playerItem->onLoadedTimeRangesChanged = nullptr;
        m_playerItem->onPlayedToEnd = nullptr;
    }
}

void PlayViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<PlayViewController>(kNibName, [](PlayViewController& owner) {
        const Rect screen = Screen::main().bounds();
        const double w = screen.width(), h = screen.height();
        auto root = std::make_shared<View>(screen);
        root->setBackgroundColor(Color::black());

        owner.progress = std::make_shared<ActivityIndicatorView>();
        owner.progress->setFrame({ w / 2 - 18, h / 2 - 40, 36, 36 });
        owner.progress->setHidesWhenStopped(true);
        owner.progressLabel = playerLabel({ 20, h / 2, w - 40, 24 }, 15, TextAlignment::Center);
        owner.progressLabel->setText("正在加载视频数据0%");
        owner.retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { w / 2 - 50, h / 2 + 34, 100, 36 });
        owner.retryButton->setTitle("重试", ControlState::Normal);
        owner.retryButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        owner.retryButton->layer()->setBorderWidth(1);
        owner.retryButton->layer()->setBorderColor(Color::whiteColor());
        owner.retryButton->layer()->setCornerRadius(4);
        owner.retryButton->setHidden(true);

        owner.toolView = std::make_shared<View>(Rect { 0, h - 60, w, 60 });
        owner.toolView->setBackgroundColor(Color { 0, 0, 0, 0.5 });
        owner.toolView->setHidden(true);
        owner.stateButton = std::make_shared<Button>(ButtonType::Custom, Rect { 8, 12, 36, 36 });
        owner.stateButton->setBackgroundImage(Image::imageNamed("icon-video-pause"), ControlState::Normal);
        // Disabled, like the hidden tool bar around it, until itemStatusChanged finds the item
        // ready; before that there is nothing to pause.
        owner.stateButton->setEnabled(false);
        owner.timeLabel = playerLabel({ 48, 20, 64, 20 }, 12, TextAlignment::Center);
        owner.timeLabel->setText("00:00:00");
        owner.totalTimeLabel = playerLabel({ w - 68, 20, 64, 20 }, 12, TextAlignment::Center);
        owner.totalTimeLabel->setText("00:00:00");
        owner.videoProgress = std::make_shared<ProgressView>();
        owner.videoProgress->setFrame({ 120, 29, w - 196, 2 });
        owner.videoProgress->setProgressTintColor(Color { 1, 1, 1, 0.6 });
        owner.videoProgress->setTrackTintColor(Color { 1, 1, 1, 0.2 });
        owner.videoSlider = std::make_shared<Slider>(Rect { 116, 15, w - 188, 30 });
        owner.videoSlider->setMinimumTrackTintColor(Color::rgb(70, 210, 219));
        // The clear track lets the loading bar beneath show through. At a width of 375 the bar
        // runs from 120 to 299 and the slider from 116 to 303, so the slider covers it with 4
        // points to spare at each end.
        owner.videoSlider->setMaximumTrackTintColor(Color::clear());
        for (const auto& view : std::vector<std::shared_ptr<View>> { owner.stateButton, owner.timeLabel, owner.videoProgress,
                 owner.videoSlider, owner.totalTimeLabel })
            owner.toolView->addSubview(view);
        for (const auto& view : std::vector<std::shared_ptr<View>> { owner.progress, owner.progressLabel, owner.retryButton, owner.toolView })
            root->addSubview(view);

        owner.stateButton->addTarget(&owner, &PlayViewController::stateButtonTouched, ControlEvent::TouchUpInside);
        // ValueChanged arrives during the drag and TouchUpInside when the finger lifts, so the
        // seek to the chosen position is left to the second one.
        owner.videoSlider->addTarget(&owner, &PlayViewController::videoSlierChangeValue, ControlEvent::ValueChanged);
        owner.videoSlider->addTarget(&owner, &PlayViewController::videoSlierChangeValueEnd, ControlEvent::TouchUpInside);
        owner.retryButton->addTarget(&owner, &PlayViewController::retryButtonClickAction, ControlEvent::TouchUpInside);
        return Nib::Objects { root };
    });
}

std::shared_ptr<PlayViewController> PlayViewController::create(std::string videoFileURL, std::string videoFileName)
{
    registerLayout();
    auto screen = std::make_shared<PlayViewController>();
    screen->m_videoFileURL = std::move(videoFileURL);
    screen->m_videoFileName = std::move(videoFileName);
    return screen;
}

// The address serves as the key only when there is no name. The same key names both the finished
// file and the temporary one, so a retry looks in the same places as the first try.
std::string PlayViewController::cacheKey(const std::string& videoFileName, const std::string& videoFileURL)
{
    return StringUtil::cacheFileName(videoFileName.empty() ? videoFileURL : videoFileName);
}

int PlayViewController::loadingPercent(std::uint64_t received, std::uint64_t expected)
{
    // An expected length of 0 shows as 0 percent and keeps the division below from dividing by
    // zero.
    if (expected == 0)
        return 0;
    // Rounded down and capped at 100: 512 of 2048 bytes gives 25, while 2100 of 2000 comes to 105
    // and is returned as 100.
    return static_cast<int>(std::min<std::uint64_t>(100, received * 100 / expected));
}

std::string PlayViewController::convertTime(std::int64_t seconds)
{
    // Made on first use and kept, since the playback observer asks for a text every second.
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_unique<DateFormatter>();
        // The seconds are formatted as a time of day counted from midnight GMT. A local zone would
        // add its offset: 3725 s would read 02:02:05 one hour east of it, not 01:02:05.
        m_dateFormatter->setTimeZone(TimeZone::gmt());
    }
    // Below one hour the leading zeros are literal text: 65 s gives "00:01:05".
    m_dateFormatter->setDateFormat(seconds / 3600 >= 1 ? "HH:mm:ss" : "00:mm:ss");
    return m_dateFormatter->stringFromDate(Date(static_cast<double>(seconds)));
}

void PlayViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_played = false;
    m_backButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 20, 44, 44 });
    m_backButton->setImage(Image::imageNamed("vedio_nav_btn_back_nor.png"), ControlState::Normal);
    m_backButton->setImage(Image::imageNamed("vedio_nav_btn_back_pre.png"), ControlState::Highlighted);
    m_backButton->addTarget(this, &PlayViewController::pressBackButton, ControlEvent::TouchUpInside);
    view()->addSubview(m_backButton);
    if (videoSlider) {
        videoSlider->setThumbImage(Image::imageNamed("play_slider_bg"), ControlState::Normal);
        videoSlider->setThumbImage(Image::imageNamed("play_slider_bg"), ControlState::Highlighted);
    }
    // Comes last because a cached file goes on to build the player within this call, and the views
    // should be ready by then.
    playCacheMovie(m_videoFileURL, m_videoFileName);
}

void PlayViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    Application::shared().setStatusBarHidden(true);
}

void PlayViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    Application::shared().setStatusBarHidden(false);
}

void PlayViewController::playCacheMovie(const std::string& url, const std::string& movieName)
{
    // One fetch at a time; playVideo and downloadFailed clear the flag again.
    if (m_isDownloading)
        return;
    if (progress)
        progress->startAnimating();
    const std::string key = cacheKey(movieName, url);
    const std::filesystem::path cached = VideoUtil::zoneVideoFilePath() / key;
    // A cached file is whole (a download moves it into place only then), unless a download into it
    // is still running: that one is joined.
    std::error_code error;
    // With an error code the check does not throw: a missing folder or file simply counts as not
    // cached.
    if (std::filesystem::is_regular_file(cached, error) && !FileDownload::isDownloading(cached)) {
        playVideo(cached);
        return;
    }
    // Each try counts from zero, or the bytes of a failed one would swell the percentage of the
    // next.
    m_recordull = 0;
    // Set before the download starts, because its callbacks clear the flag; set afterwards, it
    // would stay true if the download ended at once.
    m_isDownloading = true;
    auto received = weakCall(&PlayViewController::bytesReceived);
    auto failed = weakCall(&PlayViewController::downloadFailed);
    auto play = weakCall(&PlayViewController::playVideo);
    m_download = FileDownload::start(BaseService::sharedClient(), url, cached, VideoUtil::zoneVideoTempFilePath() / key,
        { .onBytesReceived = received,
            .onFinished = [play, cached] { play(cached); },
            .onFailed = [failed](const std::string&) { failed(); } });
}

void PlayViewController::bytesReceived(std::uint64_t chunk, std::uint64_t expected)
{
    // chunk is the size of the newest piece and not a running total, so the sum is kept here.
    m_recordull += chunk;
    if (progressLabel)
        progressLabel->setText(format("正在加载视频数据%d%%", loadingPercent(m_recordull, expected)));
}

void PlayViewController::downloadFailed()
{
    // Without this the retry button would do nothing, since playCacheMovie returns while the flag
    // is set.
    m_isDownloading = false;
    if (progress)
        progress->stopAnimating();
    if (retryButton)
        retryButton->setHidden(false);
    if (progressLabel)
        progressLabel->setText(kFetchFailed);
}

void PlayViewController::playVideo(const std::filesystem::path& file)
{
    m_isDownloading = false;
    Log::info(kPlayerLogTag, "开始播放");
    // This text and the spinner remain until itemStatusChanged reports the item as ready.
    if (progressLabel)
        progressLabel->setText("精彩即将呈现");
    initPlayLayer(file);
}

void PlayViewController::initPlayLayer(const std::filesystem::path& file)
{
    // A screen builds its player once; a second call would add another picture view and start a
    // second player.
    if (file.empty() || m_playerItem)
        return;
    const Rect screen = Screen::main().bounds();
    // The height is 0.8 of the width and the centre lies 10 points above the middle of the screen.
    // For 375 x 667, y is 333.5 - 150 - 10 = 173.5 and the height is 300.
    const Rect frame { 0, screen.height() / 2 - 0.4 * screen.width() - 10, screen.width(), 0.8 * screen.width() };
    // The picture: the video's first frame, under the controls.
    m_pictureView = std::make_shared<ImageView>(frame);
    m_pictureView->setContentMode(ContentMode::ScaleAspectFit);
    m_pictureView->setImage(ImageUtils::getVideoImage(file));
    view()->insertSubview(m_pictureView, 0);

    m_playerItem = PlayerItem::create(file);
    auto status = weakCall(&PlayViewController::itemStatusChanged);
    auto loaded = weakCall(&PlayViewController::loadedTimeRangesChanged);
    auto ended = weakCall(&PlayViewController::moviePlayDidEnd);
    // The callbacks are in place before the player gets the item, so an early status change is not
    // missed.
    m_playerItem->onStatusChanged = status;
    m_playerItem->onLoadedTimeRangesChanged = loaded;
    m_playerItem->onPlayedToEnd = [ended](PlayerItem&) { ended(); };
    m_player = Player::create(m_playerItem);
    pressPlayButton();
}

// Starts from the beginning as soon as the player exists. m_played is left alone here; it becomes
// true when the item is ready, and the button is disabled until then, so a touch cannot meet the
// wrong state.
void PlayViewController::pressPlayButton()
{
    if (!m_player)
        return;
    m_player->seekTo(MediaTime::zero());
    m_player->play();
}

void PlayViewController::itemStatusChanged(PlayerItem& item)
{
    if (item.status() == PlayerItemStatus::Failed) {
        Log::info(kPlayerLogTag, "AVPlayerStatusFailed");
        return;
    }
    if (item.status() != PlayerItemStatus::ReadyToPlay)
        return;
    Log::info(kPlayerLogTag, "AVPlayerStatusReadyToPlay");
    stateButton->setEnabled(true);
    const MediaTime duration = item.duration();
    // Whole seconds by integer division: 90000 at a timescale of 600 gives 150, shown as
    // "00:02:30". A timescale of 0 would divide by zero and counts as no length.
    const std::int64_t totalSeconds = duration.timescale > 0 ? duration.value / duration.timescale : 0;
    m_totalTime = convertTime(totalSeconds);
    totalTimeLabel->setText(m_totalTime);
    // The slider runs in seconds, so its value can be used directly as a seek time.
    videoSlider->setMaximumValue(duration.seconds());
    std::weak_ptr<PlayViewController> weak = std::static_pointer_cast<PlayViewController>(shared_from_this());
    // Runs once per second of play. The screen holds the player and the player holds this
    // callback, so a strong pointer in it would keep both alive for good.
    m_playbackTimeObserver = m_player->addPeriodicTimeObserver({ 1, 1 }, [weak](MediaTime) {
        auto self = weak.lock();
        if (!self || !self->m_playerItem)
            return;
        const MediaTime now = self->m_player->currentTime();
        const std::int64_t current = now.timescale > 0 ? now.value / now.timescale : 0;
        self->videoSlider->setValue(static_cast<double>(current), true);
        self->timeLabel->setText(self->convertTime(current));
    });
    toolView->setHidden(false);
    // pressPlayButton has already started play; from here on the flag says so, and the next touch
    // of the button pauses.
    m_played = true;
    progress->stopAnimating();
    progress->setHidden(true);
    progressLabel->setHidden(true);
}

void PlayViewController::loadedTimeRangesChanged(PlayerItem& item)
{
    if (item.loadedTimeRanges().empty())
        return;
    // Only the first loaded range counts, and its end is its start plus its length: a range from 0
    // to 30 s in a video of 120 s sets the bar to 0.25. The check above is needed because front()
    // must not be called on an empty list.
    const MediaTimeRange& range = item.loadedTimeRanges().front();
    const double available = static_cast<float>(range.start.seconds()) + static_cast<float>(range.duration.seconds());
    Log::debug(kPlayerLogTag, format("Time Interval:%f", available));
    const double total = item.duration().seconds();
    // A length that is not above zero gives an empty bar and no division.
    const double fraction = total > 0 ? available / total : 0;
    videoProgress->setProgress(fraction, true);
    Log::debug(kPlayerLogTag, format("totalDuration %f", fraction));
}

// m_played chooses the branch and is flipped at the end. The icon shows what the next touch will
// do, so pausing puts up the play icon.
void PlayViewController::stateButtonTouched()
{
    if (!m_player)
        return;
    if (m_played) {
        m_player->pause();
        stateButton->setBackgroundImage(Image::imageNamed("icon-video-play"), ControlState::Normal);
    } else {
        m_player->play();
        stateButton->setBackgroundImage(Image::imageNamed("icon-video-pause"), ControlState::Normal);
    }
    m_played = !m_played;
}

void PlayViewController::videoSlierChangeValue()
{
    Log::debug(kPlayerLogTag, format("value change:%f", videoSlider->value()));
    // During a drag only the very start seeks at once; other positions wait until the finger
    // lifts.
    if (videoSlider->value() == 0)
        seekAndPlay(MediaTime::zero(), false);
}

void PlayViewController::videoSlierChangeValueEnd()
{
    Log::debug(kPlayerLogTag, format("value end:%f", videoSlider->value()));
    // The position is cut to whole seconds, so 12.7 seeks to 12 s.
    seekAndPlay({ static_cast<std::int64_t>(videoSlider->value()), 1 }, true);
}

// Play goes on when the seek has ended, not before, and it does so even if the video was paused.
// showPause tells whether the pause icon and m_played are set as well.
void PlayViewController::seekAndPlay(MediaTime time, bool showPause)
{
    if (!m_player)
        return;
    std::weak_ptr<PlayViewController> weak = std::static_pointer_cast<PlayViewController>(shared_from_this());
    m_player->seekTo(time, [weak, showPause](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_player->play();
        if (!showPause)
            return;
        self->stateButton->setBackgroundImage(Image::imageNamed("icon-video-pause"), ControlState::Normal);
        self->m_played = true;
    });
}

void PlayViewController::moviePlayDidEnd()
{
    Log::info(kPlayerLogTag, "Play end");
    // The slider is moved to its end first, as the once-a-second observer shows whole seconds and
    // may have stopped short of it; the seek's completion then takes it back to 0.
    videoSlider->setValue(videoSlider->maximumValue(), true);
    // Makes the next touch of the button play; as the player is sent back to zero below, that
    // touch starts the video over.
    m_played = false;
    std::weak_ptr<PlayViewController> weak = std::static_pointer_cast<PlayViewController>(shared_from_this());
    m_player->seekTo(MediaTime::zero(), [weak](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        self->videoSlider->setValue(0, true);
        self->stateButton->setBackgroundImage(Image::imageNamed("icon-video-play"), ControlState::Normal);
    });
}

void PlayViewController::retryButtonClickAction()
{
    retryButton->setHidden(true);
    // A placeholder that bytesReceived replaces with the real figure when the first bytes arrive.
    progressLabel->setText("正在加载视频数据1%");
    playCacheMovie(m_videoFileURL, m_videoFileName);
}

void PlayViewController::pressBackButton()
{
    // Pausing first silences the video while the screen is still sliding away.
    if (m_played && m_player)
        m_player->pause();
    // A pushed screen is popped; one without a navigation controller is dismissed if another
    // screen presented it, and otherwise stays.
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
        return;
    }
    if (presentingViewController())
        dismissViewController(true);
}

}
