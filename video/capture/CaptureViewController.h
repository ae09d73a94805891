// CaptureViewController: the screen on which a user records a short video for another screen: hold
// the record button to record, lift to stop; once the recorded total reaches 2 seconds the segments
// are joined into one file, handed to the opener (RecordeVideoDelegate) and the screen closes.
// Shorter recordings get a toast and may be continued. Shows the camera picture, the segment bar,
// a camera switch on the navigation bar and tap-to-focus.
//
//     auto capture = CaptureViewController::createWithNibName();   // createForActivity() from the activity join
//     capture->setDelegate(weakSelf);
//     capture->crameTime = 30;
//     navigationController()->pushViewController(capture, true);
#pragma once

#include "video/capture/SBVideoRecorderDelegate.h"

#include "widgets/screens/BaseViewController.h"

#include <memory>

namespace vorlo {

class Button;
class ImageView;
class ProgressBar;
class ProgressHUD;
class SBVideoRecorder;
class View;
struct RecordeVideoDelegate;

class CaptureViewController : public BaseViewController, public SBVideoRecorderDelegate {
public:
    static constexpr const char* kNibName = "CaptureViewController";
    static constexpr double kMinimumSeconds = 2.0;

    CaptureViewController(std::string nibName, bool isFromActivity);
    ~CaptureViewController() override;

    static void registerLayout();
    // init: from the activity join; dropping the video pops this one screen.
    static std::shared_ptr<CaptureViewController> createForActivity();
    // initWithNibName:bundle: with "CaptureViewController": every other opener.
    static std::shared_ptr<CaptureViewController> createWithNibName();

    std::shared_ptr<RecordeVideoDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<RecordeVideoDelegate> delegate) { m_delegate = std::move(delegate); }
    // The maximum total length in seconds, set by the opener before the screen shows.
    double crameTime { 0 };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void backClick() override;

    void pressSwitchButton();
    void dropTheVideo();
    void pressOKButton();
    void showFocusRectAtPoint(Point point);

    void videoRecorderDidStartRecording(SBVideoRecorder&, const std::filesystem::path& fileURL) override;
    void videoRecorderDidRecording(SBVideoRecorder&, const std::filesystem::path& fileURL, double duration,
        double recordedVideosTotalDur) override;
    void videoRecorderDidFinishRecording(SBVideoRecorder&, const std::filesystem::path& fileURL, double duration,
        double totalDur, const MediaError* error) override;
    void videoRecorderDidFinishMerging(SBVideoRecorder&, const std::filesystem::path& fileURL, const std::string& fileName,
        bool succeeded) override;

    bool isFromActivity() const { return m_isFromActivity; }
    bool initalized() const { return m_initalized; }
    bool isRecording() const { return m_isRecording; }
    bool isProcessingData() const { return m_isProcessingData; }
    double totalDuration() const { return m_totalDuration; }
    const std::shared_ptr<SBVideoRecorder>& recorder() const { return m_recorder; }
    const std::shared_ptr<View>& preview() const { return m_preview; }
    const std::shared_ptr<ProgressBar>& progressBar() const { return m_progressBar; }
    const std::shared_ptr<Button>& recordButton() const { return m_recordButton; }
    const std::shared_ptr<Button>& switchButton() const { return m_switchButton; }
    const std::shared_ptr<ImageView>& focusRectView() const { return m_focusRectView; }
    const std::shared_ptr<View>& maskView() const { return m_maskView; }
    const std::shared_ptr<ProgressHUD>& hud() const { return m_hud; }

private:
    void buildCameraParts();
    bool permissionsGranted();
    void removeSwitchButton();

    std::weak_ptr<RecordeVideoDelegate> m_delegate;
    bool m_isFromActivity { false };
    bool m_initalized { false };
    bool m_isRecording { false };
    bool m_isProcessingData { false };
    bool m_finished { false };
    double m_totalDuration { 0 };
    std::shared_ptr<SBVideoRecorder> m_recorder;
    std::shared_ptr<View> m_preview;
    std::shared_ptr<ProgressBar> m_progressBar;
    std::shared_ptr<Button> m_recordButton;
    std::shared_ptr<Button> m_switchButton;
    std::shared_ptr<ImageView> m_focusRectView;
    std::shared_ptr<View> m_maskView;
    std::shared_ptr<ProgressHUD> m_hud;
};

}
