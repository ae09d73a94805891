// The records of the RTSP message layer: method index, message head, transport, range, clock time,
// RTP-Info entry and header entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlo {

enum RtspMethod : int {
    RTSP_OPTIONS = 0,
    RTSP_DESCRIBE,
    RTSP_SETUP,
    RTSP_PLAY,
    RTSP_PAUSE,
    RTSP_TEARDOWN,
    RTSP_SET_PARAMETER,
    RTSP_GET_PARAMETER,
    RTSP_ANNOUNCE,
    RTSP_REPLY,
};

// The method-name table; index 9 is the reply prefix.
inline constexpr std::array<const char*, 10> kRtspMethodNames = { "OPTIONS", "DESCRIBE", "SETUP", "PLAY", "PAUSE",
    "TEARDOWN", "SET_PARAMETER", "GET_PARAMETER", "ANNOUNCE", "RTSP/" };

enum PreParseResult : int { PRE_PARSE_REQUEST = 0, PRE_PARSE_REPLY = 1, PRE_PARSE_NONE = 2, PRE_PARSE_WRONG = 3 };

struct RtspMessageHead {
    int method { RTSP_REPLY };
    std::uint32_t cseq { 0 };
    std::uint32_t status { 0 };
};

enum RtspPacketization : int { RTSP_PACKET_DH = 0, RTSP_PACKET_RTP = 2 };
enum RtspTransportProtocol : int {
    RTSP_TRANS_TCP_INTERLEAVED = 0,
    RTSP_TRANS_UDP = 1,
    RTSP_TRANS_DHTP = 2,
    RTSP_TRANS_TCP = 3,
    RTSP_TRANS_MULTICAST = 4,
};

struct RtspTransportInfo {
    std::uint32_t ssrc { 0 };
    int packetization { RTSP_PACKET_DH };
    int protocol { RTSP_TRANS_TCP_INTERLEAVED };
    std::uint8_t multicast { 0 };
    std::string destination;
    std::uint32_t serverPair[2] { 0, 0 };
    std::uint32_t clientPair[2] { 0, 0 };
    int ttl { 0 };
    std::string source;
};

struct RtspClockTime {
    int year { 0 };
    int month { 0 };
    int day { 0 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int hundredths { 0 };
    bool operator==(const RtspClockTime&) const = default;
};

enum RtspRangeType : int { RTSP_RANGE_NPT = 0, RTSP_RANGE_CLOCK = 1, RTSP_RANGE_BYTE = 2, RTSP_RANGE_NONE = 4 };

struct RtspRange {
    int type { RTSP_RANGE_NONE };
    // npt
    double start { 0 };
    double end { -1.0 };
    // clock
    RtspClockTime clockStart;
    RtspClockTime clockEnd;
    // byte
    std::int64_t byteStart { 0 };
    std::int64_t byteEnd { 0 };

    static RtspRange npt(double start, double end)
    {
        RtspRange range;
        range.type = RTSP_RANGE_NPT;
        range.start = start;
        range.end = end;
        return range;
    }
};

struct RtpInfoEntry {
    int mediaIndex { -1 };
    std::uint32_t rtptime { 0 };
    std::uint16_t seq { 0 };
    bool operator==(const RtpInfoEntry&) const = default;
};

struct RtspHeaderEntry {
    std::string name;
    std::string value;
    char mode { 'r' };
    bool operator==(const RtspHeaderEntry&) const = default;
};

using RtspHeaderList = std::vector<RtspHeaderEntry>;

}
