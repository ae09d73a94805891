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
