#include "camerastream/CRtspParser.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

struct PreParsed {
    int result;
    int length;
    RtspMessageHead head;
};

PreParsed preParse(const std::string& text)
{
    CRtspParser parser;
    PreParsed out { 0, static_cast<int>(text.size()), {} };
    out.result = parser.preParse(text.c_str(), out.length, out.head);
    return out;
}

}

TEST(RtspParser, PreParseTable)
{
    struct Case {
        const char* name;
        std::string text;
        int result;
        int method;
        unsigned cseq;
        unsigned status;
    };
    const Case cases[] = {
        { "reply", "RTSP/1.0 200 OK\r\nCSeq: 3\r\n\r\n", PRE_PARSE_REPLY, RTSP_REPLY, 3, 200 },
        { "lower-case reply", "rtsp/1.0 401 Unauthorized\r\nCSeq: 7\r\n\r\n", PRE_PARSE_REPLY, RTSP_REPLY, 7, 401 },
        { "request", "GET_PARAMETER rtsp://h/x RTSP/1.0\r\nCSeq: 9\r\n\r\n", PRE_PARSE_REQUEST, RTSP_GET_PARAMETER, 9, 0 },
        { "options request", "options * RTSP/1.0\r\ncseq: 2\r\n\r\n", PRE_PARSE_REQUEST, RTSP_OPTIONS, 2, 0 },
        { "no CSeq", "OPTIONS * RTSP/1.0\r\nSession: 1\r\n\r\n", PRE_PARSE_WRONG, RTSP_REPLY, 0, 0 },
        { "unknown method", "REDIRECT * RTSP/1.0\r\nCSeq: 1\r\n\r\n", PRE_PARSE_WRONG, RTSP_REPLY, 1, 0 },
        { "reply without status", "RTSP/1.0\r\nCSeq: 1\r\n\r\n", PRE_PARSE_WRONG, RTSP_REPLY, 1, 0 },
        { "CSeq not a number", "RTSP/1.0 200 OK\r\nCSeq: x\r\n\r\n", PRE_PARSE_REPLY, RTSP_REPLY, 0xFFFFFFFFu, 200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = preParse(c.text);
        EXPECT_EQ(p.result, c.result);
        if (c.result == PRE_PARSE_WRONG)
            continue;
        EXPECT_EQ(p.length, static_cast<int>(c.text.size()));
        EXPECT_EQ(p.head.method, c.method);
        EXPECT_EQ(p.head.cseq, c.cseq);
        if (c.result == PRE_PARSE_REPLY) {
            EXPECT_EQ(p.head.status, c.status);
        }
    }
}

TEST(RtspParser, IncompleteMessagesWaitWithTheirLength)
{
    auto noEnd = preParse("RTSP/1.0 200 OK\r\nCSeq: 1\r\n");
    EXPECT_EQ(noEnd.result, PRE_PARSE_NONE);
    EXPECT_EQ(noEnd.length, 0);

    std::string head = "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 10\r\n\r\n";
    auto body = preParse(head + "12345");
    EXPECT_EQ(body.result, PRE_PARSE_NONE);
    EXPECT_EQ(body.length, static_cast<int>(head.size()) + 10);

    auto huge = preParse("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 99999999999999\r\n\r\n");
    EXPECT_EQ(huge.result, PRE_PARSE_NONE);
    EXPECT_GT(huge.length, 65539);

    auto whole = preParse(head + "1234567890");
    EXPECT_EQ(whole.result, PRE_PARSE_REPLY);
}

TEST(RtspParser, LengthLimits)
{
    test::LogCapture log;
    std::string head = "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: ";
    auto make = [&](std::size_t total) {
        // Pick a body length so that the whole message has `total` bytes.
        for (std::size_t body = total - head.size() - 10; body < total; ++body) {
            std::string text = head + std::to_string(body) + "\r\n\r\n";
            if (text.size() + body == total)
                return text + std::string(body, 'x');
        }
        return std::string();
    };
    auto accepted = preParse(make(65539));
    EXPECT_EQ(accepted.result, PRE_PARSE_REPLY);
    EXPECT_EQ(accepted.length, 65539);
    auto refused = preParse(make(65540));
    EXPECT_EQ(refused.result, PRE_PARSE_WRONG);
    EXPECT_TRUE(log.contains("Src/Rtsp/RtspParser:"));
    EXPECT_TRUE(log.contains("ERR preParse fail, message is too long."));

    CRtspParser parser;
    int length = 4;
    RtspMessageHead head2;
    EXPECT_EQ(parser.preParse(nullptr, length, head2), PRE_PARSE_WRONG);
    EXPECT_TRUE(log.contains("preParse fail, invalid parameter."));
}

TEST(RtspParser, GetBufferGivesTheStoredMessage)
{
    test::LogCapture log;
    CRtspParser parser;
    std::string out;
    EXPECT_EQ(parser.getBuffer(out), -1);
    EXPECT_TRUE(log.contains("get buffer failed, buf len=0\n"));
    std::string text = "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n";
    int length = static_cast<int>(text.size());
    RtspMessageHead head;
    parser.preParse(text.c_str(), length, head);
    ASSERT_EQ(parser.getBuffer(out), 0);
    EXPECT_EQ(out, text);
}

TEST(RtspParser, TransportTable)
{
    struct Case {
        const char* name;
        std::string header;
        int packetization;
        int protocol;
        std::uint32_t server[2];
        std::uint32_t client[2];
    };
    const Case cases[] = {
        { "DH interleaved", "Transport: DH/AVP/TCP;unicast;interleaved=2-3", RTSP_PACKET_DH, RTSP_TRANS_TCP_INTERLEAVED, { 2, 3 }, { 2, 3 } },
        { "DH without a space", "Transport:DH/AVP/TCP;unicast;interleaved=2-3", RTSP_PACKET_RTP, RTSP_TRANS_TCP_INTERLEAVED, { 2, 3 }, { 2, 3 } },
        { "RTP over UDP", "Transport: RTP/AVP;unicast;client_port=5000-5001;server_port=6000-6001", RTSP_PACKET_RTP, RTSP_TRANS_UDP,
            { 6000, 6001 }, { 5000, 5001 } },
        { "DHTP", "Transport: DH/AVP/DHTP;unicast", RTSP_PACKET_DH, RTSP_TRANS_DHTP, { 0, 0 }, { 0, 0 } },
        { "interleaved without a pair", "Transport: RTP/AVP/TCP;unicast;interleaved=4", RTSP_PACKET_RTP, RTSP_TRANS_TCP_INTERLEAVED,
            { 4, 0 }, { 4, 0 } },
        { "multicast", "Transport: RTP/AVP;multicast;destination=232.0.1.2;port=7000-7001;ttl=16", RTSP_PACKET_RTP, RTSP_TRANS_MULTICAST,
            { 7000, 7001 }, { 7000, 7001 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrParser scan("RTSP/1.0 200 OK\r\nCSeq: 2\r\n" + c.header + "\r\n\r\n");
        RtspTransportInfo info;
        ASSERT_EQ(CRtspParser::readTransport(scan, info, "rtsp://10.0.0.5/cam"), 0);
        EXPECT_EQ(info.packetization, c.packetization);
        EXPECT_EQ(info.protocol, c.protocol);
        EXPECT_EQ(info.serverPair[0], c.server[0]);
        EXPECT_EQ(info.serverPair[1], c.server[1]);
        EXPECT_EQ(info.clientPair[0], c.client[0]);
        EXPECT_EQ(info.clientPair[1], c.client[1]);
    }
}

TEST(RtspParser, TransportAddressesSsrcAndFailures)
{
    test::LogCapture log;
    RtspTransportInfo info;
    StrParser udp("RTSP/1.0 200 OK\r\nTransport: RTP/AVP;unicast;client_port=5000-5001;ssrc=00aBcDeF\r\n\r\n");
    ASSERT_EQ(CRtspParser::readTransport(udp, info, "rtsp://10.0.0.5/cam"), 0);
    EXPECT_EQ(info.source, "10.0.0.5");
    EXPECT_EQ(info.ssrc, 0x00ABCDEFu);

    StrParser named("RTSP/1.0 200 OK\r\nTransport: RTP/AVP;unicast;source=10.1.2.3;client_port=1-2\r\n\r\n");
    ASSERT_EQ(CRtspParser::readTransport(named, info, "rtsp://camera.local/cam"), 0);
    EXPECT_EQ(info.source, "10.1.2.3");

    StrParser multicast("RTSP/1.0 200 OK\r\nTransport: RTP/AVP;multicast;destination=232.0.1.2;port=7000-7001;ttl=16\r\n\r\n");
    ASSERT_EQ(CRtspParser::readTransport(multicast, info, ""), 0);
    EXPECT_EQ(info.destination, "232.0.1.2");
    EXPECT_EQ(info.multicast, 1);
    EXPECT_EQ(info.ttl, 16);

    StrParser unsupported("RTSP/1.0 200 OK\r\nTransport: RAW/RAW/UDP;unicast\r\n\r\n");
    EXPECT_EQ(CRtspParser::readTransport(unsupported, info, ""), -1);
    EXPECT_TRUE(log.contains("WARN Get transport fail, proto is unsupport!\n"));
    StrParser none("RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n");
    EXPECT_EQ(CRtspParser::readTransport(none, info, ""), -1);
    EXPECT_TRUE(log.contains("Get transport fail, no Transport info!\n"));
}

TEST(RtspParser, RangeForms)
{
    RtspRange range;
    StrParser npt("PLAY x RTSP/1.0\r\nRange: npt=10-\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRange(npt, range), 0);
    EXPECT_EQ(range.type, RTSP_RANGE_NPT);
    EXPECT_DOUBLE_EQ(range.start, 10.0);
    EXPECT_DOUBLE_EQ(range.end, 0.0);

    StrParser clock("PLAY x RTSP/1.0\r\nRange: clock=20150411T093000.50Z-\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRange(clock, range), 0);
    EXPECT_EQ(range.type, RTSP_RANGE_CLOCK);
    EXPECT_EQ(range.clockStart, (RtspClockTime { 2015, 4, 11, 9, 30, 0, 50 }));
    EXPECT_EQ(range.clockEnd, RtspClockTime {});

    StrParser bytes("PLAY x RTSP/1.0\r\nRange: byte=100-2000\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRange(bytes, range), 0);
    EXPECT_EQ(range.type, RTSP_RANGE_BYTE);
    EXPECT_EQ(range.byteStart, 100);
    EXPECT_EQ(range.byteEnd, 2000);

    StrParser other("PLAY x RTSP/1.0\r\nRange: smpte=0-\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRange(other, range), 0);
    EXPECT_EQ(range.type, RTSP_RANGE_NONE);
    StrParser absent("PLAY x RTSP/1.0\r\nCSeq: 1\r\n\r\n");
    EXPECT_EQ(CRtspParser::readRange(absent, range), -1);
}

TEST(RtspParser, RtpInfoMatchesSetupControls)
{
    std::vector<RtspMediaSetup> media(2);
    media[0].mediaIndex = 0;
    media[0].control = "trackID=0";
    media[1].mediaIndex = 1;
    media[1].control = "trackID=1";
    std::vector<RtpInfoEntry> out;
    StrParser scan("RTSP/1.0 200 OK\r\nRTP-Info: url=rtsp://h/cam/trackID=0;seq=100;rtptime=9000,url=rtsp://h/cam/trackID=1;seq=7\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRtpInfo(scan, media, out), 0);
    EXPECT_EQ(out, (std::vector<RtpInfoEntry> { { 0, 9000, 100 }, { 1, 0, 7 } }));

    StrParser unknown("RTSP/1.0 200 OK\r\nRTP-Info: url=rtsp://h/cam/other;seq=1\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRtpInfo(unknown, media, out), 0);
    EXPECT_EQ(out, (std::vector<RtpInfoEntry> { { -1, 0, 0 } }));

    StrParser empty("RTSP/1.0 200 OK\r\nRTP-Info: url=rtsp://h/cam/trackID=0;seq=1,,url=rtsp://h/cam/trackID=1;seq=2\r\n\r\n");
    ASSERT_EQ(CRtspParser::readRtpInfo(empty, media, out), 0);
    EXPECT_EQ(out, (std::vector<RtpInfoEntry> { { 0, 0, 1 } }));
}

TEST(RtspParser, SessionIdAndTimeout)
{
    struct Case {
        const char* header;
        const char* id;
        std::uint32_t timeout;
    };
    const Case cases[] = {
        { "Session: 12345678;timeout=60", "12345678", 60 },
        { "Session:   ABCD", "ABCD", 0 },
        { "Session: 77 ;timeout=5", "77", 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        StrParser scan(std::string("RTSP/1.0 200 OK\r\nCSeq: 1\r\n") + c.header + "\r\n\r\n");
        std::string id;
        ASSERT_EQ(CRtspParser::readSessionId(scan, id, 1024), 0);
        EXPECT_EQ(id, c.id);
        scan.reset();
        std::uint32_t timeout = 99;
        EXPECT_EQ(CRtspParser::readSessionTimeout(scan, timeout), 0);
        EXPECT_EQ(timeout, c.timeout);
    }
}

TEST(RtspParser, UrlAddressTable)
{
    struct Case {
        const char* url;
        int result;
        const char* host;
        std::uint16_t port;
        SockAddr::Family family;
        const char* log;
    };
    const Case cases[] = {
        { "rtsp://10.0.0.5/cam", 0, "10.0.0.5", 554, SockAddr::Family::IPv4, nullptr },
        { "rtsp://10.0.0.5:8554/cam", 0, "10.0.0.5", 8554, SockAddr::Family::IPv4, nullptr },
        { "RTSP://[::1]:9000/cam", 0, "::1", 9000, SockAddr::Family::IPv6, nullptr },
        { "rtsp://[fe80::1]/cam", 0, "fe80::1", 554, SockAddr::Family::IPv6, nullptr },
        { "rtsp://camera.school/cam", -1, "", 0, SockAddr::Family::None, "iptype = 255 \n" },
        { "rtsp://user:secret@10.0.0.5/cam", -1, "", 0, SockAddr::Family::None, "iptype = 255 \n" },
        { "http://10.0.0.5/cam", -1, "", 0, SockAddr::Family::None, "only support rtsp protocol !\n" },
        { "rtsp://10.0.0.5:x/cam", -1, "", 0, SockAddr::Family::None, "get ip port failed for iptype(4)\n" },
        { "rtsp://", -1, "", 0, SockAddr::Family::None, "parse ip failed\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        test::LogCapture log;
        SockAddr address;
        EXPECT_EQ(CRtspParser::parseRtspUrlAddress(c.url, static_cast<int>(strlen(c.url)), address), c.result);
        if (c.result == 0) {
            EXPECT_EQ(address.host(), c.host);
            EXPECT_EQ(address.port(), c.port);
            EXPECT_EQ(address.family(), c.family);
        } else {
            EXPECT_TRUE(log.contains(c.log)) << log.all();
            EXPECT_FALSE(log.contains("secret"));
        }
    }
    SockAddr address;
    EXPECT_EQ(CRtspParser::parseRtspUrlAddress("rtsp://1.2.3.4", 0, address), -1);
}

TEST(RtspParser, ApplyHeaderEntriesModes)
{
    const std::string request = "PLAY rtsp://h/c RTSP/1.0\r\nCSeq: 2\r\nSpeed: 1.0\r\n\r\n";
    struct Case {
        RtspHeaderEntry entry;
        std::string expected;
    };
    const Case cases[] = {
        { { "CSeq", "9", 'r' }, "PLAY rtsp://h/c RTSP/1.0\r\nCSeq: 9\r\nSpeed: 1.0\r\n\r\n" },
        { { "Speed", "2.0", 'p' }, "PLAY rtsp://h/c RTSP/1.0\r\nCSeq: 2\r\nSpeed: 2.0 1.0\r\n\r\n" },
        { { "Speed", "x", 'a' }, "PLAY rtsp://h/c RTSP/1.0\r\nCSeq: 2\r\nSpeed: 1.0 x\r\n\r\n" },
        { { "Speed", "x", 'z' }, request },
        { { "User-Agent", "Agent", 'a' }, "PLAY rtsp://h/c RTSP/1.0\r\nCSeq: 2\r\nSpeed: 1.0\r\nUser-Agent: Agent\r\n\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.name + c.entry.mode);
        std::string text = request;
        EXPECT_EQ(CRtspParser::applyHeaderEntries(text, { c.entry }), c.expected);
    }
    std::string noSpace = "X * RTSP/1.0\r\nA:old\r\n\r\n";
    EXPECT_EQ(CRtspParser::applyHeaderEntries(noSpace, { { "A", "new", 'p' } }), "X * RTSP/1.0\r\nA: new old\r\n\r\n");
    std::string unchanged = request;
    EXPECT_EQ(CRtspParser::applyHeaderEntries(unchanged, {}), request);
}

TEST(RtspParser, ApplyHeaderEntriesNeverOverflowsTheBuffer)
{
    std::string text = "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n";
    std::string big(CRtspParser::kMessageBufferSize, 'v');
    CRtspParser::applyHeaderEntries(text, { { "X-Big", big, 'r' }, { "X-Small", "1", 'r' } });
    EXPECT_EQ(text, "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\nX-Small: 1\r\n\r\n");
}

TEST(RtspParser, CollectHeaderLinesKeepsMessageOrderAtTheFront)
{
    RtspHeaderList list { { "Old", "1", 'r' } };
    CRtspParser::collectHeaderLines("RTSP/1.0 200 OK\r\nCSeq: 1\r\nno colon line\r\nServer:x: y\r\n\r\nbody: no", list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "CSeq");
    EXPECT_EQ(list[0].value, " 1");
    EXPECT_EQ(list[1].name, "Server");
    EXPECT_EQ(list[1].value, "x: y");
    EXPECT_EQ(list[2].name, "Old");
}

TEST(RtspParser, CheckSession)
{
    RtspInfo info;
    EXPECT_EQ(CRtspParser::checkSession("PAUSE x RTSP/1.0\r\nSession: 9\r\n\r\n", info), 0);
    info.session = "42";
    EXPECT_EQ(CRtspParser::checkSession("PAUSE x RTSP/1.0\r\nSession: 42;timeout=60\r\n\r\n", info), 0);
    EXPECT_EQ(CRtspParser::checkSession("PAUSE x RTSP/1.0\r\nSession: 43\r\n\r\n", info), -1);
    EXPECT_EQ(CRtspParser::checkSession("PAUSE x RTSP/1.0\r\nCSeq: 1\r\n\r\n", info), -1);
}

TEST(RtspParser, NumberTokens)
{
    StrParser scan("abc-12;x");
    std::uint32_t value = 5;
    char delimiter = 0;
    EXPECT_EQ(CRtspParser::readNumber(scan, ";", value, &delimiter), 7u);
    EXPECT_EQ(value, 12u);
    EXPECT_EQ(delimiter, ';');
    StrParser word("none;");
    std::int32_t signedValue = 0;
    CRtspParser::readNumber(word, ";", signedValue);
    EXPECT_EQ(signedValue, -1);
    StrParser big("99999999999");
    std::uint16_t small = 0;
    CRtspParser::readNumber(big, ";", small);
    EXPECT_EQ(small, 0xFFFF);
}
