#include "camerastream/CRtspRspParser.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(RtspRspParser, AnswerToServerOptionsIsThreeLines)
{
    CRtspRspParser parser;
    RtspInfo info;
    auto reply = parser.getReply(3, 405, info);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "RTSP/1.0 405 Method Not Allowed\r\nCSeq: 3\r\n\r\n");
}

TEST(RtspRspParser, ReplyHeadersAndUnknownStatus)
{
    test::LogCapture log;
    CRtspRspParser parser;
    RtspInfo info;
    info.userAgent = "Cam";
    info.session = "77";
    info.url = "rtsp://10.0.0.8/cam";
    EXPECT_EQ(*parser.getReply(4, 302, info), "RTSP/1.0 302 Moved Temporarily\r\nCSeq: 4\r\nServer:  Cam\r\nSession: 77\r\nLocation:rtsp://10.0.0.8/cam\r\n\r\n");
    EXPECT_FALSE(parser.getReply(4, 299, info));
    EXPECT_TRUE(log.contains("Src/Rtsp/RtspRspParser:"));
    EXPECT_TRUE(log.contains("WARN status_code is no supported!\n"));
    int known = 0;
    for (int status = 100; status < 600; ++status)
        known += CRtspRspParser::reasonPhrase(status) != nullptr;
    EXPECT_EQ(known, 44);
    EXPECT_STREQ(CRtspRspParser::reasonPhrase(551), "Option not supported");
}

TEST(RtspRspParser, RequestStatusTable)
{
    struct Case {
        const char* name;
        int method;
        std::string text;
        std::string session;
        int status;
    };
    const Case cases[] = {
        { "options", RTSP_OPTIONS, "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 200 },
        { "describe", RTSP_DESCRIBE, "DESCRIBE rtsp://h/c RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 200 },
        { "describe without url", RTSP_DESCRIBE, "DESCRIBE * RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 503 },
        { "pause foreign session", RTSP_PAUSE, "PAUSE rtsp://h/c RTSP/1.0\r\nCSeq: 1\r\nSession: 2\r\n\r\n", "1", 454 },
        { "pause no session", RTSP_PAUSE, "PAUSE rtsp://h/c RTSP/1.0\r\nCSeq: 1\r\n\r\n", "1", 454 },
        { "pause own session", RTSP_PAUSE, "PAUSE rtsp://h/c RTSP/1.0\r\nCSeq: 1\r\nSession: 1\r\n\r\n", "1", 200 },
        { "teardown without url", RTSP_TEARDOWN, "TEARDOWN * RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 404 },
        { "setup without transport", RTSP_SETUP, "SETUP rtsp://h/c/trackID=1 RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 461 },
        { "setup without url", RTSP_SETUP, "SETUP * RTSP/1.0\r\nCSeq: 1\r\nTransport: RTP/AVP/TCP;interleaved=0-1\r\n\r\n", "", 503 },
        { "setup bad keymgmt", RTSP_SETUP, "SETUP rtsp://h/c RTSP/1.0\r\nCSeq: 1\r\nTransport: RTP/AVP/TCP;interleaved=0-1\r\nkeymgmt: x\r\nAuthorization: Basic c2VjcmV0\r\n\r\n", "", 400 },
        { "play without url", RTSP_PLAY, "PLAY * RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 404 },
        { "announce", RTSP_ANNOUNCE, "ANNOUNCE rtsp://h/c RTSP/1.0\r\nCSeq: 1\r\n\r\n", "", 551 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        CRtspRspParser parser;
        RtspInfo info;
        info.session = c.session;
        EXPECT_EQ(parser.parseRequest(1, c.method, c.text.c_str(), info), c.status);
        EXPECT_FALSE(log.contains("c2VjcmV0"));
    }
    CRtspRspParser parser;
    RtspInfo info;
    EXPECT_EQ(parser.parseRequest(1, RTSP_OPTIONS, nullptr, info), 454);
}

TEST(RtspRspParser, GetParameterIsReadWhateverItsSession)
{
    CRtspRspParser parser;
    RtspInfo info;
    info.session = "MINE";
    std::string text = "GET_PARAMETER rtsp://h/c RTSP/1.0\r\nCSeq: 8\r\nSession: THEIRS\r\nContent-Type: text/parameters\r\nContent-Length: 20\r\n\r\nOffLine:File Over;\r\n";
    EXPECT_EQ(parser.parseRequest(8, RTSP_GET_PARAMETER, text.c_str(), info), 200);
    EXPECT_EQ(info.parameter.contentType, "text/parameters");
    EXPECT_EQ(info.parameter.body, "OffLine:File Over;\r\n");
    EXPECT_EQ(info.parameter.cseq, 8u);
    EXPECT_EQ(info.parameter.requestHeaders.size(), 4u);
}

TEST(RtspRspParser, PlayRates)
{
    struct Case {
        const char* headers;
        bool scale;
        double speed;
    };
    const Case cases[] = {
        { "Scale: 2\r\n", true, 2.0 },
        { "Speed: full\r\n", false, 0.0 },
        { "Speed: FULL\r\nScale: 3\r\n", false, 0.0 },
        { "Speed: 4.5\r\n", false, 4.5 },
        { "Scale: fast\r\n", false, 1.0 },
        { "", false, 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        CRtspRspParser parser;
        RtspInfo info;
        std::string text = std::string("PLAY rtsp://h/c RTSP/1.0\r\nCSeq: 2\r\nRange: npt=1-2\r\n") + c.headers + "\r\n";
        ASSERT_EQ(parser.parseRequest(2, RTSP_PLAY, text.c_str(), info), 200);
        EXPECT_EQ(info.play.scale, c.scale);
        EXPECT_DOUBLE_EQ(info.play.speed, c.speed);
        EXPECT_EQ(info.play.aggregateUrl, "rtsp://h/c");
        EXPECT_EQ(info.play.replyRange.type, RTSP_RANGE_NPT);
    }
}

TEST(RtspRspParser, ServerSetupRecordsMediaAndSession)
{
    CRtspRspParser parser;
    RtspInfo info;
    std::string text = "SETUP rtsp://h/c/trackID=3 RTSP/1.0\r\nCSeq: 5\r\nTransport: RTP/AVP/TCP;unicast;interleaved=6-7\r\n\r\n";
    ASSERT_EQ(parser.parseRequest(5, RTSP_SETUP, text.c_str(), info), 200);
    ASSERT_EQ(info.setup.media.size(), 1u);
    EXPECT_EQ(info.setup.media[0].mediaIndex, 3);
    EXPECT_EQ(info.setup.media[0].transport.clientPair[0], 6u);
    ASSERT_EQ(info.setup.replies.size(), 1u);
    EXPECT_EQ(info.setup.replies[0].cseq, 5u);
    EXPECT_FALSE(info.session.empty());
}
