/*
 * Reads and writes PCM WAV files, with numbers assembled byte by byte so the machine's own byte
 * order does not matter. A read loads the file whole, walks its chunks until it has met the format
 * and then the samples, and widens 8-bit samples to 16 bits. A write sends the header first and
 * the samples after it in blocks. WavWriter uses the same header builder for files that grow.
 */
#include "platform/media/WavFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vorlo {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

std::uint32_t get16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

// The size passed in must count only bytes really present, because once 16 are promised the fields
// up to offset 15 are read unchecked.
bool readFormat(const std::uint8_t* p, std::size_t size, PcmFormat& format)
{
    if (size < 16 || get16(p) != 1) // 1: linear PCM
        return false;
    format.channels = int(get16(p + 2));
    format.sampleRate = int(get32(p + 4));
    format.bitsPerSample = int(get16(p + 14));
    return format.channels > 0 && format.sampleRate > 0 && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

void readSamples(const std::uint8_t* p, std::size_t size, const PcmFormat& format, std::vector<std::int16_t>& out)
{
    if (format.bitsPerSample == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768
        // and 255 becomes 32512.
        for (std::size_t i = 0; i < size; ++i)
            out.push_back(std::int16_t((int(p[i]) - 128) << 8));
        return;
    }
    // A lone last byte, as in a file cut mid-sample, is left out.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        out.push_back(std::int16_t(get16(p + i)));
}

}

double WavFile::duration() const
{
    if (format.sampleRate <= 0 || format.channels <= 0)
        return 0;
    // The sample count covers all channels: 16000 samples in stereo at 8000 Hz last one second.
    return double(samples.size()) / format.channels / format.sampleRate;
}

std::vector<std::uint8_t> WavFile::header(const PcmFormat& format, std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> out(44);
    std::size_t at = 0;
    auto tag = [&](const char* t) {
        std::memcpy(out.data() + at, t, 4);
        at += 4;
    };
    auto number = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[at++] = std::uint8_t(v >> (8 * i));
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // data; more than maxDataBytes would wrap it.
    number(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    number(16, 4);
    number(1, 2); // linear PCM
    number(std::uint32_t(format.channels), 2);
    number(std::uint32_t(format.sampleRate), 4);
    number(std::uint32_t(format.sampleRate * format.bytesPerFrame()), 4);
    number(std::uint32_t(format.bytesPerFrame()), 2);
    number(std::uint32_t(format.bitsPerSample), 2);
    tag("data");
    number(dataBytes, 4);
    return out;
}

std::optional<WavFile> WavFile::read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavFile wav;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::size_t size = get32(chunk + 4);
        // The loop condition guarantees 8 bytes from pos, so this subtraction cannot wrap.
        std::size_t available = std::min(size, bytes.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            haveFormat = readFormat(chunk + 8, available, wav.format);
            if (!haveFormat)
                return std::nullopt;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            readSamples(chunk + 8, available, wav.format, wav.samples);
            return wav;
        }
        // Chunks are padded to an even length that their size does not count: a size of 5 moves on
        // by 14 bytes.
        pos += 8 + size + (size & 1);
    }
    return std::nullopt;
}

bool WavFile::write(const std::filesystem::path& path, const PcmFormat& format, const std::vector<std::int16_t>& samples)
{
    // Dividing the limit avoids the overflow that doubling the sample count could bring.
    if (samples.size() > maxDataBytes / 2)
        return false;
    PcmFormat pcm16 = format;
    pcm16.bitsPerSample = 16;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto head = header(pcm16, std::uint32_t(samples.size() * 2));
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    // Little-endian bytes, a block of samples at a time.
    constexpr std::size_t block = 4096;
    std::vector<std::uint8_t> data;
    data.reserve(block * 2);
    for (std::size_t at = 0; at < samples.size() && out; at += block) {
        data.clear();
        const std::size_t end = std::min(samples.size(), at + block);
        for (std::size_t i = at; i < end; ++i)
            put16(data, std::uint16_t(samples[i]));
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    return bool(out);
}

}
