// PlayViewController: one short video full screen. The video is first fetched whole into the
// zone-video cache (with a percentage, resumable from a partial file, and a retry button when the
// fetch fails), then played from the local file: play/pause, a seek slider, the loaded part and the
// elapsed and total times. Openers present it; its back button closes it.
//
//     auto player = PlayViewController::create(url, "/zone/shortVideo2016....mp4");
//     presentViewController(player, true);
#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class DateFormatter;
class FileDownload;
class ImageView;
class Label;
class PlayerItem;
class ProgressView;
class Slider;

class PlayViewController : public ViewController {
public:
    static constexpr const char* kNibName = "PlayViewController";

    PlayViewController();
    ~PlayViewController() override;

    static void registerLayout();
    // initWithVideoFileURL:videoFileName:
    static std::shared_ptr<PlayViewController> create(std::string videoFileURL, std::string videoFileName);

    // The cache file name of a video: StringUtil::cacheFileName of its name (the object path, which
    // the recorder also names its merged file by), or of the URL when it has no name.
    static std::string cacheKey(const std::string& videoFileName, const std::string& videoFileURL);
    // The whole percent of `received` out of `expected`: 0 when the total is unknown, at most 100.
    static int loadingPercent(std::uint64_t received, std::uint64_t expected);
    // "00:mm:ss" below an hour, "HH:mm:ss" from an hour on.
    std::string convertTime(std::int64_t seconds);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }

    void playCacheMovie(const std::string& url, const std::string& movieName);
    void playVideo(const std::filesystem::path& file);
    void pressBackButton();
    void stateButtonTouched();
    void videoSlierChangeValue();
    void videoSlierChangeValueEnd();
    void retryButtonClickAction();
    void pressPlayButton();

    const std::string& videoFileURL() const { return m_videoFileURL; }
    const std::string& videoFileName() const { return m_videoFileName; }
    bool played() const { return m_played; }
    bool isDownloading() const { return m_isDownloading; }
    const std::shared_ptr<Player>& player() const { return m_player; }
    const std::shared_ptr<Button>& backButton() const { return m_backButton; }

    // Outlets the layout fills.
    std::shared_ptr<Button> stateButton;
    std::shared_ptr<Slider> videoSlider;
    std::shared_ptr<ProgressView> videoProgress;
    std::shared_ptr<Label> timeLabel;
    std::shared_ptr<Label> totalTimeLabel;
    std::shared_ptr<View> toolView;
    std::shared_ptr<ActivityIndicatorView> progress;
    std::shared_ptr<Label> progressLabel;
    std::shared_ptr<Button> retryButton;

private:
    void initPlayLayer(const std::filesystem::path& file);
    void itemStatusChanged(PlayerItem& item);
    void loadedTimeRangesChanged(PlayerItem& item);
    void moviePlayDidEnd();
    void bytesReceived(std::uint64_t chunk, std::uint64_t expected);
    void downloadFailed();
    void seekAndPlay(MediaTime time, bool showPause);
    template<class... Args> std::function<void(Args...)> weakCall(void (PlayViewController::*method)(Args...));

    std::string m_videoFileURL;
    std::string m_videoFileName;
    bool m_played { false };
    bool m_isDownloading { false };
    std::uint64_t m_recordull { 0 };
    std::shared_ptr<FileDownload> m_download;
    std::shared_ptr<PlayerItem> m_playerItem;
    std::shared_ptr<Player> m_player;
    std::shared_ptr<ImageView> m_pictureView;
    std::unique_ptr<Player::TimeObserver> m_playbackTimeObserver;
    std::string m_totalTime;
    std::unique_ptr<DateFormatter> m_dateFormatter;
    std::shared_ptr<Button> m_backButton;
};

}
