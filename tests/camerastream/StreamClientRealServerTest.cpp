// The stream client against GStreamer's RTSP server (started by each test on 127.0.0.1): set-up,
// play, pause and resume, teardown, Basic and Digest authorisation, refusals, and DHAV frames whose
// payloads GStreamer itself decodes.
#include "camerastream/CRtspClientWrapper.h"
#include "tests/support/LogCapture.h"
#include "tests/camerastream/StreamClientProbe.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/rtsp/RtspTestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vorlo;

namespace {

constexpr const char* kH264 = "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=15/1 ! "
                              "x264enc tune=zerolatency key-int-max=15 ! rtph264pay name=pay0 pt=96";
// Not live: the server prerolls all three streams before it answers PLAY and sends them on one
// timeline, so how many frames of each arrive does not depend on how fast the machine encodes.
constexpr const char* kJpegPcmaAac
    = "videotestsrc ! video/x-raw,width=320,height=240,framerate=10/1,format=I420 ! jpegenc ! rtpjpegpay name=pay0 pt=26 "
      "audiotestsrc ! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8 "
      "audiotestsrc ! audio/x-raw,rate=48000,channels=2 ! avenc_aac ! rtpmp4gpay name=pay2 pt=97";

bool isAudio(const test::ReceivedFrame& frame, int codec)
{
    return frame.info.typeByte == 0xF0 && frame.info.audioCodec == codec;
}

std::string withCredentials(const std::string& url, const std::string& credentials)
{
    return "rtsp://" + credentials + "@" + url.substr(7);
}

// Runs a GStreamer pipeline on a file; the exit status.
int runGst(const std::string& pipeline)
{
    std::string command = "/usr/bin/gst-launch-1.0 -q " + pipeline + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

}

TEST(StreamClientRealServer, H264PlaysPausesResumesAndFramesDecode)
{
    test::TestEnvironment env;
    test::RtspTestServer server(kH264);
    ASSERT_TRUE(server.isRunning());
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    EXPECT_EQ(StreamClient_GetMediaCount(client.handle()), 1);
    StreamClientMediaInfo info {};
    ASSERT_EQ(StreamClient_GetMediaInfo(client.handle(), 0, &info), 0);
    EXPECT_EQ(info.mediaType, 0);
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(4));
    ASSERT_TRUE(client.waitFrames(2, 'I'));
    ASSERT_TRUE(client.waitFrames(30));

    StreamClient_Pause(client.handle());
    ASSERT_TRUE(client.waitState(6));
    ASSERT_EQ(client.play(-1.0f), 0);
    ASSERT_TRUE(client.waitState(4, 2));
    std::size_t before = client.frameCount();
    ASSERT_TRUE(client.waitFrames(before + 10));

    auto frames = client.frames();
    const test::ReceivedFrame* key = nullptr;
    std::filesystem::path stream = env.root() / "video.h264";
    {
        std::ofstream out(stream, std::ios::binary);
        for (const auto& frame : frames) {
            EXPECT_EQ(frame.info.error, DHAV_OK);
            if (frame.info.typeByte == 0xFD) {
                EXPECT_EQ(frame.info.videoCodec, 2);
            }
            if (frame.info.typeByte == 0xFD && !key)
                key = &frame;
            if (key) {
                auto payload = frame.payload();
                out.write(reinterpret_cast<const char*>(payload.data()), static_cast<long>(payload.size()));
            }
        }
    }
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->info.width, 320);
    EXPECT_EQ(key->info.height, 240);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i].info.sequence, frames[i - 1].info.sequence);

    // GStreamer's own parser and decoder read what we delivered: one grey byte per pixel per picture.
    std::filesystem::path pictures = env.root() / "pictures.gray";
    ASSERT_EQ(runGst("filesrc location=" + stream.string() + " ! h264parse ! avdec_h264 ! videoconvert ! video/x-raw,format=GRAY8 ! filesink location="
                  + pictures.string()),
        0);
    EXPECT_GE(std::filesystem::file_size(pictures), 20u * 320 * 240);

    EXPECT_EQ(StreamClient_Stop(client.handle()), 0);
    client.markStopped();
    NetFramework::instance().flush();
    EXPECT_EQ(client.callbacksAfterStop(), 0u);
    EXPECT_EQ(StreamClient_Play(client.handle(), nullptr), -1);
    EXPECT_EQ(StreamClient_Stop(client.handle()), 0);
}

TEST(StreamClientRealServer, JpegPcmaAndAacBecomeTheirDhavFrames)
{
    test::TestEnvironment env;
    test::RtspTestServer server(kJpegPcmaAac);
    ASSERT_TRUE(server.isRunning());
    test::StreamClientProbe client;
    ASSERT_EQ(client.start(server.url()), 0);
    ASSERT_TRUE(client.waitState(2));
    ASSERT_EQ(StreamClient_GetMediaCount(client.handle()), 3);
    ASSERT_EQ(client.setupAndPlay(), 0);
    ASSERT_TRUE(client.waitState(4));
    // Each kind that is counted below is awaited on its own: PCMA frames alone could fill a count
    // of all audio before the first AAC frame comes.
    ASSERT_TRUE(client.waitFrames(5, 'J'));
    ASSERT_TRUE(client.waitFramesWhere(3, [](const test::ReceivedFrame& f) { return isAudio(f, 14); }));
    ASSERT_TRUE(client.waitFramesWhere(3, [](const test::ReceivedFrame& f) { return isAudio(f, 26); }));

    int pcma = 0;
    int aac = 0;
    for (const auto& frame : client.frames()) {
        EXPECT_EQ(frame.info.error, DHAV_OK);
        auto payload = frame.payload();
        ASSERT_GE(payload.size(), 2u);
        if (frame.info.typeByte == 0xFB) {
            EXPECT_EQ(frame.info.videoCodec, 5);
            EXPECT_EQ(frame.info.width, 320);
            EXPECT_EQ(payload[0], 0xFF);
            EXPECT_EQ(payload[1], 0xD8);
            EXPECT_EQ(payload[payload.size() - 2], 0xFF);
            EXPECT_EQ(payload.back(), 0xD9);
        } else if (isAudio(frame, 14)) {
            ++pcma;
            EXPECT_EQ(frame.info.sampleRate, 8000);
            EXPECT_EQ(frame.info.audioTrackCount, 2);
            EXPECT_EQ(frame.info.audioTrackIndex, 0);
        } else if (isAudio(frame, 26)) {
            ++aac;
            EXPECT_EQ(frame.info.sampleRate, 48000);
            EXPECT_EQ(frame.info.audioChannels, 2);
            EXPECT_EQ(frame.info.audioTrackIndex, 1);
            EXPECT_EQ(payload[0], 0xFF); // ADTS sync word
            EXPECT_EQ(payload[1] & 0xF0, 0xF0);
        }
    }
    EXPECT_GT(pcma, 0);
    EXPECT_GT(aac, 0);

    // The pictures decode with GStreamer's JPEG decoder.
    for (const auto& frame : client.frames())
        if (frame.info.typeByte == 0xFB) {
            std::filesystem::path picture = env.root() / "picture.jpg";
            auto payload = frame.payload();
            std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()), static_cast<long>(payload.size()));
            EXPECT_EQ(runGst("filesrc location=" + picture.string() + " ! jpegdec ! fakesink"), 0);
            break;
        }
}

TEST(StreamClientRealServer, BasicAndDigestAuthorisation)
{
    for (std::string method : { "basic", "digest" }) {
        SCOPED_TRACE(method);
        test::TestEnvironment env;
        test::RtspTestServer server(kH264, 0, { "--auth", method, "--user", "viewer", "--password", "s3cret" });
        ASSERT_TRUE(server.isRunning());
        test::LogCapture log;
        {
            test::StreamClientProbe client;
            ASSERT_EQ(client.start(withCredentials(server.url(), "viewer:s3cret")), 0);
            ASSERT_TRUE(client.waitState(2));
            ASSERT_EQ(client.setupAndPlay(), 0);
            ASSERT_TRUE(client.waitState(4));
            ASSERT_TRUE(client.waitFrames(3));
        }
        EXPECT_FALSE(log.contains("s3cret"));
        EXPECT_FALSE(log.contains("viewer:"));
        {
            test::StreamClientProbe wrong;
            ASSERT_EQ(wrong.start(withCredentials(server.url(), "viewer:guess")), 0);
            ASSERT_TRUE(wrong.waitState(3));
            auto states = wrong.states();
            EXPECT_EQ(std::count(states.begin(), states.end(), 4), 0);
        }
    }
}

TEST(StreamClientRealServer, UnknownPathIsAnError)
{
    test::TestEnvironment env;
    test::RtspTestServer server(kH264);
    ASSERT_TRUE(server.isRunning());
    test::StreamClientProbe client;
    std::string url = server.url();
    ASSERT_EQ(client.start(url.substr(0, url.size() - 4) + "nothing"), 0);
    ASSERT_TRUE(client.waitState(1));
    auto states = client.states();
    EXPECT_EQ(states, std::vector<int> { 1 });
}

TEST(StreamClientRealServer, ARefusedConnectionStartsAndThenReportsTheError)
{
    test::TestEnvironment env;
    int port;
    {
        // A port that was just free: nothing listens on it.
        test::RtspTestServer server(kH264);
        ASSERT_TRUE(server.isRunning());
        port = server.port();
    }
    test::StreamClientProbe client;
    // The connection is made on the network thread, so the start itself succeeds and the refusal
    // arrives as the error state.
    EXPECT_EQ(client.start("rtsp://127.0.0.1:" + std::to_string(port) + "/test"), 0);
    EXPECT_TRUE(client.waitState(1));
}
