/*
 * Feeds session descriptions to the SDP parser and checks what it kept: session fields, media
 * sections, control URLs, time ranges and codec parameters. The answers come from state that
 * parse() fills, so a parser is made and given its text before anything is asked of it; the range
 * test calls a static function and needs no object. One camera description with a video, an audio
 * and a send-only section serves the first two tests, while the rest write short texts around a
 * single rule. Table-driven tests print the row's text on failure, so a broken case can be told
 * apart.
 */
#include "platform/sdk/camerakit/media/SdpParser.h"

#include <gtest/gtest.h>

namespace vorlo::test {

namespace {

const char* kCameraSdp =
    "v=0\r\n"
    "o=- 2251938191 2251938191 IN IP4 0.0.0.0\r\n"
    "s=Media Server\r\n"
    "c=IN IP4 0.0.0.0\r\n"
    "b=AS:5100\r\n"
    "t=0 0\r\n"
    "a=control:*\r\n"
    "a=packetization-supported:DH\r\n"
    "a=rtppayload-supported:DH\r\n"
    "a=range:npt=now-\r\n"
    "m=video 0 RTP/AVP 96\r\n"
    "a=control:trackID=0\r\n"
    "a=framerate:25.000000\r\n"
    "a=rtpmap:96 H264/90000\r\n"
    "a=fmtp:96 packetization-mode=1;profile-level-id=4D002A;sprop-parameter-sets=Z00AKpY1QPAET8s3AQEBAg==,aO4xsg==\r\n"
    "a=recvonly\r\n"
    "m=audio 0 RTP/AVP 8\r\n"
    "a=control:trackID=1\r\n"
    "a=rtpmap:8 PCMA/8000\r\n"
    "a=recvonly\r\n"
    "m=audio 0 RTP/AVP 97\r\n"
    "a=control:rtsp://10.0.0.5/talk\r\n"
    "a=rtpmap:97 MPEG4-GENERIC/16000/2\r\n"
    "a=fmtp:97 streamtype=5; profile-level-id=15; mode=AAC-hbr; config=1410; SizeLength=13; IndexLength=3; IndexDeltaLength=3\r\n"
    "a=sendonly\r\n";

}

TEST(SdpParser, ReadsSessionAndMediaSections)
{
    SdpParser sdp;
    ASSERT_TRUE(sdp.parse(kCameraSdp));
    EXPECT_EQ(sdp.version(), 0);
    EXPECT_EQ(sdp.sessionName(), "Media Server");
    ASSERT_TRUE(sdp.connection());
    EXPECT_EQ(sdp.connection()->address, "0.0.0.0");
    EXPECT_EQ(sdp.bandwidth().at("AS"), 5100);
    EXPECT_EQ(sdp.control(), "*");
    ASSERT_TRUE(sdp.range());
    EXPECT_TRUE(sdp.range()->isNpt);
    // An open end such as "now-" reads as -1.
    EXPECT_EQ(sdp.range()->end, -1);
    ASSERT_EQ(sdp.mediaCount(), 3u);

    const SdpMedia& video = *sdp.media(0);
    EXPECT_EQ(video.type, "video");
    EXPECT_EQ(video.protocol, "RTP/AVP");
    EXPECT_EQ(video.payloadType, 96);
    EXPECT_EQ(video.encodingName, "H264");
    EXPECT_EQ(video.clockRate, 90000);
    // The H264 rtpmap ends after the clock rate, so channels stays 0; the third section has "/2"
    // there and gives 2.
    EXPECT_EQ(video.channels, 0);
    EXPECT_EQ(video.fmtpInt("packetization-mode", -1), 1);
    EXPECT_EQ(video.fmtpValue("profile-level-id"), "4D002A");
    auto sets = video.spropParameterSets();
    // Two bare start codes already take 8 bytes, so more than that means set data is present. The
    // check must also stop the test here, because begin() + 5 on a shorter result would run past
    // its end.
    ASSERT_GT(sets.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(sets.begin(), sets.begin() + 5), (std::vector<std::uint8_t> { 0, 0, 0, 1, 0x67 }));

    const SdpMedia& talk = *sdp.media(2);
    EXPECT_EQ(talk.encodingName, "MPEG4-GENERIC");
    EXPECT_EQ(talk.clockRate, 16000);
    EXPECT_EQ(talk.channels, 2);
    // The text spells these SizeLength and IndexDeltaLength, so finding them in lower case shows
    // that names match without regard to case. The fallback 0 differs from the expected numbers,
    // which keeps a missed lookup visible.
    EXPECT_EQ(talk.fmtpInt("sizelength", 0), 13);
    EXPECT_EQ(talk.fmtpInt("indexdeltalength", 0), 3);
    // config is read as hex digit pairs: "1410" becomes 0x14, 0x10.
    EXPECT_EQ(talk.configBytes(), (std::vector<std::uint8_t> { 0x14, 0x10 }));
    EXPECT_EQ(sdp.direction(2), SdpDirection::SendOnly);
    EXPECT_EQ(sdp.direction(1), SdpDirection::RecvOnly);
}

TEST(SdpParser, SessionAttributesMatchByPrefix)
{
    SdpParser sdp;
    ASSERT_TRUE(sdp.parse(kCameraSdp));
    auto* packetization = sdp.sessionAttribute("packetization-supported");
    ASSERT_TRUE(packetization);
    EXPECT_EQ(packetization->second, "DH");
    // "rtppayload" is only the front of "rtppayload-supported", and that is enough for a match.
    EXPECT_TRUE(sdp.sessionAttribute("rtppayload"));
    // Media-level attributes are not session attributes.
    EXPECT_FALSE(sdp.sessionAttribute("framerate"));
}

TEST(SdpParser, ResolvesControlUrls)
{
    struct Case {
        const char* session;
        const char* media;
        const char* base;
        const char* expected;
    };
    // A relative name is joined to the base with one slash, added only when the base lacks it. "*"
    // or a missing control adds nothing, and a full URL in the media section wins outright. A full
    // URL at session level takes the place of the base, and a leading slash keeps just scheme,
    // host and port, so "/abs/track" drops "/live/x".
    const Case cases[] = {
        { "*", "trackID=0", "rtsp://10.0.0.5:554/live/main", "rtsp://10.0.0.5:554/live/main/trackID=0" },
        { "*", "trackID=0", "rtsp://10.0.0.5/live/", "rtsp://10.0.0.5/live/trackID=0" },
        { "", "*", "rtsp://10.0.0.5/live", "rtsp://10.0.0.5/live" },
        { "*", "rtsp://10.0.0.6/other/track1", "rtsp://10.0.0.5/live", "rtsp://10.0.0.6/other/track1" },
        { "rtsp://10.0.0.5/agg/", "video", "rtsp://10.0.0.5/live", "rtsp://10.0.0.5/agg/video" },
        { "*", "/abs/track", "rtsp://10.0.0.5:8554/live/x", "rtsp://10.0.0.5:8554/abs/track" },
        { "", "", "rtsp://10.0.0.5/live", "rtsp://10.0.0.5/live" },
    };
    for (const auto& c : cases) {
        // An empty string in a row leaves the whole a=control line out, so those rows test a
        // missing attribute, not one with an empty value.
        std::string text = std::string("v=0\r\ns=x\r\n") + (*c.session ? std::string("a=control:") + c.session + "\r\n" : "")
            + "m=video 0 RTP/AVP 96\r\n" + (*c.media ? std::string("a=control:") + c.media + "\r\n" : "");
        SdpParser sdp;
        ASSERT_TRUE(sdp.parse(text)) << text;
        EXPECT_EQ(sdp.controlUrl(0, c.base), c.expected) << c.session << " " << c.media;
    }
}

TEST(SdpParser, ReadsRanges)
{
    struct Case {
        const char* text;
        bool npt;
        double start;
        double end;
    };
    // "now" counts as start 0. Text that is not a readable npt range, such as a clock time, "abc-"
    // or a number without a dash, still returns a range, but with isNpt false.
    const Case cases[] = {
        { "npt=0-", true, 0, -1 },
        { "npt=0.000-10.5", true, 0, 10.5 },
        { "npt=now-", true, 0, -1 },
        { "npt=12.25-30", true, 12.25, 30 },
        { "clock=20140129T160000Z-", false, 0, -1 },
        { "npt=abc-", false, 0, -1 },
        { "npt=5", false, 0, -1 },
    };
    for (const auto& c : cases) {
        auto range = SdpParser::parseRange(c.text);
        ASSERT_TRUE(range) << c.text;
        EXPECT_EQ(range->isNpt, c.npt) << c.text;
        // Rows that are not npt have their start and end left unchecked.
        if (c.npt) {
            EXPECT_DOUBLE_EQ(range->start, c.start) << c.text;
            EXPECT_DOUBLE_EQ(range->end, c.end) << c.text;
        }
    }
}

TEST(SdpParser, RefusesWhatIsNotADescription)
{
    // Refused are empty text, a first line other than v=, a version that is no number, an m= line
    // without its fields, port 70000 (above 65535) and a port count of 0.
    const char* cases[] = {
        "",
        "RTSP/1.0 200 OK\r\n",
        "s=no version first\r\nv=0\r\n",
        "v=x\r\n",
        "v=0\r\nm=video\r\n",
        "v=0\r\nm=video 70000 RTP/AVP 96\r\n",
        "v=0\r\nm=video 0/0 RTP/AVP 96\r\n",
    };
    for (const char* text : cases) {
        SdpParser sdp;
        EXPECT_FALSE(sdp.parse(text)) << text;
        // The last three texts fail after a good v= line, and even then no half-read section may
        // remain.
        EXPECT_EQ(sdp.mediaCount(), 0u) << text;
    }
}

TEST(SdpParser, ToleratesBareNewlinesStrayLinesAndOtherFormats)
{
    SdpParser sdp;
    // Format 97 is listed before 96, so it becomes the payload type, and the rtpmap and fmtp lines
    // for 96 must not leak into the section although they come first. The b= and c= lines follow
    // m=, so they belong to the media, not the session.
    ASSERT_TRUE(sdp.parse("v=0\ns=x\ngarbage line\nm=video 5000/2 RTP/AVP 97 96\na=rtpmap:96 H264/90000\na=rtpmap:97 JPEG/90000\n"
                          "a=fmtp:96 packetization-mode=1\na=fmtp:97 x=1\nb=AS:64\nc=IN IP4 239.0.0.1/16\n"));
    ASSERT_EQ(sdp.mediaCount(), 1u);
    const SdpMedia& m = *sdp.media(0);
    EXPECT_EQ(m.port, 5000);
    EXPECT_EQ(m.portCount, 2);
    EXPECT_EQ(m.formats.size(), 2u);
    EXPECT_EQ(m.payloadType, 97);
    EXPECT_EQ(m.encodingName, "JPEG");
    EXPECT_EQ(m.fmtpValue("x"), "1");
    EXPECT_EQ(m.fmtpInt("packetization-mode", -1), -1);
    EXPECT_EQ(m.bandwidth.at("AS"), 64);
    ASSERT_TRUE(m.connection);
    EXPECT_EQ(m.connection->address, "239.0.0.1/16");
    // With no direction attribute in the text, the answer is SendRecv.
    EXPECT_EQ(sdp.direction(0), SdpDirection::SendRecv);
}

TEST(SdpParser, BadParameterSetsGiveNothing)
{
    SdpParser sdp;
    // '*' is outside the base64 alphabet and 'G' is no hex digit. One bad set empties the whole
    // result, though the second set alone would decode.
    ASSERT_TRUE(sdp.parse("v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                          "a=fmtp:96 sprop-parameter-sets=Z00A*KpY,aO4xsg==;config=12G4\r\n"));
    EXPECT_TRUE(sdp.media(0)->spropParameterSets().empty());
    EXPECT_TRUE(sdp.media(0)->configBytes().empty());
}

TEST(SdpParser, ParameterSetsMayLeaveOutTheirPadding)
{
    auto setsOf = [](const std::string& value) {
        SdpParser sdp;
        sdp.parse("v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 sprop-parameter-sets=" + value + "\r\n");
        return sdp.media(0)->spropParameterSets();
    };
    const std::vector<std::uint8_t> expected = { 0, 0, 0, 1, 'f', 'o', 'o', 'b', 0, 0, 0, 1, 'f', 'o' };
    struct Case {
        const char* value;
        bool reads;
    };
    // The two values decode to "foob" and "fo". Padding may be complete or absent, but "Zm9vYg="
    // has one '=' where two belong. "Zm9vY" leaves one character over after a group of four, which
    // is 6 bits and too few for a byte.
    const Case cases[] = {
        { "Zm9vYg==,Zm8=", true },
        { "Zm9vYg,Zm8", true },
        { "Zm9vYg=,Zm8", false },
        { "Zm9vY,Zm8", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(setsOf(c.value), c.reads ? expected : std::vector<std::uint8_t> {}) << c.value;
}

}
