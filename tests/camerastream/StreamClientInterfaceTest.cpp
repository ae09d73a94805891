// The stream client's C interface without a server: null handles, refused starts, the notice to
// state mapping, and where a URL carries credentials.
#include "camerastream/CRtspClientWrapper.h"
#include "camerastream/RtspText.h"
#include "camerastream/StreamClientNotices.h"
#include "tests/support/LogCapture.h"
#include "tests/camerastream/StreamClientProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(StreamClientInterface, NullHandlesAndRecordsAreRefused)
{
    test::LogCapture log;
    EXPECT_EQ(StreamClient_New(nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("param is null!"));
    EXPECT_EQ(StreamClient_SetupMedia(nullptr, 0), -1);
    EXPECT_EQ(StreamClient_GetMediaCount(nullptr), -1);
    EXPECT_EQ(StreamClient_Stop(nullptr), -1);
    StreamClient_Pause(nullptr);
    EXPECT_TRUE(log.contains("handler is null!"));
    EXPECT_EQ(StreamClient_Cleanup(), 0);
}

TEST(StreamClientInterface, RefusedStartsLeaveNoSession)
{
    test::TestEnvironment env;
    test::LogCapture log;
    test::StreamClientProbe client;
    EXPECT_EQ(client.play(0), -1);
    EXPECT_EQ(client.start("rtsp://127.0.0.1/live", 2), -1);
    EXPECT_EQ(client.start("rtsp://camera.local/live"), -1);
    EXPECT_TRUE(log.contains("getIPFromUrl failed. "));
    EXPECT_EQ(client.start("rtsp://admin:hunter2@camera.local/live"), -1);
    EXPECT_TRUE(log.contains("start client failed! url: rtsp://camera.local/live"));
    EXPECT_FALSE(log.contains("hunter2"));
    EXPECT_EQ(client.play(0), -1);
    EXPECT_EQ(StreamClient_GetMediaCount(client.handle()), -1);
    EXPECT_EQ(StreamClient_Stop(client.handle()), 0);
    EXPECT_EQ(StreamClient_Stop(client.handle()), 0);
    EXPECT_EQ(StreamClient_SetupMedia(client.handle(), 0), -1);
}

TEST(StreamClientInterface, NoticesMapToStates)
{
    struct Case {
        unsigned notice;
        long param;
        int state;
    };
    const std::vector<Case> cases = {
        { MSG_RTSP_ERROR, RTSP_ERR_TIMEOUT, 1 },
        { MSG_RTSP_ERROR, RTSP_ERR_STATUS_503, 99 },
        { MSG_RTSP_ERROR, 0, 1 },
        { MSG_RTSP_DESCRIBED, 0, 2 },
        { MSG_RTSP_AUTH_FAILED, 0, 3 },
        { MSG_RTSP_PLAYING, 0, 4 },
        { MSG_RTSP_FILE_OVER, 0, 5 },
        { MSG_RTSP_PAUSED, 0, 6 },
        { MSG_RTSP_USRMSG, 7, 107 },
        { 1, 0, -1 },
        { 4103, 0, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRtspClientWrapper::stateOf(c.notice, c.param), c.state) << c.notice << " " << c.param;
}

TEST(StreamClientInterface, CredentialsRunToTheLastAtSignBeforeThePath)
{
    struct Case {
        std::string url;
        bool split;
        std::string user;
        std::string password;
        std::string rest; // the URL sent, and the URL logged
    };
    const std::vector<Case> cases = {
        { "rtsp://admin:pw@10.0.0.5:554/live", true, "admin", "pw", "rtsp://10.0.0.5:554/live" },
        { "rtsp://admin:@10.0.0.5/live", true, "admin", "", "rtsp://10.0.0.5/live" },
        { "rtsp://u:pa@ss@127.0.0.1:8554/live", true, "u", "pa@ss", "rtsp://127.0.0.1:8554/live" },
        { "rtsp://u:p/w@127.0.0.1:8554/live", true, "u", "p/w", "rtsp://127.0.0.1:8554/live" },
        { "rtsp://u:p/w@x@127.0.0.1/live/a", true, "u", "p/w@x", "rtsp://127.0.0.1/live/a" },
        { "rtsp://u:a:b@10.0.0.5/live", true, "u", "a:b", "rtsp://10.0.0.5/live" },
        { "rtsp://u%40x:p%2Fw%25@10.0.0.5/live", true, "u@x", "p/w%", "rtsp://10.0.0.5/live" },
        { "rtsp://u:%2541%zz%4@10.0.0.5/live", true, "u", "%41%zz%4", "rtsp://10.0.0.5/live" },
        { "rtsp://admin@10.0.0.5/live", true, "admin", "", "rtsp://10.0.0.5/live" },
        { "rtsp://10.0.0.5/live", false, "", "", "rtsp://10.0.0.5/live" },
        { "rtsp://10.0.0.5:554/p?a@b", false, "", "", "rtsp://10.0.0.5:554/p?a@b" },
        { "rtsp://10.0.0.5/path/a@b", false, "", "", "rtsp://10.0.0.5/path/a@b" },
        { "http://a:b@10.0.0.5/live", false, "", "", "http://10.0.0.5/live" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(urlWithoutCredentials(c.url), c.rest);
        if (c.url.starts_with("rtsp://")) {
            EXPECT_EQ(messageForLog("Location: " + c.url + "\r\n"), "Location: " + c.rest + "\r\n");
        }
        UrlCredentials got;
        ASSERT_EQ(splitUrlCredentials(c.url, got), c.split);
        if (!c.split)
            continue;
        EXPECT_EQ(got.user, c.user);
        EXPECT_EQ(got.password, c.password);
        EXPECT_EQ(got.url, c.rest);
    }
}
