/*
 * Converts between 16-bit PCM and AMR frames stored behind a short magic, with the opencore-amrnb
 * library doing the coding. For decoding, frames cuts the file into spans by header byte, and
 * decodeFrames runs them through one decoder and passes each block of samples to a callback.
 * decode gathers those blocks in a vector, while decodeToWavFile streams them to a WavWriter. The
 * spans point into the caller's bytes, which must outlive them.
 */
#include "platform/media/AmrCodec.h"

#include "platform/media/WavFile.h"
#include "platform/media/WavWriter.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>

namespace vorlo {

namespace {

// Speech bytes after the header byte, by frame type: the eight modes, the SID frame, then the
// types that carry no speech bits here (other SIDs, reserved, no data).
constexpr std::array<std::size_t, 16> kSpeechBytes { 12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0 };
// The decoder reads at most the largest frame; every frame is handed over in a buffer this long.
constexpr std::size_t kFrameBuffer = 64;

// The library's state is an opaque void pointer, which the default deleter cannot free, so
// unique_ptr needs this to close it on every return path.
struct EncoderState {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};
struct DecoderState {
    void operator()(void* state) const { Decoder_Interface_exit(state); }
};

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Always returns false, so a caller can set the reason and fail in one statement; `why` may be
// null.
bool refuse(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

bool hasMagic(std::span<const std::uint8_t> file)
{
    // The size test must come first, since std::equal reads as many bytes of the file as the magic
    // has.
    return file.size() >= AmrCodec::magic.size() && std::equal(AmrCodec::magic.begin(), AmrCodec::magic.end(), file.begin());
}

// Runs `take` with the 160 samples of each frame in turn; false when no decoder can be made.
template<typename Take>
bool decodeFrames(const std::vector<std::span<const std::uint8_t>>& frames, Take&& take)
{
    // One decoder serves all the frames, because it carries state from each frame to the next;
    // they must be passed in file order.
    std::unique_ptr<void, DecoderState> decoder(Decoder_Interface_init());
    if (!decoder)
        return false;
    std::array<unsigned char, kFrameBuffer> frame {};
    std::array<short, AmrCodec::samplesPerFrame> pcm {};
    for (const auto& coded : frames) {
        // Frames differ in length, so without the clearing a short one would be followed by bytes
        // of the frame before it.
        frame.fill(0);
        std::copy(coded.begin(), coded.end(), frame.begin());
        Decoder_Interface_Decode(decoder.get(), frame.data(), pcm.data(), 0);
        if (!take(std::span<const std::int16_t>(pcm.data(), pcm.size())))
            return false;
    }
    return true;
}

}

// The frame type is in bits 3 to 6. For 0x3C, shifting gives 7, whose 31 speech bytes plus the
// header make 32. The mask keeps the index within the 16 entries, and the result is at least 1, so
// the loop in frames always advances.
std::size_t AmrCodec::frameBytes(std::uint8_t header) { return 1 + kSpeechBytes[(header >> 3) & 0x0F]; }

std::optional<std::vector<std::span<const std::uint8_t>>> AmrCodec::frames(std::span<const std::uint8_t> file)
{
    if (!hasMagic(file))
        return std::nullopt;
    std::vector<std::span<const std::uint8_t>> found;
    std::size_t at = magic.size();
    while (at < file.size()) {
        const std::size_t size = frameBytes(file[at]);
        // `at` is below the file size here, so the subtraction cannot wrap.
        if (file.size() - at < size)
            break;
        // Tested before adding, so exactly 120 * 8000 / 160 = 6000 frames pass and one more whole
        // frame refuses the file.
        if (found.size() == maxFrames)
            return std::nullopt;
        found.push_back(file.subspan(at, size));
        at += size;
    }
    return found;
}

std::vector<std::uint8_t> AmrCodec::encode(std::span<const std::int16_t> samples)
{
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    std::unique_ptr<void, EncoderState> encoder(Encoder_Interface_init(0));
    // Without an encoder the result is the magic alone, a file with no frames.
    if (!encoder)
        return out;
    // An upper bound on the frames: 400 samples give 400 / 160 + 1 = 3, so 6 + 3 * 32 = 102 bytes.
    out.reserve(magic.size() + (samples.size() / samplesPerFrame + 1) * mr122FrameBytes);
    std::array<short, samplesPerFrame> frame {};
    std::array<unsigned char, kFrameBuffer> coded {};
    for (std::size_t at = 0; at < samples.size(); at += samplesPerFrame) {
        const std::size_t count = std::min<std::size_t>(samplesPerFrame, samples.size() - at);
        std::copy_n(samples.begin() + std::ptrdiff_t(at), count, frame.begin());
        // The buffer still holds the previous frame's samples. With 400 samples the third frame
        // copies 80 and zeroes the other 80.
        std::fill(frame.begin() + std::ptrdiff_t(count), frame.end(), short(0));
        const int size = Encoder_Interface_Encode(encoder.get(), MR122, frame.data(), coded.data(), 0);
        if (size > 0)
            out.insert(out.end(), coded.begin(), coded.begin() + size);
    }
    return out;
}

// A file with the magic but no whole frame gives an empty vector, not none.
std::optional<std::vector<std::int16_t>> AmrCodec::decode(std::span<const std::uint8_t> file)
{
    auto found = frames(file);
    if (!found)
        return std::nullopt;
    std::vector<std::int16_t> samples;
    samples.reserve(found->size() * samplesPerFrame);
    const bool decoded = decodeFrames(*found, [&](std::span<const std::int16_t> pcm) {
        samples.insert(samples.end(), pcm.begin(), pcm.end());
        return true;
    });
    if (!decoded)
        return std::nullopt;
    return samples;
}

bool AmrCodec::encodeWavFile(const std::filesystem::path& wav, const std::filesystem::path& amr, std::string* why)
{
    auto recording = WavFile::read(wav);
    if (!recording)
        return refuse(why, "not a WAV file");
    // The samples go to the encoder unconverted, so a 16 kHz recording would come out twice as
    // long.
    if (recording->format != PcmFormat { sampleRate, 1, 16 })
        return refuse(why, "not 8 kHz 16-bit mono");
    if (!writeBytes(amr, encode(recording->samples)))
        return refuse(why, "cannot write the AMR file");
    return true;
}

bool AmrCodec::decodeToWavFile(const std::filesystem::path& amr, const std::filesystem::path& wav, std::string* why)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(amr, error);
    if (error)
        return refuse(why, "cannot read the AMR file");
    // Checked before reading, to bound the memory used: 6 + 6000 * 32 = 192006 bytes at most.
    if (size > maxFileBytes)
        return refuse(why, "the voice is too long");
    auto bytes = readBytes(amr);
    if (!bytes)
        return refuse(why, "cannot read the AMR file");
    auto found = frames(*bytes);
    // frames gives none for two reasons, and the magic tells them apart. Very short frames can
    // exceed the count in a file that passed the size check.
    if (!found)
        return refuse(why, hasMagic(*bytes) ? "the voice is too long" : "not an AMR file");
    WavWriter out;
    bool written = out.open(wav, PcmFormat { sampleRate, 1, 16 });
    if (written) {
        // One second of samples is written at a time.
        std::vector<std::int16_t> second;
        second.reserve(sampleRate);
        written = decodeFrames(*found, [&](std::span<const std::int16_t> pcm) {
            second.insert(second.end(), pcm.begin(), pcm.end());
            // 50 frames of 160 samples make exactly 8000, so the buffer fills evenly and never
            // outgrows its reserve.
            if (second.size() < std::size_t(sampleRate))
                return true;
            const bool appended = out.append(second);
            second.clear();
            return appended;
        });
        // Writes the remainder under a second: 120 frames leave 20, or 3200 samples. It is skipped
        // once anything has failed.
        written = written && (second.empty() || out.append(second));
        out.close();
    }
    if (!written) {
        // The file is closed by now, and the error_code overload does not throw if there is
        // nothing to remove.
        std::filesystem::remove(wav, error);
        return refuse(why, "cannot write the WAV file");
    }
    return true;
}

}
