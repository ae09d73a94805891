// SBVideoRecorder: records a short video from the camera as segments, counts the recorded time
// against a maximum, and joins the kept segments into one MPEG-4 file in the zone-video cache.
//
//     auto recorder = SBVideoRecorder::create();
//     recorder->crameTime = 30;
//     recorder->setDelegate(weakSelf);
//     recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
//     recorder->stopCurrentVideoRecording();   // delegate: videoRecorderDidFinishRecording
//     recorder->mergeVideoFiles();             // delegate: videoRecorderDidFinishMerging
#pragma once

#include "video/capture/SBVideoData.h"

#include "platform/foundation/Geometry.h"
#include "platform/media/CaptureSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorlo {

class AssetExportSession;
class CameraPreviewView;
class Timer;
struct SBVideoRecorderDelegate;

class SBVideoRecorder : public CaptureRecordingDelegate, public std::enable_shared_from_this<SBVideoRecorder> {
public:
    static constexpr double kTickSeconds = 0.05;

    static std::shared_ptr<SBVideoRecorder> create();
    ~SBVideoRecorder() override;
    SBVideoRecorder(const SBVideoRecorder&) = delete;
    SBVideoRecorder& operator=(const SBVideoRecorder&) = delete;

    std::shared_ptr<SBVideoRecorderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SBVideoRecorderDelegate> delegate) { m_delegate = std::move(delegate); }
    // The live picture of the session; none without a back camera. The owner sizes and places it.
    const std::shared_ptr<CameraPreviewView>& preViewLayer() const { return m_preViewLayer; }
    const std::shared_ptr<CaptureSession>& captureSession() const { return m_captureSession; }

    // The maximum total length in seconds, read at every start and every tick.
    double crameTime { 0 };

    void startRecordingToOutputFileURL(const std::filesystem::path& fileURL);
    void stopCurrentVideoRecording();
    int getVideoCount() const { return static_cast<int>(m_videoFileDataArray.size()); }
    void mergeVideoFiles();
    // Removes every kept segment's file on a worker; the list and the total stay. A segment still
    // recording is stopped and its file removed once written; a merge under way is cancelled, and
    // the segments it reads and its output go once it has ended, without telling the delegate. The
    // recorder lives until then.
    void deleteAllVideo();

    void focusInPoint(Point point);
    void switchCamera();
    // The camera at the front (true) or at the back; none when the device has no such camera.
    std::shared_ptr<CaptureDevice> getCameraDevice(bool front) const;
    Point convertToPointOfInterestFromViewCoordinates(Point point) const;
    // Configures the current camera on a background queue: its focus and exposure modes and points
    // of interest where it supports them, and subject-area-change monitoring. A camera that cannot
    // be locked is logged ("对焦错误:%@") and left as it was.
    void focusWithMode(FocusMode focusMode, ExposureMode exposureMode, Point devicePoint, bool monitorSubjectAreaChange);

    bool isCameraSupported() const { return m_isCameraSupported; }
    bool isFrontCameraSupported() const { return m_isFrontCameraSupported; }
    bool isTorchSupported() const { return m_isTorchSupported; }
    bool isUsingFrontCamera() const { return m_isUsingFrontCamera; }
    bool isRecording() const { return m_countDurTimer != nullptr; }
    double currentVideoDur() const { return m_currentVideoDur; }
    double totalVideoDur() const { return m_totalVideoDur; }
    const std::vector<SBVideoData>& videoFileDataArray() const { return m_videoFileDataArray; }

    // The movie-file output's events.
    void didStartRecording(CaptureSession&, const std::filesystem::path& path) override;
    void didFinishRecording(CaptureSession&, const std::filesystem::path& path, const MediaError* error) override;

private:
    SBVideoRecorder() = default;

    void initCapture();
    void startCountDurTimer();
    void stopCountDurTimer();
    void onTimer();
    void mergeAndExportVideosAtFileURLs(const std::vector<std::filesystem::path>& fileURLs);
    // The merged file's name ("/zone/shortVideo….mp4") and its path in the zone-video folder.
    static std::pair<std::string, std::filesystem::path> mergedOutput();
    std::vector<std::filesystem::path> keptFiles() const;
    static void removeFiles(std::vector<std::filesystem::path> files);
    static void setContinuousAutoExposure(CaptureDevice& camera);
    void finishMerging(const std::filesystem::path& output, const std::string& fileName, bool succeeded);

    std::weak_ptr<SBVideoRecorderDelegate> m_delegate;
    std::shared_ptr<CaptureSession> m_captureSession;
    std::shared_ptr<CameraPreviewView> m_preViewLayer;
    std::shared_ptr<Timer> m_countDurTimer;
    std::shared_ptr<AssetExportSession> m_exporter;
    double m_currentVideoDur { 0 };
    std::filesystem::path m_currentFileURL;
    double m_totalVideoDur { 0 };
    std::vector<SBVideoData> m_videoFileDataArray;
    bool m_isCameraSupported { false };
    bool m_isFrontCameraSupported { false };
    bool m_isTorchSupported { false };
    bool m_isUsingFrontCamera { false };
    bool m_dropped { false };
    // Keeps a dropped recorder until the segment that was recording is written, or until the merge
    // that was reading the segments has ended.
    std::shared_ptr<SBVideoRecorder> m_selfUntilDone;
};

}
