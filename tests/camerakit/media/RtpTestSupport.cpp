/*
 * Builds RTP packets and byte strings for the tests, runs GStreamer command lines and moves packet
 * data to and from files. The byte helpers depend on nothing outside the process, while the
 * pipeline helpers need a POSIX shell and report only success or failure.
 */
#include "tests/camerakit/media/RtpTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vorlo::test {

Bytes rtp(const RtpHeader& h, const Bytes& payload)
{
    // 0x80 is version 2 without padding, extension or CSRCs, so the header always has 12 bytes.
    // Fields are written high byte first. A payload type above 127 would spill into the marker
    // bit.
    Bytes out = {
        0x80, static_cast<std::uint8_t>((h.marker ? 0x80 : 0) | h.payloadType),
        static_cast<std::uint8_t>(h.sequence >> 8), static_cast<std::uint8_t>(h.sequence),
        static_cast<std::uint8_t>(h.timestamp >> 24), static_cast<std::uint8_t>(h.timestamp >> 16),
        static_cast<std::uint8_t>(h.timestamp >> 8), static_cast<std::uint8_t>(h.timestamp),
        static_cast<std::uint8_t>(h.ssrc >> 24), static_cast<std::uint8_t>(h.ssrc >> 16),
        static_cast<std::uint8_t>(h.ssrc >> 8), static_cast<std::uint8_t>(h.ssrc) };
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Takes int so that tests can mix literals and computed values without narrowing errors; only the
// low 8 bits of each value are kept.
Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

bool gstreamerHas(std::initializer_list<const char*> elements)
{
    // Looks for the launcher first, then asks gst-inspect-1.0 for each element; one missing
    // element makes the answer false.
    if (std::system("command -v gst-launch-1.0 >/dev/null 2>&1") != 0)
        return false;
    for (const char* element : elements)
        if (std::system((std::string("gst-inspect-1.0 ") + element + " >/dev/null 2>&1").c_str()) != 0)
            return false;
    return true;
}

bool runPipeline(const std::string& pipeline)
{
    // The text passes through the shell, so special characters in it need quoting. Output is
    // discarded, and only the exit status tells whether the pipeline ran.
    return std::system(("gst-launch-1.0 -q " + pipeline + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<Bytes> readFilesInOrder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting compares names as text, so numbered files
    // need leading zeros: 10 sorts before 9.
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> files;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

std::vector<Bytes> readFramedPackets(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    Bytes all { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    std::vector<Bytes> packets;
    std::size_t at = 0;
    // Each packet follows a 16-bit big-endian length, so 0x01 0x02 announces 258 bytes. A record
    // cut short ends the loop, and the packets before it are still returned.
    while (at + 2 <= all.size()) {
        std::size_t size = std::size_t(all[at]) << 8 | all[at + 1];
        at += 2;
        if (size > all.size() - at)
            break;
        packets.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return packets;
}

void writeFile(const std::filesystem::path& path, const Bytes& data)
{
    // Opening the stream this way replaces the contents of an existing file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

}
