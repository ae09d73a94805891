/*
 * Runs a capture session that writes segments to files, and turns its events into a running time
 * count, a list of kept segments and delegate calls. Starting and stopping are only requests: the
 * state changes when the session answers through didStartRecording and didFinishRecording, between
 * which a timer counts the length. Merging lays the kept files one after another in a composition,
 * exports it asynchronously and ends in finishMerging. Once deleteAllVideo has set m_dropped, both
 * endings clean up files instead of telling the delegate.
 */
#include "video/capture/SBVideoRecorder.h"

#include "core/media/VideoUtil.h"
#include "video/capture/CameraPreviewView.h"
#include "video/capture/SBVideoRecorderDelegate.h"

#include "core/StringUtil.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/AssetExportSession.h"
#include "platform/media/Composition.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <system_error>

namespace vorlo {

namespace {

constexpr const char* kRecorderLogTag = "SBVideoRecorder";

// The player finds a published video under this name without asking for it.
std::string mergedFileName(const std::string& name) { return StringUtil::cacheFileName(name); }

}

// The constructor is private, out of reach of make_shared. The recorder has to be owned by a
// shared_ptr because its callbacks rely on weak_from_this and shared_from_this.
std::shared_ptr<SBVideoRecorder> SBVideoRecorder::create()
{
    std::shared_ptr<SBVideoRecorder> recorder(new SBVideoRecorder());
    recorder->initCapture();
    return recorder;
}

SBVideoRecorder::~SBVideoRecorder()
{
    stopCountDurTimer();
    if (m_captureSession)
        m_captureSession->stopRunning();
}

// Without a back camera this returns early: the session exists but has no inputs and is not
// started, there is no preview, and the front camera is reported as unsupported even if one was
// found.
void SBVideoRecorder::initCapture()
{
    m_captureSession = CaptureSession::createWithoutInputs();
    std::shared_ptr<CaptureDevice> back, front;
    // A device that is not at the front counts as the back one, and the last device found for each
    // side wins.
    for (const auto& device : CaptureDevice::devicesWithMediaType(CaptureMediaType::Video))
        (device->position() == CaptureDevicePosition::Front ? front : back) = device;
    m_isCameraSupported = back != nullptr;
    if (!m_isCameraSupported)
        return;
    m_isTorchSupported = back->hasTorch();
    m_isFrontCameraSupported = front != nullptr;
    setContinuousAutoExposure(*back);
    m_captureSession->addInput(back);
    m_captureSession->addInput(CaptureDevice::defaultDeviceWithMediaType(CaptureMediaType::Audio));
    m_preViewLayer = std::make_shared<CameraPreviewView>();
    m_preViewLayer->setUserInteractionEnabled(false);
    m_captureSession->startRunning();
}

void SBVideoRecorder::startRecordingToOutputFileURL(const std::filesystem::path& fileURL)
{
    // Only finished segments count here. crameTime starts at 0, so each start is refused until the
    // owner sets a maximum.
    if (m_totalVideoDur >= crameTime) {
        Log::info(kRecorderLogTag, "视频总长达到最大");
        return;
    }
    m_captureSession->startRecording(fileURL, weak_from_this());
}

void SBVideoRecorder::stopCurrentVideoRecording()
{
    // The count ends with the request, so the time the session takes to close the file is not
    // added to the segment.
    stopCountDurTimer();
    m_captureSession->stopRecording();
}

void SBVideoRecorder::didStartRecording(CaptureSession&, const std::filesystem::path& path)
{
    // The count restarts at zero here and not at the request, so the delay before the session
    // really starts is not counted.
    m_currentFileURL = path;
    m_currentVideoDur = 0;
    startCountDurTimer();
    if (auto delegate = m_delegate.lock())
        delegate->videoRecorderDidStartRecording(*this, path);
}

void SBVideoRecorder::didFinishRecording(CaptureSession&, const std::filesystem::path& path, const MediaError* error)
{
    stopCountDurTimer();
    if (m_dropped) {
        // Moves the self-reference into a local, so the recorder can be released only when this
        // function returns and not while it still runs.
        auto keep = std::move(m_selfUntilDone);
        removeFiles({ path });
        return;
    }
    m_totalVideoDur += m_currentVideoDur;
    Log::info(kRecorderLogTag, format("本段视频长度: %f", m_currentVideoDur));
    Log::info(kRecorderLogTag, format("现在的视频总长度: %f", m_totalVideoDur));
    if (!error)
        m_videoFileDataArray.push_back({ m_currentVideoDur, path });
    // Copied before the reset, because the delegate still needs the length of the segment that has
    // just ended.
    const double counted = m_currentVideoDur;
    // A segment that failed before it started counts nothing; the last one's count is spent.
    m_currentVideoDur = 0;
    if (auto delegate = m_delegate.lock())
        delegate->videoRecorderDidFinishRecording(*this, path, counted, m_totalVideoDur, error);
}

void SBVideoRecorder::startCountDurTimer()
{
    stopCountDurTimer();
    // The timer holds the recorder weakly, so a running count does not keep it alive.
    std::weak_ptr<SBVideoRecorder> weak = weak_from_this();
    m_countDurTimer = Timer::scheduled(seconds(kTickSeconds), true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->onTimer();
    });
}

void SBVideoRecorder::stopCountDurTimer()
{
    if (m_countDurTimer)
        m_countDurTimer->invalidate();
    m_countDurTimer = nullptr;
}

// The total passed to the delegate leaves out the running segment, while the limit check adds
// both. With a maximum of 30 and 28 seconds finished, the segment is stopped after about 40 ticks
// of 0.05. The delegate hears of the last tick before the stop.
void SBVideoRecorder::onTimer()
{
    m_currentVideoDur += kTickSeconds;
    if (auto delegate = m_delegate.lock())
        delegate->videoRecorderDidRecording(*this, m_currentFileURL, m_currentVideoDur, m_totalVideoDur);
    if (m_totalVideoDur + m_currentVideoDur >= crameTime)
        stopCurrentVideoRecording();
}

void SBVideoRecorder::mergeVideoFiles()
{
    mergeAndExportVideosAtFileURLs(keptFiles());
}

// Files come in recording order, which is also their order in the merged movie.
std::vector<std::filesystem::path> SBVideoRecorder::keptFiles() const
{
    std::vector<std::filesystem::path> files;
    for (const auto& data : m_videoFileDataArray)
        files.push_back(data.fileURL);
    return files;
}

void SBVideoRecorder::mergeAndExportVideosAtFileURLs(const std::vector<std::filesystem::path>& fileURLs)
{
    Composition composition;
    for (const auto& file : fileURLs)
        composition.appendSegment(file); // a file without picture is skipped
    double maxW = 0, maxH = 0;
    for (const auto& segment : composition.segments()) {
        maxW = std::max(maxW, segment.naturalSize.width);
        maxH = std::max(maxH, segment.naturalSize.height);
    }
    // The shorter of the two maxima becomes the output width, and each segment is scaled until its
    // own shorter side matches. With segments of 1280x720 and 640x480, r is 720 and the scales are
    // 1 and 1.5.
    const double r = std::min(maxW, maxH);
    for (std::size_t i = 0; i < composition.segments().size(); ++i) {
        const CompositionSegment& segment = composition.segments()[i];
        const double w = segment.naturalSize.width, h = segment.naturalSize.height;
        const double s = r / std::min(w, h);
        // The track's own turn, its translation at the scaled size: the picture is scaled by s,
        // then turned, then lifted.
        AffineTransform preferred = segment.preferredTransform;
        preferred.tx *= s;
        preferred.ty *= s;
        // Moves the picture up by half the difference of its sides. A 1280x720 segment turned
        // upright to 720x1280 goes up 280, so its rows 280 to 856 fill the frame of 720x576.
        const AffineTransform lift = AffineTransform::translation(0, -(w - h) / 2);
        composition.setTransform(i, preferred.concat(lift).scaled(s, s));
    }
    composition.setFrameDuration({ 1, 30 });
    composition.setRenderSize({ r, 0.8 * r });

    const auto named = mergedOutput();
    const std::string fileName = named.first;
    const std::filesystem::path output = named.second;
    std::weak_ptr<SBVideoRecorder> weak = weak_from_this();
    // With nothing to export, the failure is posted to the main loop, so the delegate is not
    // called from inside mergeVideoFiles.
    if (composition.segments().empty()) {
        RunLoop::main().post([weak, output, fileName] {
            if (auto self = weak.lock())
                self->finishMerging(output, fileName, false);
        });
        return;
    }
    m_exporter = AssetExportSession::create(std::move(composition), ExportPreset::MediumQuality);
    m_exporter->setOutputPath(output);
    m_exporter->setShouldOptimizeForNetworkUse(true);
    // The callback holds the exporter itself, so the status can be read even if the recorder has
    // gone by then.
    auto exporter = m_exporter;
    m_exporter->exportAsynchronously([weak, exporter, output, fileName] {
        const bool succeeded = exporter->status() == ExportStatus::Completed;
        if (auto self = weak.lock())
            self->finishMerging(output, fileName, succeeded);
        else if (!succeeded) {
            // Nobody is left to run finishMerging, so a failed output is removed here.
            std::error_code error;
            std::filesystem::remove(output, error);
        }
    });
}

std::pair<std::string, std::filesystem::path> SBVideoRecorder::mergedOutput()
{
    // The name holds the moment down to the nanosecond; a clock that has not moved since the last
    // merge still gets a name of its own.
    static std::string lastName;
    const std::string base = StringUtil::createImageOrVideoName("shortVideo", "/zone", 1);
    std::string name = base;
    std::error_code error;
    // Both the last name and the disk are checked, the disk under the cache file name. Cutting 4
    // characters drops ".mp4", so the number goes before the extension.
    for (int n = 1; name == lastName || std::filesystem::exists(VideoUtil::zoneVideoFilePath() / mergedFileName(name), error); ++n)
        name = base.substr(0, base.size() - 4) + "_" + std::to_string(n) + ".mp4";
    lastName = name;
    return { name, VideoUtil::zoneVideoFilePath() / mergedFileName(name) };
}

void SBVideoRecorder::finishMerging(const std::filesystem::path& output, const std::string& fileName, bool succeeded)
{
    // Cleared before the delegate is called: a deleteAllVideo from inside that call then removes
    // the files at once instead of waiting for an export that has ended.
    m_exporter = nullptr;
    if (m_dropped) {
        // Dropped while merging: the export has let the segments go; nothing of the video stays.
        auto keep = std::move(m_selfUntilDone);
        std::error_code error;
        std::filesystem::remove(output, error);
        removeFiles(keptFiles());
        return;
    }
    if (!succeeded) {
        // Nothing broken stays under the name the player would look for.
        std::error_code error;
        std::filesystem::remove(output, error);
        Log::info(kRecorderLogTag, "视频合成失败");
    }
    if (auto delegate = m_delegate.lock())
        delegate->videoRecorderDidFinishMerging(*this, output, fileName, succeeded);
}

void SBVideoRecorder::deleteAllVideo()
{
    // Set before anything is cancelled or stopped, since the endings look at it. Nothing sets it
    // back, so a segment recorded later is removed as soon as it finishes.
    m_dropped = true;
    if (m_exporter) {
        // The export still reads the segments: they are removed when it has ended.
        m_selfUntilDone = shared_from_this();
        m_exporter->cancelExport();
        return;
    }
    removeFiles(keptFiles());
    // The running segment is not in the list yet, so its file is left to didFinishRecording.
    if (m_captureSession && m_captureSession->isRecording()) {
        m_selfUntilDone = shared_from_this();
        stopCurrentVideoRecording();
    }
}

void SBVideoRecorder::removeFiles(std::vector<std::filesystem::path> files)
{
    // The worker gets its own copy of the list and does not touch the recorder. A file that is
    // already missing is passed over without a log line.
    WorkerPool::shared().submit([files] {
        for (const auto& file : files) {
            std::error_code error;
            if (std::filesystem::exists(file, error) && !std::filesystem::remove(file, error) && error)
                Log::info(kRecorderLogTag, "deleteAllVideo删除视频文件出错:" + error.message());
        }
    });
}

// Maps a point in the upright preview to the 0 to 1 coordinates of the sideways sensor picture,
// which fills the view and is cropped where it overhangs. The view's y becomes the sensor's x, and
// the view's x, reversed, its y. The centre is returned when there is no preview or a size is not
// positive, which also keeps the divisions from zero.
Point SBVideoRecorder::convertToPointOfInterestFromViewCoordinates(Point point) const
{
    if (!m_isCameraSupported || !m_preViewLayer)
        return { 0.5, 0.5 };
    const double W = m_preViewLayer->bounds().width(), H = m_preViewLayer->bounds().height();
    const Size aperture = m_captureSession->cleanAperture();
    const double aw = aperture.width, ah = aperture.height;
    if (W <= 0 || H <= 0 || aw <= 0 || ah <= 0)
        return { 0.5, 0.5 };
    if (ah / aw < W / H) {
        // The picture overhangs at top and bottom. With a 360x400 view and a 1920x1080 aperture,
        // y2 is 640 and 120 is hidden at each end, so the view's corner (0, 0) gives (0.1875, 1).
        const double y2 = aw * (W / ah);
        return { (point.y + (y2 - H) / 2) / y2, (W - point.x) / W };
    }
    // The picture overhangs left and right. With a 270x640 view and the same aperture, x2 is 360
    // and 45 is hidden on each side, so (0, 0) gives (0, 0.875).
    const double x2 = ah * (H / aw);
    return { point.y / H, 1 - (point.x + (x2 - W) / 2) / x2 };
}

void SBVideoRecorder::focusInPoint(Point point)
{
    const Point interest = convertToPointOfInterestFromViewCoordinates(point);
    focusWithMode(FocusMode::AutoFocus, ExposureMode::ContinuousAutoExposure, interest, true);
}

void SBVideoRecorder::focusWithMode(FocusMode focusMode, ExposureMode exposureMode, Point devicePoint, bool monitorSubjectAreaChange)
{
    std::shared_ptr<CaptureDevice> device = m_captureSession ? m_captureSession->videoDevice() : nullptr;
    if (!device)
        return;
    // Only the camera is touched on the background queue.
    WorkerPool::shared().submit([device, focusMode, exposureMode, devicePoint, monitorSubjectAreaChange] {
        MediaError error;
        if (!device->lockForConfiguration(&error)) {
            Log::info(kRecorderLogTag, format("对焦错误:%@", error.description));
            return;
        }
        // Focus and exposure are checked separately, so a camera that lacks one still gets the
        // other.
        if (device->isFocusPointOfInterestSupported() && device->isFocusModeSupported(focusMode)) {
            device->setFocusPointOfInterest(devicePoint);
            device->setFocusMode(focusMode);
        }
        if (device->isExposurePointOfInterestSupported() && device->isExposureModeSupported(exposureMode)) {
            device->setExposurePointOfInterest(devicePoint);
            device->setExposureMode(exposureMode);
        }
        device->setSubjectAreaChangeMonitoringEnabled(monitorSubjectAreaChange);
        device->unlockForConfiguration();
    });
}

std::shared_ptr<CaptureDevice> SBVideoRecorder::getCameraDevice(bool front) const
{
    const CaptureDevicePosition wanted = front ? CaptureDevicePosition::Front : CaptureDevicePosition::Back;
    std::shared_ptr<CaptureDevice> found;
    for (const auto& device : CaptureDevice::devicesWithMediaType(CaptureMediaType::Video))
        if (device->position() == wanted)
            found = device;
    return found;
}

void SBVideoRecorder::setContinuousAutoExposure(CaptureDevice& camera)
{
    if (!camera.lockForConfiguration())
        return;
    if (camera.isExposureModeSupported(ExposureMode::ContinuousAutoExposure))
        camera.setExposureMode(ExposureMode::ContinuousAutoExposure);
    camera.unlockForConfiguration();
}

void SBVideoRecorder::switchCamera()
{
    const std::shared_ptr<CaptureDevice> current = m_captureSession ? m_captureSession->videoDevice() : nullptr;
    if (!m_isFrontCameraSupported || !m_isCameraSupported || !current)
        return;
    // The torch is put out while its camera is still the session's input. If the lock fails, the
    // switch goes on regardless.
    if (current->isTorchOn() && current->lockForConfiguration()) {
        current->setTorchOn(false);
        current->unlockForConfiguration();
    }
    // Looked up before the current input is removed, so a missing camera leaves the session and
    // the flag as they were.
    const std::shared_ptr<CaptureDevice> next = getCameraDevice(!m_isUsingFrontCamera);
    if (!next)
        return;
    m_captureSession->removeInput(current);
    m_isUsingFrontCamera = !m_isUsingFrontCamera;
    setContinuousAutoExposure(*next);
    m_captureSession->addInput(next);
    m_preViewLayer->setShowsFrontCamera(m_isUsingFrontCamera);
}

}
