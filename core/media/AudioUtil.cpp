/*
 * Prepares the folders for zone voice files and derives safe-to-request local names from a voice
 * post's object path. A path is first tested by unfitForRequest, and one that passes becomes a
 * cache file name, which voicePlayName then turns into the name of the playable file. No state is
 * kept between calls apart from the folders on disk.
 */
#include "core/media/AudioUtil.h"

#include "core/StringUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <system_error>

namespace vorlo {

namespace {

std::filesystem::path ensuredFolder(const char* name, std::string_view logFormat)
{
    auto folder = Sandbox::documents() / name;
    if (!Sandbox::fileExists(folder)) {
        // A failure to create the folder is not reported: the path is returned all the same, so
        // callers may get a folder that does not exist.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    Log::info("AudioUtil", std::string(logFormat) + " " + folder.string());
    return folder;
}

// A path the request cannot name as it stands: no file name at its end, a "." or ".." segment
// (which the request would resolve to another path), or a control character.
bool unfitForRequest(std::string_view objectPath)
{
    if (objectPath.empty() || objectPath.ends_with('/'))
        return true;
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and would count as control characters.
    if (std::any_of(objectPath.begin(), objectPath.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return true;
    // Walks the parts between slashes: "/zone/../a.amr" gives "", "zone" and then "..", which is
    // refused. When no slash is left, std::min turns npos into the length, and the last step moves
    // start past the end.
    for (std::size_t start = 0; start <= objectPath.size();) {
        const auto end = std::min(objectPath.find('/', start), objectPath.size());
        const std::string_view segment = objectPath.substr(start, end - start);
        if (segment == "." || segment == "..")
            return true;
        start = end + 1;
    }
    return false;
}

}

std::filesystem::path AudioUtil::zoneVoiceFilePath() { return ensuredFolder("zoneVoice", "zoneVoiceFilePath"); }

std::filesystem::path AudioUtil::zoneVoiceTempFilePath() { return ensuredFolder("zoneVoiceTemp", "zoneVoiceTempFilePath"); }

void AudioUtil::clearZoneVoiceCache()
{
    auto folder = Sandbox::documents() / "zoneVoice";
    if (Sandbox::fileExists(folder))
        Sandbox::removeItem(folder);
}

bool AudioUtil::deleteFileAtPath(const std::filesystem::path& path)
{
    if (path.empty() || !Sandbox::fileExists(path))
        return false;
    return Sandbox::removeItem(path);
}

PcmFormat AudioUtil::getAudioRecorderSettingDict() { return PcmFormat { 8000, 1, 16 }; }

std::optional<std::string> AudioUtil::voiceDownloadName(std::string_view objectPath)
{
    if (unfitForRequest(objectPath))
        return std::nullopt;
    return StringUtil::cacheFileName(objectPath);
}

std::string AudioUtil::voicePlayName(std::string_view downloadName)
{
    std::string name(downloadName);
    if (name.ends_with(".amr"))
        name.replace(name.size() - 4, 4, ".wav");
    return name;
}

}
