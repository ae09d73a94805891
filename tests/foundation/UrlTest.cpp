#include "platform/foundation/Url.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

struct ParseCase {
    const char* text;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    int port; // -1: none written
    const char* path;
    const char* query;
    const char* fragment;
};

TEST(Url, ParsesEveryComponent)
{
    const ParseCase cases[] = {
        { "http://127.0.0.1:8080/app/garden/getNoticeList", "http", "", "", "127.0.0.1", 8080, "/app/garden/getNoticeList", "", "" },
        { "HTTPS://user:p%40ss@Example.com/a/b?x=1&y=2#top", "https", "user", "p%40ss", "Example.com", -1, "/a/b", "x=1&y=2", "top" },
        { "http://host/notice.do?list&imei=abc", "http", "", "", "host", -1, "/notice.do", "list&imei=abc", "" },
        { "http://[::1]:9000/x", "http", "", "", "[::1]", 9000, "/x", "", "" },
        { "http://host", "http", "", "", "host", -1, "", "", "" },
        { "http://host:/p", "http", "", "", "host", -1, "/p", "", "" },
        { "http://only@host/", "http", "only", "", "host", -1, "/", "", "" },
        { "app/garden/getNoticeList", "", "", "", "", -1, "app/garden/getNoticeList", "", "" },
        { "a/b:c", "", "", "", "", -1, "a/b:c", "", "" },
        { "//cdn.example/p.jpg", "", "", "", "cdn.example", -1, "/p.jpg", "", "" },
        { "?only=query", "", "", "", "", -1, "", "only=query", "" },
        { "mailto:someone@example.com", "mailto", "", "", "", -1, "someone@example.com", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->user(), c.user);
        EXPECT_EQ(url->password(), c.password);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port().value_or(-1), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
    }
}

TEST(Url, RefusesMalformedText)
{
    for (const char* text : { "http://host:99999/", "http://host:12a/", "http://[::1/", "1http://host/",
             "http://ho st/", "http://host/a b", "http://host/\n", "ht^tp://host/", "http://h[x]/" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text).has_value());
    }
}

TEST(Url, WritesBackWhatItRead)
{
    for (const char* text : { "http://u:p@h:1/a?b#c", "http://h/a?", "http://h/a#", "http://[::1]:9/",
             "relative/path?q=1", "https://h" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Url::parse(text)->toString(), text);
    }
}

TEST(Url, ResolvesReferencesAgainstABase)
{
    // The base and the expectations are those of the standard's own examples, plus the server's.
    auto base = Url::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> cases[] = {
        { "g", "http://a/b/c/g" }, { "./g", "http://a/b/c/g" }, { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" }, { "//g", "http://g" }, { "?y", "http://a/b/c/d;p?y" },
        { "g?y", "http://a/b/c/g?y" }, { "#s", "http://a/b/c/d;p?q#s" }, { "", "http://a/b/c/d;p?q" },
        { ".", "http://a/b/c/" }, { "..", "http://a/b/" }, { "../g", "http://a/b/g" },
        { "../..", "http://a/" }, { "../../../g", "http://a/g" }, { "/./g", "http://a/g" },
        { "g/../h", "http://a/b/c/h" }, { "https://other:8443/x/../y", "https://other:8443/y" },
    };
    for (const auto& [reference, expected] : cases) {
        SCOPED_TRACE(reference);
        auto resolved = base->resolve(reference);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->toString(), expected);
    }
}

TEST(Url, ResolvesServerPathsUnderTheBaseFolder)
{
    auto base = Url::parse("http://127.0.0.1:8080/school/");
    EXPECT_EQ(base->resolve("app/garden/getNoticeList")->toString(), "http://127.0.0.1:8080/school/app/garden/getNoticeList");
    EXPECT_EQ(base->resolve("notice.do?list&id=3")->toString(), "http://127.0.0.1:8080/school/notice.do?list&id=3");
    // Without the closing slash the last segment is a file name and is replaced.
    EXPECT_EQ(Url::parse("http://h/school")->resolve("x")->toString(), "http://h/x");
    EXPECT_EQ(Url::parse("http://h")->resolve("x")->toString(), "http://h/x");
    EXPECT_FALSE(Url::parse("relative/")->resolve("x").has_value());
}

TEST(Url, BuildsQueriesThatNoValueCanExtend)
{
    Url::QueryItems items { { "account", "a&b=c" }, { "name", "王 老师" }, { "k+y", "1/2?#" } };
    EXPECT_EQ(Url::queryString(items), "account=a%26b%3Dc&name=%E7%8E%8B%20%E8%80%81%E5%B8%88&k%2By=1%2F2%3F%23");
    EXPECT_EQ(Url::queryString({}), "");

    auto url = Url::parse("http://h/webCommonOper/getCurrentUniqueLoginInfo")->withQueryItems({ { "imei", "x" } });
    EXPECT_EQ(url.toString(), "http://h/webCommonOper/getCurrentUniqueLoginInfo?imei=x");
    auto older = Url::parse("http://h/notice.do?list")->withQueryItems({ { "id", "7" }, { "roleName", "a=b" } });
    EXPECT_EQ(older.toString(), "http://h/notice.do?list&id=7&roleName=a%3Db");
}

TEST(Url, LoggableTextHasNoQueryOrCredentials)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://user:secret@h:8443/a/b?sig=XYZ&token=1#frag", "https://h:8443/a/b" },
        { "http://h/member.do?login&password=p", "http://h/member.do" },
        { "http://h", "http://h" },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Url::parse(text)->loggable(), expected);
    }
}

TEST(Url, EffectivePortFollowsTheScheme)
{
    EXPECT_EQ(Url::parse("http://h/")->effectivePort(), 80);
    EXPECT_EQ(Url::parse("https://h/")->effectivePort(), 443);
    EXPECT_EQ(Url::parse("https://h:444/")->effectivePort(), 444);
    EXPECT_EQ(Url::parse("ftp://h/")->effectivePort(), -1);
}

}
}
