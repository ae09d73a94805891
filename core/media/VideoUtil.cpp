/*
 * Builds file paths under the documents folder and tests a time against a camera's opening
 * windows. Asking for a path creates its folder on the way, so a folder that was cleared comes
 * back with the next request. Folder errors land in a local error code and are not passed on, so a
 * returned path does not prove that its folder exists.
 */
#include "core/media/VideoUtil.h"

#include "core/StringUtil.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <system_error>

namespace vorlo {

namespace {

constexpr const char* videoUtilTag = "VideoUtil";

bool isPlainNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

}

std::filesystem::path VideoUtil::ensuredFolder(const char* name)
{
    std::filesystem::path folder = Sandbox::documents() / name;
    // Passing an error code selects the overloads that report through it instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        std::filesystem::create_directories(folder, error);
    return folder;
}

void VideoUtil::removeFolder(const char* name)
{
    std::filesystem::path folder = Sandbox::documents() / name;
    std::error_code error;
    if (std::filesystem::exists(folder, error))
        std::filesystem::remove_all(folder, error);
}

std::filesystem::path VideoUtil::thumbnailPath(const std::string& deviceNo, std::int32_t channel)
{
    return ensuredFolder("videoThumbnail") / createThumbnailName(deviceNo, channel);
}

std::string VideoUtil::createThumbnailName(const std::string& deviceNo, std::int32_t channel)
{
    std::string device;
    for (unsigned char c : deviceNo) {
        // Bounds the work for a very long number. The check runs before each byte is added, so the
        // part ends at 163 bytes at most (160 plus one escape). A part cut short here is over the
        // limit and is replaced by the digest below, so it never becomes a name.
        if (device.size() > maxThumbnailDeviceBytes)
            break;
        if (isPlainNameByte(c)) {
            device += static_cast<char>(c);
        } else {
            // Holds "%", two hex digits and the terminating zero. The number "a/b" becomes
            // "a%2Fb", and "%" itself becomes "%25", so an escape cannot be confused with the same
            // characters in a number.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            device += escaped;
        }
    }
    // "~" never stands unescaped in a device part, so a digest cannot meet a short number's name.
    if (device.size() > maxThumbnailDeviceBytes)
        device = "~" + sha256Hex(deviceNo);
    return "thumbnail" + device + std::to_string(channel) + ".jpg";
}

std::filesystem::path VideoUtil::screenshotPath()
{
    std::filesystem::path path = ensuredFolder("videoScreenshot") / createScreenshotName();
    Log::info(videoUtilTag, "screenshot " + path.filename().string());
    return path;
}

std::string VideoUtil::createScreenshotName()
{
    DateComponents now = Calendar::current().components(Date::now());
    std::string name = "screenshot";
    for (int value : { now.year, now.month, now.day, now.hour, now.minute, now.second })
        name += std::to_string(value);
    return name + ".jpg";
}

void VideoUtil::clearScreenshotCache() { removeFolder("videoScreenshot"); }

std::filesystem::path VideoUtil::zoneVideoFilePath() { return ensuredFolder("zoneVideo"); }

std::filesystem::path VideoUtil::zoneVideoTempFilePath() { return ensuredFolder("zoneVideoTemp"); }

void VideoUtil::clearZoneVideoCache()
{
    removeFolder("zoneVideo");
    removeFolder("zoneVideoTemp");
}

std::filesystem::path VideoUtil::composePhotoFilePath() { return ensuredFolder("composes"); }

void VideoUtil::clearComposePhotoFile() { removeFolder("composes"); }

bool VideoUtil::cameraIsOpen(const Json& camera, const Json& curTime)
{
    if (json::isNull(camera) || !camera.is_object() || json::isNull(curTime))
        return false;
    // The comparison below is by characters, which follows the clock only while hours and minutes
    // have two digits: "09:30" sorts before "10:00", but "9:30" sorts after it.
    std::string now = json::description(curTime);
    for (char window : { 'a', 'b', 'c', 'd' }) {
        // The letter is the key's prefix, so the first pass reads "aStartTime" and "aEndTime".
        const Json& start = json::member(camera, std::string(1, window) + "StartTime");
        const Json& end = json::member(camera, std::string(1, window) + "EndTime");
        if (!StringUtil::checkIfNotNull(start) || json::isNull(end))
            continue;
        if (now.compare(json::description(start)) >= 0 && now.compare(json::description(end)) <= 0)
            return true;
    }
    return false;
}

}
