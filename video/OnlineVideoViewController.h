// OnlineVideoViewController: one classroom camera live, full screen in landscape. It asks for the
// camera's RTSP address, plays it in the camera kit's play window, keeps the single-login heartbeat
// (10 s, everyone) and the camera heartbeat (60 s, parents) while playing, offers a snapshot into the
// photo album and a sound switch, stops when the app resigns active and starts anew when it becomes
// active, and writes the camera's thumbnail before every stop.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/NoSwipeBackScreen.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/foundation/NotificationCenter.h"
#include "cameraplay/IEventListener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class Control;
class HeartBeatService;
class ImageView;
class Label;
class OnlineVideoService;
class PlayWindow;
class Reachability;
class Timer;
class View;

class OnlineVideoViewController : public BaseViewController,
                                  public NoSwipeBackScreen,
                                  public BaseServiceDelegate,
                                  public IEventListener {
public:
    static constexpr const char* kNibName = "OnlineVideoViewController";
    static constexpr const char* kDuplicateLogin = "此账号已在其他手机登录，请退出重新登录！";

    OnlineVideoViewController();
    ~OnlineVideoViewController() override;

    static void registerLayout();
    // initWithData:systemTime:
    static std::shared_ptr<OnlineVideoViewController> create(const Json& camera, const std::string& systemTime);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void getVideoUrl();
    void playVideo();
    void stopVideo();
    void pauseVideo();
    void playRtspCamera(bool isPlayBack, const std::string& url, bool encrypt, const std::string* psk);
    void startLoginTimer();
    void stopLoginTimer();
    void sendHeartBeat();
    void startTimer();
    void stopTimer();
    void doTimer();
    void dealUserDuplicateLogin();
    void stopWatchVideo();
    void saveThumbnail();
    void catchPicture();
    void voiceControl();
    void backBtnAction();
    void backViewClickAction();
    void dealToolView();
    void hideToolBar();
    void showSpecialAlert(const std::string& text);
    void monitorInternet();
    void noWifiRemind();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // Kit threads.
    void onStreamPlayed(int index) override;
    void onPlayerResult(int result, int index, int optType) override;
    void onWindowSelected(int index) override;

    // Whether the view was turned because the status bar was in portrait when it appeared.
    static bool isTurned() { return s_turned; }

    std::string mDeviceId;
    std::int32_t mChannelId { 0 };
    std::string mCameraName;
    Json mCameraId = 0;
    std::string mRtspUrl;
    std::string systemTime;

    std::shared_ptr<PlayWindow> playWindow;
    std::shared_ptr<View> toolView;
    std::shared_ptr<Label> cameraName;
    std::shared_ptr<ActivityIndicatorView> activityView;
    std::shared_ptr<Label> failTip;
    std::shared_ptr<Button> btnVoice;
    std::shared_ptr<ImageView> imgVoice;
    std::shared_ptr<Button> btnCatchPicture;
    std::shared_ptr<Button> btnBack;
    std::shared_ptr<Control> backView;

    const std::shared_ptr<Timer>& loginTimer() const { return m_loginTimer.timer(); }
    const std::shared_ptr<Timer>& timer() const { return m_timer.timer(); }
    // The screen's own reachability monitor, made at each play.
    const std::shared_ptr<Reachability>& manager() const { return m_manager; }

private:
    void initPlayWindow();
    void addUiView();
    void fitLandscape();
    void showPicture();
    void leave(const std::string& toast, bool showLogin);
    void stopActivity();
    void stopMonitor();
    std::weak_ptr<OnlineVideoViewController> weakSelf();
    // Runs `work` on the main loop while the screen exists.
    void onMain(std::function<void(OnlineVideoViewController&)> work);
    static Rect playFrame();

    std::shared_ptr<OnlineVideoService> m_videoService;
    std::shared_ptr<HeartBeatService> m_heartBeatService;
    ScreenTimer m_loginTimer;
    ScreenTimer m_timer;
    std::shared_ptr<Reachability> m_manager;
    ObserverToken m_managerWatch;
    std::vector<ObserverToken> m_observers;
    std::uint64_t m_hideToolTask { 0 };
    // Between resigning active and asking for the address again: an address answered meanwhile
    // does not play.
    bool m_paused { false };
    inline static bool s_turned { false };
};

}
