// VideoUtil: the folders of the documents folder in which the video features (and a few others)
// keep files, the names of camera thumbnails and snapshots, the clearing of those folders, and
// whether a camera is open at an "HH:mm" time.
//
//     auto path = VideoUtil::thumbnailPath("D001", 2);   // .../Documents/videoThumbnail/thumbnailD0012.jpg
//     bool open = VideoUtil::cameraIsOpen(camera, "09:30");
#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vorlo {

class VideoUtil {
public:
    VideoUtil() = delete;

    // Documents/videoThumbnail/ + createThumbnailName, the folder made first.
    static std::filesystem::path thumbnailPath(const std::string& deviceNo, std::int32_t channel);
    // "thumbnail<device><channel>.jpg". Every byte of the device number other than a letter, a digit,
    // "-", "_" or "." is percent-encoded, so the name stays one file inside the folder; a device
    // part longer than maxThumbnailDeviceBytes becomes "~" and the number's SHA-256, so the name
    // stays within what a file system takes.
    static std::string createThumbnailName(const std::string& deviceNo, std::int32_t channel);
    static constexpr std::size_t maxThumbnailDeviceBytes = 160;

    // Documents/videoScreenshot/ + createScreenshotName, the folder made first.
    static std::filesystem::path screenshotPath();
    // "screenshot<y><M><d><H><m><s>.jpg" of the present local time, numbers without leading zeros.
    static std::string createScreenshotName();
    static void clearScreenshotCache();

    static std::filesystem::path zoneVideoFilePath();
    static std::filesystem::path zoneVideoTempFilePath();
    // Removes zoneVideo and then zoneVideoTemp, each when it exists.
    static void clearZoneVideoCache();

    static std::filesystem::path composePhotoFilePath();
    static void clearComposePhotoFile();

    // Whether `curTime` lies in one of the camera's windows a to d, both ends included, comparing
    // the texts as they are. A window without a start or an end is skipped.
    static bool cameraIsOpen(const Json& camera, const Json& curTime);

private:
    static std::filesystem::path ensuredFolder(const char* name);
    static void removeFolder(const char* name);
};

}
