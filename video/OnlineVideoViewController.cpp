/*
 * Takes one live camera from address request to running stream and back. viewDidLoad asks for the
 * address, dataComplete receives it and hands it to playVideo, which starts the network watch, the
 * stream and the heartbeats; pauseVideo and leave take these down again, and getVideoUrl begins a
 * new round after a pause. Answers that come late are held off by m_paused and hasBeenLeft.
 * Timers, observers and posted work hold the screen weakly, and play window events that change
 * views are first moved to the main loop.
 */
#include "video/OnlineVideoViewController.h"

#include "core/media/VideoUtil.h"
#include "video/CameraRecord.h"
#include "video/OnlineVideoService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/requests/HeartBeatService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/ToastPopup.h"
#include "widgets/screens/AuthorizationUtil.h"

#include "cameraplay/PlayWindow.h"
#include "cameraplay/RTSPCamera.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <numbers>

namespace vorlo {

namespace {

constexpr const char* onlineVideoTag = "OnlineVideo";
constexpr Duration toolBarDelay = seconds(5);

// The address request and both heartbeats send this as the imei, so they all name the device
// alike.
std::string digest() { return MD5::md5(DeviceIdTool::UDID16()); }

// The longer side is taken as the width however the device is held: 375 x 812 and 812 x 375 both
// give 812 x 375. The layout, the play window and the turned view are all measured from this size.
Size landscapeSize()
{
    Size screen = Screen::main().bounds().size;
    return { std::max(screen.width, screen.height), std::min(screen.width, screen.height) };
}

}

OnlineVideoViewController::OnlineVideoViewController()
    : BaseViewController(kNibName)
{
    // The flag is static and shared by the screens of this class, so a new screen clears what an
    // earlier one left in it.
    s_turned = false;
}

OnlineVideoViewController::~OnlineVideoViewController()
{
    stopMonitor();
    if (playWindow) {
        // The listener is cleared before the camera is removed, so that removing it cannot call
        // back into a screen that is being destroyed.
        playWindow->setWindowListener({});
        playWindow->removeCamera(0);
    }
}

// One point larger than the landscape screen on each side, which puts the window's edge out of
// sight: 812 x 375 gives { -1, -1, 814, 377 }.
Rect OnlineVideoViewController::playFrame()
{
    Size size = landscapeSize();
    return { -1, -1, size.width + 2, size.height + 2 };
}

// Registers the builder once; later calls return at Nib::exists. The builder fills the fields of
// the screen it is given but leaves the black root empty: the play window is made only in
// initPlayWindow, and addUiView stacks the layers after that.
void OnlineVideoViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<OnlineVideoViewController>(kNibName, [](OnlineVideoViewController& owner) {
        Size size = landscapeSize();
        auto root = std::make_shared<View>(Rect { 0, 0, size.width, size.height });
        root->setBackgroundColor(Color::black());
        owner.backView = std::make_shared<Control>(Rect { 0, 0, size.width, size.height });
        owner.backView->setBackgroundColor(Color::rgb(30, 30, 30));
        owner.toolView = std::make_shared<View>(Rect { 0, 0, size.width, size.height });
        owner.btnBack = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 10, 44, 44 });
        owner.btnBack->setImage(Image::imageNamed("video-back.png"), ControlState::Normal);
        owner.cameraName = std::make_shared<Label>(Rect { 64, 20, size.width - 128, 24 });
        owner.cameraName->setTextColor(Color::whiteColor());
        owner.cameraName->setFont(Font::boldSystemFont(17));
        owner.btnVoice = std::make_shared<Button>(ButtonType::Custom, Rect { size.width - 120, size.height - 60, 44, 44 });
        owner.imgVoice = std::make_shared<ImageView>(Rect { 0, 0, 44, 44 });
        owner.imgVoice->setImage(Image::imageNamed("voice-open.png"));
        owner.btnVoice->addSubview(owner.imgVoice);
        owner.btnCatchPicture = std::make_shared<Button>(ButtonType::Custom, Rect { size.width - 64, size.height - 60, 44, 44 });
        owner.btnCatchPicture->setImage(Image::imageNamed("btn-snapshot.png"), ControlState::Normal);
        owner.failTip = std::make_shared<Label>(Rect { 0, size.height / 2 + 30, size.width, 24 });
        owner.failTip->setText("视频加载失败");
        owner.failTip->setTextColor(Color::whiteColor());
        owner.failTip->setTextAlignment(TextAlignment::Center);
        // Stays hidden until dataComplete meets a refused address request.
        owner.failTip->setHidden(true);
        owner.activityView = std::make_shared<ActivityIndicatorView>();
        owner.activityView->setFrame({ size.width / 2 - 18, size.height / 2 - 18, 36, 36 });
        // Dim bands behind the tools keep them readable over any picture.
        auto topBand = std::make_shared<View>(Rect { 0, 0, size.width, 64 });
        auto bottomBand = std::make_shared<View>(Rect { 0, size.height - 64, size.width, 64 });
        for (const auto& band : { topBand, bottomBand }) {
            band->setBackgroundColor(Color { 0, 0, 0, 0.45 });
            band->setUserInteractionEnabled(false);
        }
        // The bands go in first, so the buttons and labels lie above them. At a height of 375 the
        // bottom band covers 311 to 375, and the buttons, at 315 to 359, fall inside it.
        for (const std::shared_ptr<View>& view : std::vector<std::shared_ptr<View>> { topBand, bottomBand, owner.btnBack, owner.cameraName, owner.btnVoice,
                 owner.btnCatchPicture, owner.failTip, owner.activityView })
            owner.toolView->addSubview(view);
        owner.btnBack->addTarget(&owner, &OnlineVideoViewController::backBtnAction, ControlEvent::TouchUpInside);
        owner.btnCatchPicture->addTarget(&owner, &OnlineVideoViewController::catchPicture, ControlEvent::TouchUpInside);
        owner.btnVoice->addTarget(&owner, &OnlineVideoViewController::voiceControl, ControlEvent::TouchUpInside);
        owner.backView->addTarget(&owner, &OnlineVideoViewController::backViewClickAction, ControlEvent::TouchUpInside);
        return Nib::Objects { root };
    });
}

// Make screens through this and not through the constructor: the layout has to be registered
// before the base class is given its name, and the services need a shared pointer to the screen as
// their delegate, which does not exist while the constructor runs.
std::shared_ptr<OnlineVideoViewController> OnlineVideoViewController::create(const Json& camera, const std::string& time)
{
    registerLayout();
    auto screen = std::make_shared<OnlineVideoViewController>();
    auto delegate = std::static_pointer_cast<BaseServiceDelegate>(screen);
    screen->m_videoService = std::make_shared<OnlineVideoService>(delegate);
    screen->m_heartBeatService = std::make_shared<HeartBeatService>(delegate);
    CameraRecord record(camera);
    screen->mDeviceId = record.deviceNo();
    screen->mChannelId = record.channelNo();
    screen->mCameraName = record.cameraName();
    screen->mCameraId = record.cameraId();
    screen->systemTime = time;
    return screen;
}

std::weak_ptr<OnlineVideoViewController> OnlineVideoViewController::weakSelf()
{
    return std::static_pointer_cast<OnlineVideoViewController>(shared_from_this());
}

void OnlineVideoViewController::onMain(std::function<void(OnlineVideoViewController&)> work)
{
    RunLoop::main().post([weak = weakSelf(), work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

unsigned OnlineVideoViewController::supportedInterfaceOrientations() const
{
    return InterfaceOrientationMask::LandscapeLeft | InterfaceOrientationMask::LandscapeRight;
}

void OnlineVideoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Application::shared().setStatusBarHidden(true);
    initPlayWindow();
    auto weak = weakSelf();
    // Becoming active asks for a new address instead of playing mRtspUrl again, because
    // getVideoUrl is also what clears the m_paused set by pauseVideo. Both tokens are kept in
    // m_observers, so leave can drop them together.
    m_observers.push_back(NotificationCenter::defaultCenter().addObserver(Application::DidBecomeActiveNotification, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->getVideoUrl();
    }));
    m_observers.push_back(NotificationCenter::defaultCenter().addObserver(Application::WillResignActiveNotification, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->pauseVideo();
    }));
    getVideoUrl();
}

// viewDidLoad calls this ahead of getVideoUrl, since the answer to that request plays in the
// window made here. The cover and spinner shown at the end stay until showPicture hides them.
void OnlineVideoViewController::initPlayWindow()
{
    Size size = landscapeSize();
    view()->setFrame({ 0, 0, size.width, size.height });
    playWindow = std::make_shared<PlayWindow>(playFrame());
    playWindow->init(1, 1, 1);
    playWindow->setWindowListener(std::static_pointer_cast<IEventListener>(weakSelf().lock()));
    playWindow->setToolbarHeight(0);
    cameraName->setText(mCameraName);
    activityView->setHidden(false);
    activityView->startAnimating();
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget([weak = weakSelf()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->dealToolView();
    });
    view()->addGestureRecognizer(tap);
}

void OnlineVideoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    AnalyticsClient::shared().beginLogPageView("视频播放");
}

// With the status bar in portrait the view itself is given a quarter turn and the status bar is
// set to a landscape side to go with it; in landscape nothing is turned. Either way the view is
// then fitted and its layers are added.
void OnlineVideoViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    InterfaceOrientation orientation = Application::shared().statusBarOrientation();
    if (orientation == InterfaceOrientation::Portrait || orientation == InterfaceOrientation::PortraitUpsideDown) {
        s_turned = true;
        view()->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
        // The observer below is added only after this call, so that the status bar change made
        // here cannot undo the turn just applied.
        Application::shared().setStatusBarOrientation(
            orientation == InterfaceOrientation::Portrait ? InterfaceOrientation::LandscapeRight : InterfaceOrientation::LandscapeLeft);
        // Before any later rotation the view stands upright again.
        m_observers.push_back(NotificationCenter::defaultCenter().addObserver(Application::WillChangeStatusBarOrientationNotification,
            [weak = weakSelf()](const Notification&) {
                // s_turned lets this act once per turn: the first notice sets the view upright and
                // clears the flag, and later ones return here.
                auto self = weak.lock();
                if (!self || !s_turned)
                    return;
                self->view()->setTransform(AffineTransform::identity());
                s_turned = false;
            }));
    }
    fitLandscape();
    addUiView();
}

void OnlineVideoViewController::fitLandscape()
{
    // Landscape-shaped on the container's centre, so that turned the view fills a portrait window.
    Size size = landscapeSize();
    // Bounds and centre are set, not the frame, because the frame of a rotated view describes its
    // outer box. In a 375 x 812 container the view gets bounds of 812 x 375 and the centre (187.5,
    // 406), and the quarter turn makes it cover the container exactly.
    view()->setBounds({ 0, 0, size.width, size.height });
    if (auto parent = view()->superview())
        view()->setCenter({ parent->bounds().size.width / 2, parent->bounds().size.height / 2 });
}

// Stacks from back to front: the picture, the cover that hides it while loading, and the tools.
// This order lets showPicture uncover the picture by hiding backView alone, with the tools still
// on top.
void OnlineVideoViewController::addUiView()
{
    for (const std::shared_ptr<View>& layer : std::vector<std::shared_ptr<View>> { playWindow, backView, toolView })
        view()->addSubview(layer);
}

void OnlineVideoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    AnalyticsClient::shared().endLogPageView("视频播放");
}

// Brings the view and its three layers back to the landscape size after a layout pass, which may
// have given them the container's shape. The checks cover a pass that comes before the layers
// exist.
void OnlineVideoViewController::viewDidLayoutSubviews()
{
    fitLandscape();
    Size size = landscapeSize();
    if (playWindow)
        playWindow->setWindowFrame(playFrame());
    if (toolView)
        toolView->setFrame({ 0, 0, size.width, size.height });
    if (backView)
        backView->setFrame({ 0, 0, size.width, size.height });
}

void OnlineVideoViewController::getVideoUrl()
{
    if (hasBeenLeft())
        return;
    // Cleared before the request goes out, because dataComplete and dataFailed drop an address
    // answer while it is set.
    m_paused = false;
    auto user = UserInfo::sharedUserInfo();
    m_videoService->getVideoUrl(digest(), user->account, user->userType, user->userId, user->schoolId, user->classId, mDeviceId, mChannelId);
}

void OnlineVideoViewController::dataComplete(const Json& result, int tag)
{
    // A screen that has been left plays nothing, beats no more and shows no card.
    if (hasBeenLeft())
        return;
    if (tag == OnlineVideoService::videoUrlTag) {
        if (m_paused)
            return;
        // The -1 for an answer that is not an object keeps it from being taken for code 5, the
        // duplicate login.
        long long code = result.is_object() ? json::integerValue(result, "result") : -1;
        if (ResponseEnvelope::hasSuccessResult(result)) {
            const Json& url = json::member(result, "resultInfo");
            mRtspUrl = json::isNull(url) ? std::string() : json::description(url);
            if (!json::isNull(url)) {
                playVideo();
                playWindow->playAudio(0);
            }
            return;
        }
        // Code 5 shows only the duplicate login text; other refusals also bring up failTip. The
        // screen stays open in both cases, and the snapshot and sound buttons stop reacting
        // because there is no stream for them to work on.
        showSpecialAlert(code == 5 ? std::string(kDuplicateLogin) : ResponseEnvelope::refusalText(result, "视频加载失败"));
        if (code != 5)
            failTip->setHidden(false);
        btnCatchPicture->setUserInteractionEnabled(false);
        btnVoice->setUserInteractionEnabled(false);
        stopActivity();
        return;
    }
    // The login heartbeat. A duplicate login found here closes the screen and opens the login
    // view, while code 5 on the address request above only shows a toast.
    if (tag == RequestTag::heartBeat) {
        if (HeartBeatService::isDuplicateLogin(result))
            dealUserDuplicateLogin();
        return;
    }
    if (tag == OnlineVideoService::heartBeatTag) {
        // "resultInfo" 0: the camera's opening time is over.
        if (ResponseEnvelope::hasSuccessInfo(result, 0))
            stopWatchVideo();
    }
}

void OnlineVideoViewController::dataFailed(const Json& error, int tag)
{
    (void)error;
    // An address failure during a pause is dropped, so it neither shows a toast nor stops the
    // spinner that pauseVideo started. Failed heartbeats show no toast.
    if (hasBeenLeft() || (tag == OnlineVideoService::videoUrlTag && m_paused))
        return;
    if (tag == OnlineVideoService::videoUrlTag)
        showSpecialAlert("数据获取失败，请检查网络连接");
    stopActivity();
}

void OnlineVideoViewController::stopActivity()
{
    activityView->stopAnimating();
    activityView->setHidden(true);
}

void OnlineVideoViewController::playVideo()
{
    monitorInternet();
    playRtspCamera(true, mRtspUrl, false, nullptr);
    showPicture();
    startLoginTimer();
    // User type 0 is the parent. The camera heartbeat brings the answer that the opening time is
    // over, so other users get no such answer and are not closed out by it.
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 0)
        startTimer();
}

// Runs when play is started and again when the kit reports the stream as played, so a pending hide
// is cancelled and the five seconds begin anew. With calls at 0 s and 3 s the tools disappear at 8
// s and not at 5 s.
void OnlineVideoViewController::showPicture()
{
    stopActivity();
    backView->setHidden(true);
    if (m_hideToolTask)
        RunLoop::main().cancel(m_hideToolTask);
    m_hideToolTask = RunLoop::main().postDelayed(toolBarDelay, ScreenScope::bind(this, [weak = weakSelf()] {
        if (auto self = weak.lock()) {
            // Forgotten once it runs, so the next showPicture does not cancel a task that is
            // already done.
            self->m_hideToolTask = 0;
            self->hideToolBar();
        }
    }));
}

void OnlineVideoViewController::playRtspCamera(bool isPlayBack, const std::string& url, bool encrypt, const std::string* psk)
{
    auto camera = std::make_shared<RTSPCamera>();
    camera->setIsPlayBack(isPlayBack);
    camera->setRtspURL(url);
    camera->setIsEncrypt(encrypt);
    // The key is optional: playVideo passes null together with encrypt set to false.
    if (psk)
        camera->setPSK(*psk);
    // This screen uses cell 0 throughout, for play, sound, snapshot and removal. The camera has to
    // be in the cell before the cell is told to play.
    playWindow->addCamera(camera, 0);
    playWindow->playVideoAsync(0);
}

// Ends sound, then stream, then takes the camera out, which leaves cell 0 free for the next
// playRtspCamera. It needs a play window; pauseVideo and leave check for one before they call.
void OnlineVideoViewController::stopVideo()
{
    playWindow->stopAudio(0);
    playWindow->stopVideoAsync(0);
    playWindow->removeCamera(0);
}

void OnlineVideoViewController::pauseVideo()
{
    m_paused = true;
    stopMonitor();
    // Cover and spinner come back, so on return the user sees the loading state until the new
    // address plays and showPicture removes them.
    backView->setHidden(false);
    activityView->setHidden(false);
    activityView->startAnimating();
    if (playWindow) {
        // The thumbnail is taken from the running cell, so it has to come before stopVideo removes
        // the camera.
        saveThumbnail();
        stopVideo();
    }
    stopLoginTimer();
    stopTimer();
}

void OnlineVideoViewController::startLoginTimer() { m_loginTimer.start(seconds(10), weakSelf(), &OnlineVideoViewController::sendHeartBeat, ScreenTimer::FireNow::yes); }

void OnlineVideoViewController::stopLoginTimer() { m_loginTimer.stop(); }

// The answer comes back under RequestTag::heartBeat, where dataComplete checks it for a duplicate
// login.
void OnlineVideoViewController::sendHeartBeat() { m_heartBeatService->sendHeartBeat(digest(), UserInfo::sharedUserInfo()->account); }

void OnlineVideoViewController::startTimer() { m_timer.start(seconds(60), weakSelf(), &OnlineVideoViewController::doTimer, ScreenTimer::FireNow::yes); }

void OnlineVideoViewController::stopTimer() { m_timer.stop(); }

// A separate request from sendHeartBeat, with the camera id added. Its answer arrives under
// OnlineVideoService::heartBeatTag and closes the screen when "resultInfo" is 0.
void OnlineVideoViewController::doTimer()
{
    auto user = UserInfo::sharedUserInfo();
    m_videoService->sendHeartBeat(digest(), user->account, user->userType, user->userId, mCameraId);
}

// The common way out for the back button, the end of the opening time and a duplicate login. An
// empty toast shows none. Stream, timers and network watch are stopped before the screen is
// popped, so nothing goes on running for a screen the user no longer sees.
void OnlineVideoViewController::leave(const std::string& toast, bool showLogin)
{
    if (!toast.empty())
        ToastChannel::show(toast);
    if (playWindow) {
        saveThumbnail();
        stopVideo();
    }
    stopLoginTimer();
    stopTimer();
    stopMonitor();
    auto navigation = navigationController();
    if (navigation) {
        auto blue = Image::imageWithColor(UITool::mainBlueColor());
        navigation->navigationBar()->setBackgroundImage(blue);
        navigation->navigationBar()->setShadowImage(blue);
    }
    // Dropped ahead of the pop, so that the app becoming active cannot request an address for a
    // screen on its way out.
    m_observers.clear();
    Application::shared().setStatusBarHidden(false);
    if (navigation)
        navigation->popViewController(false);
    // Comes after the pop, so the login view is not opened over this screen.
    if (showLogin)
        if (auto delegate = AppDelegate::shared())
            delegate->showLoginView();
}

void OnlineVideoViewController::backBtnAction() { leave({}, false); }

void OnlineVideoViewController::stopWatchVideo() { leave(mCameraName + "开放时间已结束", false); }

void OnlineVideoViewController::dealUserDuplicateLogin() { leave(kDuplicateLogin, true); }

void OnlineVideoViewController::saveThumbnail() { playWindow->snapShot(0, VideoUtil::thumbnailPath(mDeviceId, mChannelId)); }

void OnlineVideoViewController::catchPicture()
{
    std::filesystem::path path = VideoUtil::screenshotPath();
    // snapShot reports success as 1; other values end here with the failure toast. The snapshot
    // comes before the album check, so a refused permission still leaves the file at the
    // screenshot path.
    if (playWindow->snapShot(0, path) != 1) {
        showSpecialAlert("抓图失败，请稍后重试");
        return;
    }
    if (!AuthorizationUtil::albumAuthorizated()) {
        auto alert = std::make_shared<AlertView>("", "请在手机的“设置-隐私-照片”中允许本应用访问您的相册", std::weak_ptr<AlertViewDelegate> {}, "好");
        alert->show();
        return;
    }
    // The snapshot exists only as a file, so it is read back before it can go to the album.
    auto image = Image::contentsOfFile(path);
    if (!image)
        return;
    auto library = std::make_shared<AssetsLibrary>(Sandbox::root() / "PhotoLibrary");
    // The completion captures the library to keep it alive until the write has ended; the local
    // pointer is gone as soon as this method returns.
    library->writeImageToSavedPhotosAlbum(image, [library](const std::string&, const MediaError*) { });
    showSpecialAlert("抓图成功保存至相册！");
}

// The button's tag holds the sound state: 0 is on, which is also the tag of a new button and
// matches the "voice-open.png" set by the layout, and 1 is muted.
void OnlineVideoViewController::voiceControl()
{
    if (btnVoice->tag() != 0) {
        btnVoice->setTag(0);
        imgVoice->setImage(Image::imageNamed("voice-open.png"));
        playWindow->playAudio(0);
    } else {
        btnVoice->setTag(1);
        imgVoice->setImage(Image::imageNamed("voice-close.png"));
        playWindow->stopAudio(0);
    }
}

void OnlineVideoViewController::backViewClickAction() { dealToolView(); }

void OnlineVideoViewController::dealToolView() { toolView->setHidden(!toolView->isHidden()); }

void OnlineVideoViewController::hideToolBar() { toolView->setHidden(true); }

void OnlineVideoViewController::showSpecialAlert(const std::string& text)
{
    auto popup = ToastPopup::popupWithText(text);
    popup->setAlpha(1);
    popup->showInView(toolView, toolView->center(), 1.5, nullptr);
    Log::info(onlineVideoTag, "toast " + text);
}

void OnlineVideoViewController::stopMonitor()
{
    // The watch is given up first, so that stopping the monitor reports nothing to the screen.
    // With no monitor yet, as at the first play, this does nothing.
    m_managerWatch = {};
    if (m_manager)
        m_manager->stopMonitoring();
    m_manager = nullptr;
}

void OnlineVideoViewController::monitorInternet()
{
    // Each play makes its own monitor; the previous one is stopped first, or two would report side
    // by side.
    stopMonitor();
    m_manager = Reachability::create();
    // Added before monitoring starts, so the first status, which tells whether play began on a
    // mobile network, is not missed.
    m_managerWatch = m_manager->addStatusObserver([weak = weakSelf()](ReachabilityStatus status) {
        auto self = weak.lock();
        if (!self)
            return;
        if (status == ReachabilityStatus::ReachableViaWWAN)
            self->noWifiRemind();
        else
            Log::info(onlineVideoTag, "network status " + std::to_string(static_cast<int>(status)));
    });
    m_manager->startMonitoring();
}

// Called from the manager's own status callback, so stopping the manager is posted to the main
// loop and not done on the spot. The posted work holds the manager itself, which keeps it alive
// even if stopMonitor clears m_manager before that work runs.
void OnlineVideoViewController::noWifiRemind()
{
    if (hasBeenLeft())
        return;
    auto card = std::make_shared<PopDialogView>("提示", "您正在使用非wifi网络,播放将产生流量费用,流量费用由运营商收取!", std::nullopt, "知道了");
    if (auto button = card->rightBtn()) {
        button->setFrame({ 52.5, 106, 140, 34 });
        button->setTitleColor(Color::whiteColor(), ControlState::Normal);
        button->setBackgroundImage(Image::imageWithColor(Color::rgb(35, 214, 175)), ControlState::Normal);
    }
    card->show();
    // Once per start of play.
    RunLoop::main().post([manager = m_manager] { manager->stopMonitoring(); });
    m_managerWatch = {};
}

void OnlineVideoViewController::onStreamPlayed(int index)
{
    (void)index;
    // The event comes on a kit thread and views belong to the main loop, so the work is posted; it
    // is dropped if the screen has gone by then.
    onMain([](OnlineVideoViewController& self) { self.showPicture(); });
}

// Only writes to the log and touches no view, so it needs no move to the main loop.
void OnlineVideoViewController::onPlayerResult(int result, int index, int optType)
{
    Log::info(onlineVideoTag, "player result " + std::to_string(result) + " cell " + std::to_string(index) + " type " + std::to_string(optType));
}

void OnlineVideoViewController::onWindowSelected(int index)
{
    (void)index;
    onMain([](OnlineVideoViewController& self) { self.dealToolView(); });
}

}
