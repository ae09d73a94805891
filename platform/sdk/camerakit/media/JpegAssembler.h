// JpegAssembler: the JPEG payload format (RFC 2435). It checks that the fragments join up, takes
// the quantisation tables from the stream (Q 128-255) or computes them from Q (1-99), and rebuilds
// a baseline JFIF image: SOI, DQT, SOF0, DRI, DHT, SOS, the scan and EOI.
#pragma once

#include "platform/sdk/camerakit/media/RtpPayloadAssembler.h"

#include <array>

namespace vorlo {

class JpegAssembler final : public RtpPayloadAssembler {
public:
    int assemble(std::span<const RtpPayloadEntry> entries, AssembledFrame& out) override;
    bool beginsFrame(std::span<const std::uint8_t> payload) const override { return payload.size() >= 8 && payload[1] == 0 && payload[2] == 0 && payload[3] == 0; }
    void reset() override { m_cachedQ = -1; }

    // The two 64-entry tables (zigzag order) for a quality factor of 1 to 99.
    static std::array<std::uint8_t, 128> tablesForQuality(int q);

private:
    struct Header {
        int type { 0 };
        int q { 0 };
        int width { 0 };
        int height { 0 };
        int restartInterval { 0 };
        std::array<std::uint8_t, 128> tables {};
        int tableCount { 2 };
    };

    bool readFirst(std::span<const std::uint8_t> payload, Header& header, std::size_t& dataStart);
    bool readTables(std::span<const std::uint8_t> payload, std::size_t& offset, Header& header);
    static void writeHeaders(const Header& header, std::vector<std::uint8_t>& out);

    std::array<std::uint8_t, 128> m_cachedTables {};
    int m_cachedTableCount { 0 };
    int m_cachedQ { -1 };
};

}
