#include "platform/foundation/LogMask.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(LogMask, UrlsLoseQueryFragmentAndCredentials)
{
    struct Case {
        const char* url;
        const char* logged;
    };
    for (Case c : {
             Case { "https://user:pw@host:8080/a/b?token=1#x", "https://host:8080/a/b" },
             { "http://school.example/notice.do?list&account=138", "http://school.example/notice.do" },
             { "http://a:b@c@host/x", "http://host/x" },
             { "http://host?k=v", "http://host" },
             { "http://u:p@host", "http://host" },
             { "http://host/p@th?x", "http://host/p@th" },
             { "app/garden/getNoticeList?pageIndex=1", "app/garden/getNoticeList" },
             // Camera passwords hold '@', ':', '/', '?' and escapes; no part of them is logged.
             { "rtsp://admin:ab/cd@10.0.0.5:554/live", "rtsp://10.0.0.5:554/live" },
             { "rtsp://admin:a@b@10.0.0.5/live", "rtsp://10.0.0.5/live" },
             { "rtsp://admin:a:b:c@10.0.0.5/live", "rtsp://10.0.0.5/live" },
             { "rtsp://admin:ab%2Fcd@10.0.0.5/live", "rtsp://10.0.0.5/live" },
             { "rtsp://admin:x/y:z@10.0.0.5/live/1", "rtsp://10.0.0.5/live/1" },
             { "rtsp://admin:a?b@10.0.0.5/live", "rtsp://10.0.0.5/live" },
             { "rtsp://admin@10.0.0.5/live", "rtsp://10.0.0.5/live" },
             { "rtsp://10.0.0.5:554/p@q", "rtsp://10.0.0.5:554/p@q" },
             { "app/x?back=http://u:p@host/", "app/x" },
             { "", "" },
         })
        EXPECT_EQ(LogMask::url(c.url), c.logged) << c.url;
}

TEST(LogMask, SecretsShowAtMostTwoCharacters)
{
    EXPECT_EQ(LogMask::secret("pqrvbnmtyuiwexcz"), "pq****");
    EXPECT_EQ(LogMask::secret("abcdefgh"), "ab****");
    EXPECT_EQ(LogMask::secret("abcdefg"), "****");
    EXPECT_EQ(LogMask::secret("x"), "****");
    EXPECT_EQ(LogMask::secret(""), "");
    EXPECT_EQ(LogMask::secret("密码是很长的一段文字"), "密码****");
}
