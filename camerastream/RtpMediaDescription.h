// RtpMediaDescription: what the RTP data sink tells each stream decoder about its media: encoding
// type, payload type, channel, DHAV codec, frame rate or audio layout, codec configuration blocks
// and the drop-after-loss flag. The audio pairs live in their own bounded array.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vorlo {

enum RtpEncodingType : int {
    ENC_UNKNOWN = 0,
    ENC_H264 = 1,
    ENC_MPEG4 = 2,
    ENC_JPEG = 3,
    ENC_MP2T = 4,
    ENC_ASSIST = 5,
    ENC_APPLICATION = 6,
    ENC_AUDIO = 7,
    ENC_MPA = 8,
    ENC_AAC = 10,
    ENC_H265 = 11,
    ENC_H264_SVC = 12,
    ENC_DH_IN_RTP = 13,
};

struct RtpMediaDescription {
    static constexpr std::size_t kMaxAudioMedia = 23;
    struct AudioPair {
        std::uint8_t channels { 1 };
        std::uint8_t sampleRateIndex { 255 };
    };

    int encodingType { ENC_UNKNOWN };
    std::uint8_t payloadType { 0 };
    std::uint8_t channel { 0 };
    std::uint8_t codec { 255 };
    // Video: the frame rate; audio: the number of audio media in the description.
    std::uint8_t rateOrAudioCount { 0 };
    // Audio: this media's position among the audio media (below kMaxAudioMedia).
    std::uint8_t audioIndex { 0 };
    std::array<AudioPair, kMaxAudioMedia> audio {};
    std::vector<std::uint8_t> firstConfig;
    std::vector<std::uint8_t> secondConfig;
    bool dropAfterLoss { true };

    AudioPair& audioPair() { return audio[audioIndex < kMaxAudioMedia ? audioIndex : 0]; }
    const AudioPair& audioPair() const { return audio[audioIndex < kMaxAudioMedia ? audioIndex : 0]; }
};

}
