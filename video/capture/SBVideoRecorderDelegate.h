// SBVideoRecorderDelegate: what the short-video recorder tells its owner. Every operation is
// optional (empty by default) and arrives on the main loop.
#pragma once

#include <filesystem>
#include <string>

namespace vorlo {

class SBVideoRecorder;
struct MediaError;

struct SBVideoRecorderDelegate {
    virtual ~SBVideoRecorderDelegate() = default;

    virtual void videoRecorderDidStartRecording(SBVideoRecorder&, const std::filesystem::path& /*fileURL*/) { }
    // Every tick of the duration timer: the segment's count and the finished segments' total.
    virtual void videoRecorderDidRecording(SBVideoRecorder&, const std::filesystem::path& /*fileURL*/, double /*duration*/,
        double /*recordedVideosTotalDur*/) { }
    // A segment has ended; `error` is null when it was kept.
    virtual void videoRecorderDidFinishRecording(SBVideoRecorder&, const std::filesystem::path& /*fileURL*/, double /*duration*/,
        double /*totalDur*/, const MediaError* /*error*/) { }
    // The merge has ended: `succeeded` with the merged file and its name ("/zone/shortVideo….mp4");
    // otherwise no file is left at `fileURL`.
    virtual void videoRecorderDidFinishMerging(SBVideoRecorder&, const std::filesystem::path& /*fileURL*/,
        const std::string& /*fileName*/, bool /*succeeded*/) { }
};

}
