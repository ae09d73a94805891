// AudioUtil: the zone's voice files in the documents folder: the folder of recordings and played
// voice posts ("zoneVoice"), the folder of partial downloads ("zoneVoiceTemp"), the names a voice
// post's object path gives there, the recorder's format, and emptying the voice cache.
//
//     auto name = AudioUtil::voiceDownloadName(post["info_url"]);   // "/zone/abc.amr" -> "<digest>.amr"
//     auto playable = AudioUtil::zoneVoiceFilePath() / AudioUtil::voicePlayName(*name);   // <digest>.wav
#pragma once

#include "platform/foundation/Json.h"
#include "platform/media/WavFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class AudioUtil {
public:
    AudioUtil() = delete;

    // The folders, created (with their parents) when nothing is there; logged and returned.
    static std::filesystem::path zoneVoiceFilePath();
    static std::filesystem::path zoneVoiceTempFilePath();
    // Removes the folder "zoneVoice" with everything in it, when it exists; a failure is ignored.
    static void clearZoneVoiceCache();
    // Removes the file or folder; true when something was removed.
    static bool deleteFileAtPath(const std::filesystem::path& path);
    // The recorder's format: linear PCM, 8000 Hz, 16 bits, one channel.
    static PcmFormat getAudioRecorderSettingDict();

    // The file a voice post is downloaded to: StringUtil::cacheFileName of its whole object path (a
    // recording kept as a post's playable file takes the play name of the post's path). None for a
    // path that names no file to ask for: empty, ending in "/", holding a "." or ".." segment or a
    // control character.
    static std::optional<std::string> voiceDownloadName(std::string_view objectPath);
    // The downloaded name with ".amr" turned into ".wav"; other names as they are.
    static std::string voicePlayName(std::string_view downloadName);
};

}
