#include "camerastream/RtpEncoding.h"

#include "camerastream/RtpMediaDescription.h"
#include "platform/sdk/camerakit/StrParser.h"
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <array>
#include <utility>

namespace vorlo {

namespace {

bool startsNoCase(std::string_view text, std::string_view prefix) { return StrParser::startsWithNoCase(text, prefix); }

bool equalsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && startsNoCase(a, b); }

struct VideoName {
    std::string_view name;
    int type;
    std::uint8_t codec;
};
constexpr std::array<VideoName, 7> kVideo = { { { "H264", ENC_H264, 2 }, { "MPEG4", ENC_MPEG4, 1 }, { "MP4V-ES", ENC_MPEG4, 1 },
    { "JPEG", ENC_JPEG, 5 }, { "MP2T", ENC_MP2T, 0 }, { "H265", ENC_H265, 12 }, { "H264-SVC", ENC_H264_SVC, 2 } } };

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 22> kAudio = { { { "G711", 7 }, { "G729", 8 }, { "ADPCM", 9 },
    { "G.711U", 10 }, { "G.711Mu", 10 }, { "PCMU", 10 }, { "G721", 11 }, { "PCM8_VWIS", 12 }, { "MS_ADPCM", 13 },
    { "G.711A", 14 }, { "PCMA", 14 }, { "PCM16", 16 }, { "PCM", 16 }, { "L16", 16 }, { "G723.1", 25 },
    { "MPEG4-GENERIC", 26 }, { "G726-40", 27 }, { "G726-32", 28 }, { "G726-24", 29 }, { "G726-16", 30 }, { "MPA", 31 },
    { "G7221", 34 } } };

}

int rtpEncodingTypeOf(const SdpMedia& media)
{
    if (media.type == "video") {
        for (const auto& entry : kVideo)
            if (media.encodingName == entry.name)
                return entry.type;
        return ENC_UNKNOWN;
    }
    if (media.type == "audio") {
        if (equalsNoCase(media.encodingName, "MPA"))
            return ENC_MPA;
        if (equalsNoCase(media.encodingName, "MPEG4-GENERIC"))
            return ENC_AAC;
        return ENC_AUDIO;
    }
    if (media.type == "application")
        return startsNoCase(media.encodingName, "stream-assist-frame") ? ENC_ASSIST : ENC_APPLICATION;
    return ENC_UNKNOWN;
}

std::uint8_t dhavCodecOf(const SdpMedia& media, int encodingType)
{
    if (media.type == "audio")
        return dhavAudioCodecOf(media.encodingName);
    for (const auto& entry : kVideo)
        if (entry.type == encodingType && media.encodingName == entry.name)
            return entry.codec;
    return 255;
}

std::uint8_t dhavAudioCodecOf(std::string_view encodingName)
{
    for (const auto& [name, codec] : kAudio)
        if (startsNoCase(encodingName, name))
            return codec;
    return 10;
}

}
