// The talk-back client's road against GStreamer's ONVIF RTSP server with an audio back channel:
// the server describes the back channel only to a client that sends the back-channel "Require"
// header, and sets it up and plays it beside the forward audio. (A non-live forward source: the
// server refuses to seek a live one whose media also holds a back channel.)
#include "tests/camerastream/StreamClientProbe.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/rtsp/RtspTestServer.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

constexpr const char* kForwardPcma = "audiotestsrc ! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay0 pt=8";
constexpr const char* kBackChannel = "capsfilter caps=\"application/x-rtp, media=audio, payload=8, clock-rate=8000, encoding-name=PCMA\" "
                                     "name=depay_backchannel ! rtppcmadepay ! fakesink async=false";

}

TEST(TalkBackRealServer, TheBackChannelIsDescribedSetUpAndPlayedOnlyInTalkMode)
{
    struct Case {
        const char* name;
        int mode;
        int mediaCount;
    };
    const Case cases[] = {
        { "viewer", 0, 1 },
        { "talk-back client", 2, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment env;
        test::LogCapture log;
        test::RtspTestServer server(kForwardPcma, 0, { "--backchannel", kBackChannel });
        ASSERT_TRUE(server.isRunning());
        test::StreamClientProbe client(c.mode);
        ASSERT_EQ(client.start(server.url()), 0);
        ASSERT_TRUE(client.waitState(2));
        ASSERT_EQ(StreamClient_GetMediaCount(client.handle()), c.mediaCount);
        std::vector<StreamClientMediaInfo> infos(static_cast<std::size_t>(c.mediaCount));
        for (int i = 0; i < c.mediaCount; ++i)
            ASSERT_EQ(StreamClient_GetMediaInfo(client.handle(), i, &infos[static_cast<std::size_t>(i)]), 0);
        EXPECT_EQ(infos[0].mediaType, 1);
        EXPECT_EQ(infos[0].direction, 1);
        if (c.mode == 2) {
            EXPECT_EQ(infos[1].mediaType, 1);
            EXPECT_EQ(infos[1].direction, 2);
        }
        // The talk-back client's steps: every audio media is set up, then PLAY.
        for (int i = 0; i < c.mediaCount; ++i) {
            if (infos[static_cast<std::size_t>(i)].mediaType == 1) {
                ASSERT_EQ(StreamClient_SetupMedia(client.handle(), i), 0);
            }
        }
        ASSERT_EQ(client.play(0.0f), 0);
        ASSERT_TRUE(client.waitState(4));
        ASSERT_TRUE(client.waitFrames(3, 'A'));
        EXPECT_FALSE(log.contains("deal setup rsp failed"));
        EXPECT_FALSE(log.contains("configMedia failed"));
        EXPECT_EQ(client.states(), (std::vector<int> { 2, 4 }));
        // A talk source is only made for a description that holds the talk media alone.
        std::uint8_t silence[160] {};
        StreamClient_SendTalkData(client.handle(), silence, sizeof silence);
        EXPECT_EQ(log.contains("talk stream source not available"), c.mode == 2);
        EXPECT_EQ(log.contains("Invalid onvif talk media index -1"), c.mode != 2);
    }
}
