// AmrCodec: AMR-NB voice files in the single-channel storage format ("#!AMR\n", then one frame after
// another, each a header byte and the speech bits of its mode), to and from 8 kHz 16-bit mono PCM.
// Encoding writes 12.2 kbit/s frames (MR122) of 160 samples; decoding reads frames of any mode. A
// file of more frames than a voice holds (`maxSeconds`) is refused before anything is decoded.
//
//     if (!AmrCodec::encodeWavFile(recording, recording.replace_extension(".amr"), &why)) ...
//     AmrCodec::decodeToWavFile(downloaded, playable);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class AmrCodec {
public:
    AmrCodec() = delete;

    static constexpr std::string_view magic = "#!AMR\n";
    static constexpr int sampleRate = 8000;
    static constexpr int samplesPerFrame = 160;
    // The size of a frame of the 12.2 kbit/s mode, its header byte included.
    static constexpr std::size_t mr122FrameBytes = 32;
    // The longest voice read: twice the minute that the app's recorders stop at. A frame is 20 ms.
    static constexpr int maxSeconds = 120;
    static constexpr std::size_t maxFrames = std::size_t(maxSeconds) * sampleRate / samplesPerFrame;
    // The largest file of `maxFrames` frames (the largest frame is 32 bytes).
    static constexpr std::size_t maxFileBytes = magic.size() + maxFrames * mr122FrameBytes;

    // The whole size (header byte included) of a frame whose header byte is `header`.
    static std::size_t frameBytes(std::uint8_t header);
    // The frames of a storage-format file, each with its header byte; none unless the data begins
    // with the magic, and none when it holds more than `maxFrames`. A last frame cut short is left out.
    static std::optional<std::vector<std::span<const std::uint8_t>>> frames(std::span<const std::uint8_t> file);

    // The storage-format file of the samples (8 kHz mono); a last partial frame is padded with silence.
    static std::vector<std::uint8_t> encode(std::span<const std::int16_t> samples);
    // 160 samples for each frame of the file; none when it is not an AMR file or holds too many frames.
    static std::optional<std::vector<std::int16_t>> decode(std::span<const std::uint8_t> file);

    // The WAV file at `wav` (8 kHz, 16 bits, one channel, nothing else) encoded into `amr`. False
    // with `why` filled when the WAV cannot be read, has another format, or `amr` cannot be written.
    static bool encodeWavFile(const std::filesystem::path& wav, const std::filesystem::path& amr, std::string* why = nullptr);
    // The AMR file at `amr` decoded into an 8 kHz 16-bit mono WAV file at `wav`, a second at a time,
    // so that no copy of the whole voice is held. A file larger than `maxFileBytes` is refused unread;
    // on any failure no WAV file is left.
    static bool decodeToWavFile(const std::filesystem::path& amr, const std::filesystem::path& wav, std::string* why = nullptr);
};

}
