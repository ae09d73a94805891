// Fuzzes the session-description parser and everything that reads what it parsed: control URL
// resolution, parameter sets, configuration bytes and the assembler set-up they feed.
#include "platform/sdk/camerakit/media/RtpAssemblerFactory.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vorlo::SdpParser sdp;
    if (!sdp.parse(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    sdp.sessionAttribute("packetization-supported");
    sdp.sessionControlUrl("rtsp://10.0.0.1/live");
    for (std::size_t i = 0; i < sdp.mediaCount(); ++i) {
        const vorlo::SdpMedia& media = *sdp.media(i);
        sdp.controlUrl(i, "rtsp://10.0.0.1:554/live/");
        sdp.direction(i);
        media.spropParameterSets();
        media.configBytes();
        media.fmtpInt("packetization-mode", 0);
        vorlo::RtpAssemblerFactory::depacketizer(media);
    }
    return 0;
}
