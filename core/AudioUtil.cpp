/*
 * Supplies the folders, recording format and file names for voice files under the sandbox's
 * documents. Both folder getters create their folder when it is absent, so after
 * clearZoneVoiceCache the path should be asked for again before writing. voiceDownloadName turns
 * an object path into one flat file name, from which voicePlayName derives the name of the
 * playable file.
 */
#include "core/AudioUtil.h"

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
        std::error_code ignored;
        // With an error code given, a file system failure does not throw; the path is returned
        // either way.
        std::filesystem::create_directories(folder, ignored);
    }
    Log::info("AudioUtil", std::string(logFormat) + " " + folder.string());
    return folder;
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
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
    std::string name;
    for (char c : objectPath)
        if (c != '/')
            name.push_back(c);
    // The joined name is tested, not the path: "voice/12.amr" passes as "voice12.amr", while "./."
    // becomes ".." and is refused.
    if (name.empty() || name == "." || name == ".." || !std::all_of(name.begin(), name.end(), isNameCharacter))
        return std::nullopt;
    return name;
}

std::string AudioUtil::voicePlayName(std::string_view downloadName)
{
    std::string name(downloadName);
    // "voice12.amr" becomes "voice12.wav"; other endings, ".AMR" included, stay unchanged.
    if (name.ends_with(".amr"))
        name.replace(name.size() - 4, 4, ".wav");
    return name;
}

}
