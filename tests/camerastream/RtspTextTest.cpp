#include "camerastream/RtspText.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(RtspText, UrlsLoseTheirCredentials)
{
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        { "rtsp://admin:secret@10.0.0.5:554/cam", "rtsp://10.0.0.5:554/cam" },
        { "rtsp://admin:@10.0.0.5/cam", "rtsp://10.0.0.5/cam" },
        { "rtsp://admin:pa/ss@10.0.0.5/cam", "rtsp://10.0.0.5/cam" },
        { "rtsp://10.0.0.5/cam", "rtsp://10.0.0.5/cam" },
        { "rtsp://10.0.0.5/path/a@b", "rtsp://10.0.0.5/path/a@b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(urlWithoutCredentials(c.url), c.logged) << c.url;
}

TEST(RtspText, AuthorizationValuesAreMasked)
{
    std::string request = "DESCRIBE rtsp://h/c RTSP/1.0\r\nCSeq: 2\r\nauthorization: Basic YWRtaW46c2VjcmV0\r\nAccept: application/sdp\r\n\r\n";
    std::string masked = maskAuthorization(request);
    EXPECT_EQ(masked.find("YWRtaW46c2VjcmV0"), std::string::npos);
    EXPECT_NE(masked.find("authorization: ******\r\nAccept"), std::string::npos);
    EXPECT_EQ(formatText("%s-%d", "a", 3), "a-3");
}
