// WavWriter: a 16-bit PCM WAV file written as samples arrive; the header's sizes are kept right
// after every append, so the file is valid whenever it is read.
#pragma once

#include "platform/media/WavFile.h"

#include <cstdio>
#include <filesystem>
#include <span>

namespace vorlo {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or empties) the file and writes the header; false when it cannot.
    bool open(const std::filesystem::path& path, const PcmFormat& format);
    // False when the file cannot be written or would grow past what its header can count.
    bool append(std::span<const std::int16_t> samples);
    void close();

    bool isOpen() const { return m_file != nullptr; }
    std::uint64_t sampleCount() const { return m_dataBytes / 2; }

private:
    bool writeHeader();

    std::FILE* m_file { nullptr };
    PcmFormat m_format;
    std::uint32_t m_dataBytes { 0 };
};

}
