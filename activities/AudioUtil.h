// AudioUtil: the class zone's voice files in the documents folder. Here: emptying the voice cache.
//
//     AudioUtil::clearZoneVoiceCache();   // "zoneVoice" goes; "zoneVoiceTemp" stays
#pragma once

namespace vorlo {

class AudioUtil {
public:
    AudioUtil() = delete;

    // Removes the folder "zoneVoice" with everything in it, when it exists; a failure is ignored.
    static void clearZoneVoiceCache();
};

}
