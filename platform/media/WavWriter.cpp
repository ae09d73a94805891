/*
 * Grows a 16-bit WAV file append by append, rewriting the header in place each time. Between calls
 * the file position rests at the end, where the next samples go.
 */
#include "platform/media/WavWriter.h"

#include <vector>

namespace vorlo {

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::filesystem::path& path, const PcmFormat& format)
{
    close();
    m_format = format;
    m_format.bitsPerSample = 16;
    m_dataBytes = 0;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    if (!writeHeader()) {
        close();
        return false;
    }
    return true;
}

bool WavWriter::writeHeader()
{
    auto head = WavFile::header(m_format, m_dataBytes);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 || std::fwrite(head.data(), 1, head.size(), m_file) != head.size())
        return false;
    // Without the return to the end, the next append would overwrite samples; the flush lets other
    // readers see data and header.
    return std::fseek(m_file, 0, SEEK_END) == 0 && std::fflush(m_file) == 0;
}

bool WavWriter::append(std::span<const std::int16_t> samples)
{
    // m_dataBytes stays within maxDataBytes, so the subtraction cannot wrap, and comparing in
    // samples avoids doubling a huge count.
    if (!m_file || samples.size() > (WavFile::maxDataBytes - m_dataBytes) / 2)
        return false;
    std::vector<std::uint8_t> data;
    data.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
        data.push_back(std::uint8_t(std::uint16_t(s)));
        data.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    if (std::fwrite(data.data(), 1, data.size(), m_file) != data.size())
        return false;
    m_dataBytes += std::uint32_t(data.size());
    return writeHeader();
}

void WavWriter::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

}
