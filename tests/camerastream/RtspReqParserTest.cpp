#include "camerastream/CRtspReqParser.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

RtspInfo baseInfo()
{
    RtspInfo info;
    info.url = "rtsp://10.0.0.5/cam";
    return info;
}

RtspMediaSetup media(int index, std::string control, int packetization = RTSP_PACKET_DH, int protocol = RTSP_TRANS_TCP_INTERLEAVED)
{
    RtspMediaSetup m;
    m.mediaIndex = index;
    m.control = std::move(control);
    m.transport.packetization = packetization;
    m.transport.protocol = protocol;
    m.transport.clientPair[0] = static_cast<std::uint32_t>(index * 2);
    m.transport.clientPair[1] = static_cast<std::uint32_t>(index * 2 + 1);
    return m;
}

}

TEST(RtspReqParser, OptionsIsExactlyFourLines)
{
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    info.userAgent = "Rtsp Client/2.0 XQVM";
    auto text = parser.getRequest(1, RTSP_OPTIONS, &info);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "OPTIONS rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: Rtsp Client/2.0 XQVM\r\n\r\n");
    EXPECT_EQ(info.options.cseq, 1u);
}

TEST(RtspReqParser, DescribeAcceptsSdpAfterTheSession)
{
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    EXPECT_EQ(*parser.getRequest(2, RTSP_DESCRIBE, &info), "DESCRIBE rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 2\r\nAccept: application/sdp\r\n\r\n");
    info.session = "S1";
    EXPECT_EQ(*parser.getRequest(3, RTSP_DESCRIBE, &info),
        "DESCRIBE rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 3\r\nSession: S1\r\nAccept: application/sdp\r\n\r\n");
}

TEST(RtspReqParser, SetupUrlsAndTransports)
{
    struct Case {
        const char* name;
        std::string url;
        RtspMediaSetup media;
        std::string expected;
    };
    const std::string tail = "\r\nCSeq: 4\r\n";
    const Case cases[] = {
        { "relative control", "rtsp://10.0.0.5/cam", media(0, "trackID=0"),
            "SETUP rtsp://10.0.0.5/cam/trackID=0 RTSP/1.0" + tail + "Transport: DH/AVP/TCP;unicast;interleaved=0-1\r\n\r\n" },
        { "url with a slash", "rtsp://10.0.0.5/cam/", media(0, "trackID=0", RTSP_PACKET_RTP),
            "SETUP rtsp://10.0.0.5/cam/trackID=0 RTSP/1.0" + tail + "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n" },
        { "absolute control", "rtsp://10.0.0.5/cam", media(1, "rtsp://10.0.0.9/x/track1", RTSP_PACKET_RTP, RTSP_TRANS_TCP),
            "SETUP rtsp://10.0.0.9/x/track1 RTSP/1.0" + tail + "Transport: RTP/AVP/TCP;unicast;interleaved=2-3\r\n\r\n" },
        { "no media index", "rtsp://10.0.0.5/cam", media(-1, "trackID=0", RTSP_PACKET_RTP, RTSP_TRANS_UDP),
            "SETUP rtsp://10.0.0.5/cam RTSP/1.0" + tail + "Transport: RTP/AVP/UDP;unicast;client_port=4294967294-4294967295\r\n\r\n" },
        { "DHTP", "rtsp://10.0.0.5/cam", media(0, "trackID=0", RTSP_PACKET_DH, RTSP_TRANS_DHTP),
            "SETUP rtsp://10.0.0.5/cam/trackID=0 RTSP/1.0" + tail + "Transport: DH/AVP/DHTP;unicast\r\n\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRtspReqParser parser;
        RtspInfo info;
        info.url = c.url;
        info.setup.media.push_back(c.media);
        auto text = parser.getRequest(4, RTSP_SETUP, &info);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.expected);
        EXPECT_EQ(info.setup.media[0].cseq, 4u);
        EXPECT_EQ(info.setupIndex, 1);
    }
}

TEST(RtspReqParser, MulticastAndUnsupportedProtocols)
{
    test::LogCapture log;
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    auto m = media(0, "trackID=0", RTSP_PACKET_RTP, RTSP_TRANS_MULTICAST);
    m.transport.destination = "232.0.0.1";
    m.transport.ttl = 8;
    info.setup.media.push_back(m);
    info.setup.media.push_back(media(1, "trackID=1", RTSP_PACKET_RTP, RTSP_TRANS_MULTICAST));
    info.setup.media.push_back(media(2, "trackID=2", RTSP_PACKET_RTP, 5));
    EXPECT_NE(parser.getRequest(1, RTSP_SETUP, &info)->find("Transport: RTP/AVP;multicast;destination=232.0.0.1;port=0-1;ttl=8\r\n"),
        std::string::npos);
    EXPECT_NE(parser.getRequest(2, RTSP_SETUP, &info)->find("Transport: RTP/AVP;multicast;client_port=2-3\r\n"), std::string::npos);
    EXPECT_FALSE(parser.getRequest(3, RTSP_SETUP, &info));
    EXPECT_TRUE(log.contains("WARN get setup request fail! proto is unsupported!\n"));
}

TEST(RtspReqParser, SetupWalksTheMediaInOrder)
{
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    info.setup.media = { media(0, "trackID=0"), media(1, "trackID=1") };
    EXPECT_NE(parser.getRequest(5, RTSP_SETUP, &info)->find("trackID=0 RTSP"), std::string::npos);
    EXPECT_NE(parser.getRequest(6, RTSP_SETUP, &info)->find("trackID=1 RTSP"), std::string::npos);
    EXPECT_FALSE(parser.getRequest(7, RTSP_SETUP, &info));
    EXPECT_EQ(info.setup.media[1].cseq, 6u);
    RtspInfo none = baseInfo();
    EXPECT_FALSE(parser.getRequest(1, RTSP_SETUP, &none));
}

TEST(RtspReqParser, PlayRatesAndRanges)
{
    struct Case {
        const char* name;
        double speed;
        bool scale;
        RtspRange range;
        std::string headers;
    };
    RtspRange clock;
    clock.type = RTSP_RANGE_CLOCK;
    clock.clockStart = { 2015, 4, 11, 9, 30, 0, 0 };
    RtspRange clockBoth = clock;
    clockBoth.clockStart.hundredths = 5;
    clockBoth.clockEnd = { 2015, 4, 11, 10, 0, 0, 0 };
    RtspRange bytes;
    bytes.type = RTSP_RANGE_BYTE;
    bytes.byteStart = 10;
    bytes.byteEnd = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        { "defaults", 1.0, false, RtspRange::npt(0, -1), "Range: npt=0.000000-\r\n" },
        { "speed 2", 2.0, false, RtspRange::npt(0, -1), "Speed: 2.000\r\nRange: npt=0.000000-\r\n" },
        { "scale full", 0.0, true, RtspRange::npt(5, 8.5), "Scale: full\r\nRange: npt=5.000000-8.500000\r\n" },
        { "no start", 1.0, false, RtspRange::npt(-1, -1), "" },
        { "clock", 1.0, false, clock, "Range: clock=20150411T093000Z-\r\n" },
        { "clock pair", 1.0, false, clockBoth, "Range: clock=20150411T093000.05Z-20150411T100000Z\r\n" },
        { "bytes", 1.0, false, bytes, "Range: byte=10-\r\n" },
        { "none", 1.0, false, RtspRange {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRtspReqParser parser;
        RtspInfo info = baseInfo();
        info.session = "S";
        info.play.speed = c.speed;
        info.play.scale = c.scale;
        info.play.range = c.range;
        auto text = parser.getRequest(8, RTSP_PLAY, &info);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, "PLAY rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 8\r\nSession: S\r\n" + c.headers + "\r\n");
    }
}

TEST(RtspReqParser, ParameterBodiesAndHeaderLists)
{
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    info.session = "S";
    EXPECT_EQ(*parser.getRequest(9, RTSP_GET_PARAMETER, &info), "GET_PARAMETER rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 9\r\nSession: S\r\n\r\n");
    info.parameter.body = "hello";
    EXPECT_EQ(*parser.getRequest(10, RTSP_SET_PARAMETER, &info),
        "SET_PARAMETER rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 10\r\nSession: S\r\nContent-Length: 5\r\nContent-Type: text/parameters\r\n\r\nhello");
    EXPECT_EQ(info.parameter.cseq, 10u);

    RtspInfo headers = baseInfo();
    headers.commonHeaders.push_back({ "User-Agent", "Agent/1", 'r' });
    headers.options.requestHeaders.push_back({ "X-Options", "1", 'r' });
    headers.teardown.url = "rtsp://10.0.0.5/cam/trackID=0";
    EXPECT_EQ(*parser.getRequest(11, RTSP_OPTIONS, &headers),
        "OPTIONS rtsp://10.0.0.5/cam RTSP/1.0\r\nCSeq: 11\r\nX-Options: 1\r\nUser-Agent: Agent/1\r\n\r\n");
    headers.userAgent = "Rtsp Client/3.0";
    EXPECT_EQ(*parser.getRequest(12, RTSP_TEARDOWN, &headers),
        "TEARDOWN rtsp://10.0.0.5/cam/trackID=0 RTSP/1.0\r\nCSeq: 12\r\nUser-Agent: Agent/1\r\n\r\n");
}

TEST(RtspReqParser, RefusedRequests)
{
    test::LogCapture log;
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    EXPECT_FALSE(parser.getRequest(1, RTSP_OPTIONS, nullptr));
    EXPECT_TRUE(log.contains("RtspInfo is null \n"));
    EXPECT_FALSE(parser.getRequest(1, 9, &info));
    EXPECT_TRUE(log.contains("get request fail! method is unsupported!\n"));
    EXPECT_FALSE(parser.getRequest(1, RTSP_ANNOUNCE, &info));
    info.url = std::string(CRtspParser::kMessageBufferSize, 'u');
    EXPECT_FALSE(parser.getRequest(1, RTSP_OPTIONS, &info));
}

TEST(RtspReqParser, OptionsReplyPublicMethods)
{
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    info.options.cseq = 1;
    std::string reply = "RTSP/1.0 200 OK\r\nCSeq: 1\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\nRange: clock=20200102T030405Z-\r\n\r\n";
    ASSERT_EQ(parser.parseReply(1, RTSP_OPTIONS, reply.c_str(), &info), 0);
    EXPECT_EQ(info.options.publicCount, 5);
    EXPECT_EQ(std::vector<int>(info.options.publicMethods, info.options.publicMethods + 5), (std::vector<int> { 0, 1, 2, 3, 5 }));
    EXPECT_EQ(info.options.serverClock, (RtspClockTime { 2020, 1, 2, 3, 4, 5, 0 }));
    EXPECT_EQ(info.options.replyHeaders.size(), 3u);

    test::LogCapture log;
    RtspInfo bare = baseInfo();
    bare.options.cseq = 2;
    EXPECT_EQ(parser.parseReply(2, RTSP_OPTIONS, "RTSP/1.0 200 OK\r\nCSeq: 2\r\n\r\n", &bare), -1);
    EXPECT_TRUE(log.contains("parse option reply fail! no public info!\n"));
    EXPECT_TRUE(bare.options.replyHeaders.empty());
    EXPECT_EQ(parser.parseReply(3, RTSP_OPTIONS, reply.c_str(), &bare), 0);
}

TEST(RtspReqParser, DescribeReplyContentBaseAndRedirect)
{
    CRtspReqParser parser;
    const std::string sdp = "v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\n";
    auto describeReply = [&](const std::string& extra) {
        return "RTSP/1.0 200 OK\r\nCSeq: 2\r\n" + extra + "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
    };
    struct Case {
        const char* name;
        std::string extra;
        std::string url;
    };
    const Case cases[] = {
        { "absolute base", "Content-Base: rtsp://10.0.0.5/cam/\r\n", "rtsp://10.0.0.5/cam/" },
        { "path base", "Content-Base: /live/main\r\n", "rtsp://10.0.0.5/live/main" },
        { "relative base", "Content-Base: live\r\n", "rtsp://10.0.0.5/live" },
        { "no base", "", "rtsp://10.0.0.5/cam" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtspInfo info = baseInfo();
        info.describe.cseq = 2;
        ASSERT_EQ(parser.parseReply(2, RTSP_DESCRIBE, describeReply(c.extra).c_str(), &info), 0);
        EXPECT_EQ(info.url, c.url);
        EXPECT_EQ(info.describe.sdp, sdp);
        EXPECT_EQ(info.describe.contentType, "application/sdp");
    }

    RtspInfo moved = baseInfo();
    moved.describe.cseq = 2;
    ASSERT_EQ(parser.parseReply(2, RTSP_DESCRIBE, ("RTSP/1.0 302 Moved Temporarily\r\nCSeq: 2\r\nLocation: rtsp://10.0.0.7/cam\r\nContent-Length: "
                                                   + std::to_string(sdp.size()) + "\r\n\r\n" + sdp).c_str(), &moved),
        0);
    EXPECT_EQ(moved.url, "rtsp://10.0.0.7/cam");
    EXPECT_TRUE(moved.describe.sdp.empty());
    EXPECT_EQ(moved.describe.replyHeaders.size(), 3u);

    RtspInfo empty = baseInfo();
    empty.describe.cseq = 2;
    EXPECT_EQ(parser.parseReply(2, RTSP_DESCRIBE, "RTSP/1.0 200 OK\r\nCSeq: 2\r\n\r\n", &empty), -1);
}

TEST(RtspReqParser, SetupReplyChannelsSessionAndTimeout)
{
    test::LogCapture log;
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    info.setup.media = { media(0, "trackID=0"), media(1, "trackID=1") };
    parser.getRequest(3, RTSP_SETUP, &info);
    parser.getRequest(4, RTSP_SETUP, &info);
    std::string first = "RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Base: rtsp://10.9.9.9/\r\nSession: ABC;timeout=60\r\nTransport: DH/AVP/TCP;unicast;interleaved=2-3\r\n\r\n";
    ASSERT_EQ(parser.parseReply(3, RTSP_SETUP, first.c_str(), &info), 0);
    EXPECT_TRUE(log.contains("WARN cli_rtp_channel or cli_rtcp_channel is not same as expected!\n"));
    EXPECT_EQ(info.setup.media[0].transport.clientPair[0], 2u);
    EXPECT_EQ(info.setup.media[0].transport.clientPair[1], 3u);
    EXPECT_EQ(info.session, "ABC");
    EXPECT_EQ(info.sessionTimeout, 60u);
    EXPECT_EQ(info.url, "rtsp://10.0.0.5/cam");
    ASSERT_EQ(info.setup.replies.size(), 1u);
    EXPECT_EQ(info.setup.replies[0].transport.packetization, RTSP_PACKET_DH);

    std::string second = "RTSP/1.0 200 OK\r\nCSeq: 4\r\nSession: OTHER\r\nTransport: DH/AVP/TCP;unicast;interleaved=2-3\r\n\r\n";
    ASSERT_EQ(parser.parseReply(4, RTSP_SETUP, second.c_str(), &info), 0);
    EXPECT_EQ(info.session, "ABC");
    ASSERT_EQ(info.setup.replies.size(), 2u);
    EXPECT_EQ(info.setup.replies[1].mediaIndex, 1);
    EXPECT_EQ(parser.parseReply(99, RTSP_SETUP, second.c_str(), &info), 0);
    EXPECT_EQ(info.setup.replies.size(), 2u);
}

TEST(RtspReqParser, PlayAndParameterReplies)
{
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    info.setup.media = { media(0, "trackID=0") };
    info.play.cseq = 5;
    ASSERT_EQ(parser.parseReply(5, RTSP_PLAY, "RTSP/1.0 200 OK\r\nCSeq: 5\r\nRange: npt=0.000-\r\nRTP-Info: url=rtsp://10.0.0.5/cam/trackID=0;seq=11;rtptime=22\r\n\r\n", &info), 0);
    EXPECT_EQ(info.play.replyRange.type, RTSP_RANGE_NPT);
    EXPECT_EQ(info.play.rtpInfo, (std::vector<RtpInfoEntry> { { 0, 22, 11 } }));
    EXPECT_EQ(info.play.replyHeaders.size(), 3u);

    info.parameter.cseq = 6;
    ASSERT_EQ(parser.parseReply(6, RTSP_GET_PARAMETER, "RTSP/1.0 200 OK\r\nCSeq: 6\r\nContent-Type: text/parameters\r\nContent-Length: 4\r\n\r\nabcdEXTRA", &info), 0);
    EXPECT_EQ(info.parameter.replyBody, "abcd");
    EXPECT_EQ(info.parameter.replyContentType, "text/parameters");
}

TEST(RtspReqParser, ReplyFailures)
{
    test::LogCapture log;
    CRtspReqParser parser;
    RtspInfo info = baseInfo();
    EXPECT_EQ(parser.parseReply(1, RTSP_OPTIONS, nullptr, &info), -1);
    EXPECT_TRUE(log.contains("RtspInfo is null !\n"));
    EXPECT_EQ(parser.parseReply(1, RTSP_ANNOUNCE, "RTSP/1.0 200 OK\r\n\r\n", &info), -1);
    EXPECT_EQ(parser.parseReply(1, 12, "RTSP/1.0 200 OK\r\n\r\n", &info), -1);
    EXPECT_TRUE(log.contains("ERR unsupport method: 12\n"));
    EXPECT_EQ(parser.parseReply(1, RTSP_PAUSE, "RTSP/1.0 200 OK\r\n\r\n", &info), 0);
}
