/*
 * Drives a video recorder from raw touches and turns its callbacks into changes on the screen. A
 * touch on the record button starts a segment and a lift stops it; the finish callback then shows
 * a toast or starts the merge, and the merge callback hands over the file and closes the screen.
 * The recorder, bar and buttons are built on the first appearance with both permissions granted
 * and are null until then, which m_initalized tells. m_isProcessingData shuts out touches during a
 * merge, and m_finished bars another merge once the file has been accepted.
 */
#include "video/capture/CaptureViewController.h"

#include "video/capture/CameraPreviewView.h"
#include "video/capture/ProgressBar.h"
#include "video/capture/SBCaptureToolKit.h"
#include "video/capture/SBVideoRecorder.h"

#include "core/protocols/RecordeVideoDelegate.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "widgets/screens/AuthorizationUtil.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/media/MediaError.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

namespace vorlo {

namespace {

constexpr const char* kCaptureLogTag = "CaptureViewController";
constexpr const char* kCameraRefused = "请在iPhone的\"设置-隐私-相机\"选项中，允许Vorlo网访问你的相机。";
constexpr const char* kMicrophoneRefused = "请在iPhone的\"设置-隐私-麦克风\"选项中，允许Vorlo网访问你的麦克风。";

// The application frame: the screen less the status bar while it shows.
Size captureApplicationFrame()
{
    const Rect screen = Screen::main().bounds();
    const double statusBar = Application::shared().isStatusBarHidden() ? 0 : 20;
    return { screen.width(), screen.height() - statusBar };
}

// The alert gets an empty delegate, so nothing here reacts when it is closed.
void refuseCapture(const char* message)
{
    auto alert = std::make_shared<AlertView>("", message, std::weak_ptr<AlertViewDelegate>(), "好");
    alert->show();
}

}

CaptureViewController::CaptureViewController(std::string nibName, bool isFromActivity)
    : BaseViewController(std::move(nibName))
    , m_isFromActivity(isFromActivity)
{
}

// The switch button sits on the navigation bar and not in this screen's view, so it would outlast
// the screen. It also targets this object, so it must be gone before the object is.
CaptureViewController::~CaptureViewController()
{
    if (m_switchButton)
        m_switchButton->removeFromSuperview();
}

// Both factories call this before they construct a controller with the nib name. The check makes
// repeated calls harmless and leaves a layout already registered under that name in place.
void CaptureViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<CaptureViewController>(kNibName, [](CaptureViewController&) {
        return Nib::Objects { std::make_shared<View>(Screen::main().bounds()) };
    });
}

std::shared_ptr<CaptureViewController> CaptureViewController::createForActivity()
{
    registerLayout();
    return std::make_shared<CaptureViewController>(kNibName, true);
}

std::shared_ptr<CaptureViewController> CaptureViewController::createWithNibName()
{
    registerLayout();
    return std::make_shared<CaptureViewController>(kNibName, false);
}

void CaptureViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(16, 16, 16));
    titleLabel()->setText("录制短视频");
    m_isRecording = false;
    const Size app = captureApplicationFrame();
    // The frame height leaves out the status bar while it shows, and from system 7 the 20 is added
    // back so that the cover reaches the bottom: on a screen 568 high, 548 + 20 = 568.
    const double extra = Device::current().systemAtLeast(7) ? 20 : 0;
    m_maskView = std::make_shared<View>(Rect { 0, 0, app.width, app.height + extra });
    m_maskView->setBackgroundColor(Color::rgb(30, 30, 30));
    view()->addSubview(m_maskView);
}

void CaptureViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Hiding the bar here, before viewDidAppear, lets buildCameraParts measure the frame without
    // the status bar.
    Application::shared().setStatusBarHidden(true);
}

void CaptureViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    Application::shared().setStatusBarHidden(false);
}

// Permissions are checked on every appearance. After a refusal the cover stays up and m_initalized
// stays false, so a later appearance can still build the parts; once built, they are not built
// again.
void CaptureViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (!permissionsGranted())
        return;
    if (!m_initalized) {
        buildCameraParts();
        m_initalized = true;
    }
}

// The camera is asked about first, so when both are refused only the camera message shows.
bool CaptureViewController::permissionsGranted()
{
    if (!AuthorizationUtil::cameraAuthorizated()) {
        refuseCapture(kCameraRefused);
        return false;
    }
    if (!AuthorizationUtil::audioAuthorizated()) {
        refuseCapture(kMicrophoneRefused);
        return false;
    }
    return true;
}

// Builds the parts under the cover, from the top down, and slides the cover away last so that no
// half-built screen shows. With a frame 320 wide the preview is 320 square, the picture fills its
// upper 256 and the progress bar starts at y 256.
void CaptureViewController::buildCameraParts()
{
    const Size app = captureApplicationFrame();
    const double w = app.width, h = app.height;
    m_preview = std::make_shared<View>(Rect { 0, 0, w, w });
    m_preview->setClipsToBounds(true);
    view()->insertSubviewBelow(m_preview, m_maskView);

    m_recorder = SBVideoRecorder::create();
    // The recorder takes its own copy of the limit here, so a later change to this screen's
    // crameTime would not reach it.
    m_recorder->crameTime = crameTime;
    m_recorder->setDelegate(std::static_pointer_cast<SBVideoRecorderDelegate>(
        std::static_pointer_cast<CaptureViewController>(shared_from_this())));
    if (const auto& layer = m_recorder->preViewLayer()) {
        layer->setFrame({ 0, 0, w, 0.8 * w });
        m_preview->addSubview(layer);
    }
    SBCaptureToolKit::createVideoFolderIfNotExist();

    m_progressBar = ProgressBar::getInstance();
    SBCaptureToolKit::setViewToOriginY(*m_progressBar, 0.8 * w);
    view()->insertSubviewBelow(m_progressBar, m_maskView);
    m_progressBar->startShining();

    const double b = m_progressBar->frame().maxY();
    // Centres the button, 100 high, between the bar's bottom edge and h - 44. With b = 264 and h =
    // 568 the middle is 394, so the button starts at 344.
    m_recordButton = std::make_shared<Button>(ButtonType::Custom, Rect { (w - 100) / 2, b + (h - b - 44) / 2 - 50, 100, 100 });
    m_recordButton->setImage(Image::imageNamed("btn-take-video.png"), ControlState::Normal);
    // The button is only a picture: with its own interaction off, the hold reaches touchesBegan
    // and touchesEnded, which need both the press and the lift.
    m_recordButton->setUserInteractionEnabled(false);
    view()->insertSubviewBelow(m_recordButton, m_maskView);

    m_switchButton = std::make_shared<Button>(ButtonType::Custom, Rect { Screen::main().bounds().width() - 50, 2, 40, 40 });
    // The same image is set for four states, so selecting or disabling the button does not swap
    // its picture.
    for (ControlStates state : { ControlState::Normal, ControlState::Disabled, ControlState::Selected, ControlState::Highlighted })
        m_switchButton->setImage(Image::imageNamed("btn-switch-camera.png"), state);
    m_switchButton->addTarget(this, &CaptureViewController::pressSwitchButton, ControlEvent::TouchUpInside);
    m_switchButton->setEnabled(m_recorder->isFrontCameraSupported());
    if (auto navigation = navigationController())
        navigation->navigationBar()->addSubview(m_switchButton);

    m_focusRectView = std::make_shared<ImageView>(Rect { 0, 0, 90, 90 });
    m_focusRectView->setImage(Image::imageNamed("touch_focus_not.png"));
    m_focusRectView->setAlpha(0);
    m_focusRectView->setUserInteractionEnabled(false);
    // Added after the picture layer so that the focus square is drawn over it, and kept at alpha 0
    // until a tap.
    m_preview->addSubview(m_focusRectView);

    auto mask = m_maskView;
    // Moves the cover down by its own height, from y 0 to 568 for a cover 568 high, with a
    // duration of zero.
    View::animate(0, [mask] {
        Rect frame = mask->frame();
        frame.origin.y += frame.height();
        mask->setFrame(frame);
    });
}

void CaptureViewController::touchesBegan(const Touches& touches)
{
    // m_initalized must be checked before the lines below, which use the record button and the
    // recorder without null checks.
    if (m_isProcessingData || touches.empty() || !m_initalized)
        return;
    const Touch& touch = touches.front();
    if (auto superview = m_recordButton->superview()) {
        // The button's frame is in its superview's coordinates, so the touch is converted to those
        // before the test.
        if (m_recordButton->frame().contains(touch.locationIn(superview.get()))) {
            const bool atMaximum = m_recorder->totalVideoDur() >= crameTime;
            // With a limit of 30, a hold at 30 recorded seconds merges again, while one at 12
            // seconds records a further segment. The second test keeps a limit below
            // kMinimumSeconds from sending too short a recording to the merge.
            if (atMaximum && m_recorder->totalVideoDur() >= kMinimumSeconds) {
                // Only a merge that failed leaves a full recording here: the hold tries it again.
                pressOKButton();
                return;
            }
            m_recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
        }
    }
    // The picture lies at the preview's origin: its points are the preview's.
    const auto& layer = m_recorder->preViewLayer();
    if (!layer)
        return;
    const Point onPicture = touch.locationIn(layer.get());
    if (layer->bounds().contains(onPicture)) {
        showFocusRectAtPoint(onPicture);
        m_recorder->focusInPoint(onPicture);
    }
}

// Where the finger lifts does not matter, so sliding off the button before letting go still ends
// the segment. The recorder is null until the camera parts are built.
void CaptureViewController::touchesEnded(const Touches&)
{
    if (m_isProcessingData || !m_recorder)
        return;
    m_recorder->stopCurrentVideoRecording();
}

void CaptureViewController::pressSwitchButton()
{
    // The camera cannot be changed in the middle of a segment, only between segments.
    if (m_isRecording || !m_recorder)
        return;
    m_switchButton->setSelected(!m_switchButton->isSelected());
    m_recorder->switchCamera();
}

void CaptureViewController::backClick()
{
    dropTheVideo();
}

void CaptureViewController::removeSwitchButton()
{
    if (m_switchButton)
        m_switchButton->removeFromSuperview();
}

// Deletes the recorded segments and takes the button off the navigation bar before leaving, even
// when there is no navigation controller to pop.
void CaptureViewController::dropTheVideo()
{
    if (m_recorder)
        m_recorder->deleteAllVideo();
    removeSwitchButton();
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (m_isFromActivity) {
        navigation->popViewController(true);
        return;
    }
    const auto& stack = navigation->viewControllers();
    if (stack.size() < 3)
        navigation->popViewController(true);
    else
        navigation->popToViewController(stack[stack.size() - 3], true);
    if (auto app = AppDelegate::shared(); app && app->tabBarController())
        app->tabBarController()->tabBar()->setHidden(false);
}

void CaptureViewController::pressOKButton()
{
    if (m_isProcessingData || m_finished)
        return;
    // The progress view is made once and reused. It leaves its superview whenever it hides, so it
    // has to be added again for each merge.
    if (!m_hud) {
        m_hud = std::make_shared<ProgressHUD>(view()->bounds());
        m_hud->setLabelText("处理中");
        m_hud->setRemoveFromSuperViewOnHide(true);
    }
    view()->addSubview(m_hud);
    m_hud->show(true);
    // Set before the merge starts, since videoRecorderDidFinishMerging clears it; set afterwards,
    // it could undo a result that had already arrived and lock out touches.
    m_isProcessingData = true;
    m_recorder->mergeVideoFiles();
}

// The square shrinks from 135 to its normal 90 in 0.2 seconds, rests for 0.7 and fades in 0.3,
// about 1.2 seconds in all. The delayed step holds it weakly, so the wait does not keep the view
// alive after the screen has gone.
void CaptureViewController::showFocusRectAtPoint(Point point)
{
    auto square = m_focusRectView;
    square->setAlpha(1);
    square->setCenter(point);
    square->setTransform(AffineTransform::scale(1.5, 1.5));
    View::animate(0.2, [square] { square->setTransform(AffineTransform::identity()); }, [square](bool) {
        std::weak_ptr<ImageView> weak = square;
        RunLoop::main().postDelayed(seconds(0.7), [weak] {
            if (auto view = weak.lock())
                View::animate(0.3, [view] { view->setAlpha(0); });
        });
    });
}

// Each segment gets its own piece on the bar, added here so that videoRecorderDidRecording has a
// last piece to widen.
void CaptureViewController::videoRecorderDidStartRecording(SBVideoRecorder&, const std::filesystem::path& fileURL)
{
    Log::info(kCaptureLogTag, "正在录制视频: " + fileURL.string());
    m_isRecording = true;
    m_progressBar->addProgressView();
    m_progressBar->stopShining();
}

void CaptureViewController::videoRecorderDidRecording(SBVideoRecorder&, const std::filesystem::path&, double duration, double)
{
    // Six seconds of a 30-second limit on a bar 320 wide give a piece 64 wide. Without a positive
    // limit the width is left alone, which also avoids a division by zero.
    if (crameTime > 0)
        m_progressBar->setLastProgressToWidth(duration / crameTime * m_progressBar->frame().width());
}

void CaptureViewController::videoRecorderDidFinishRecording(SBVideoRecorder&, const std::filesystem::path& fileURL, double,
    double totalDur, const MediaError* error)
{
    if (error)
        Log::info(kCaptureLogTag, "录制视频错误:" + error->description);
    else
        Log::info(kCaptureLogTag, "录制视频完成: " + fileURL.string());
    // An error is only logged; the total decides what follows. A first segment of 1.5 seconds gets
    // the toast, and a second of 0.7 brings the total to 2.2 and starts the merge.
    m_totalDuration = totalDur;
    m_isRecording = false;
    m_progressBar->startShining();
    if (m_totalDuration >= kMinimumSeconds) {
        pressOKButton();
        return;
    }
    ToastChannel::show("视频时间太短！");
}

void CaptureViewController::videoRecorderDidFinishMerging(SBVideoRecorder&, const std::filesystem::path& fileURL,
    const std::string& fileName, bool succeeded)
{
    if (m_hud)
        m_hud->hide(true);
    // Cleared on success and failure alike so that touches work again. After a failure nothing is
    // deleted here, so the user can hold the button for another try.
    m_isProcessingData = false;
    if (!succeeded) {
        ToastChannel::show("视频处理失败，请重试");
        return;
    }
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // Set before the opener is called, so that nothing it triggers can start a second merge of the
    // same segments.
    m_finished = true;
    delegate->didFinishRecorde(fileURL, fileName, m_totalDuration);
    removeSwitchButton();
    // Closes one screen only, back to the one below, unlike dropTheVideo, which may go back two.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
