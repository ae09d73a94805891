// Helpers for the camera kit media tests: RTP packet building and running GStreamer pipelines
// that make reference streams and check assembled output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorlo::test {

using Bytes = std::vector<std::uint8_t>;

struct RtpHeader {
    std::uint16_t sequence { 0 };
    std::uint32_t timestamp { 0 };
    bool marker { false };
    int payloadType { 96 };
    std::uint32_t ssrc { 0x11223344 };
};

Bytes rtp(const RtpHeader& header, const Bytes& payload);
Bytes bytes(std::initializer_list<int> values);
Bytes concat(std::initializer_list<Bytes> parts);

// True when gst-launch-1.0 and every named element are installed.
bool gstreamerHas(std::initializer_list<const char*> elements);
// Runs "gst-launch-1.0 -q <pipeline>" quietly; true on exit status 0.
bool runPipeline(const std::string& pipeline);
// The files of a folder in name order, read whole.
std::vector<Bytes> readFilesInOrder(const std::filesystem::path& folder);
// Splits a stream framed as RFC 4571 (16-bit length before each packet), as rtpstreampay writes it.
std::vector<Bytes> readFramedPackets(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& path, const Bytes& data);

}
