#include "activities/AudioUtil.h"

#include "platform/foundation/Sandbox.h"

namespace vorlo {

void AudioUtil::clearZoneVoiceCache()
{
    auto folder = Sandbox::documents() / "zoneVoice";
    if (Sandbox::fileExists(folder))
        Sandbox::removeItem(folder);
}

}
