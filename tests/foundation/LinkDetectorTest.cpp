#include "platform/foundation/LinkDetector.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <random>

using namespace vorlo;

namespace {

// The detector as a backtracking regular expression: what the scan must find, on texts short
// enough for the expression's cost not to matter.
std::vector<LinkMatch> byExpression(std::string_view text)
{
    static const Regex pattern = *Regex::make(
        R"((?i)\b(?:(?:https?|ftp)://[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)"
        R"(|www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+(?:[/?#][A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]*)?)"
        R"(|[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.(?:com|cn|net|org|edu|gov|info|io|me|cc|tv)\b(?:[/?#][A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]*)?))");
    auto trailing = [](char c) { return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '\''; };
    std::vector<LinkMatch> links;
    for (const RegexMatch& match : pattern.allMatches(text)) {
        std::string address = utf16Substring(text, match.range);
        std::size_t length = match.range.length;
        while (!address.empty() && trailing(address.back())) {
            address.pop_back();
            --length;
        }
        if (address.empty())
            continue;
        std::string lower = lowerAscii(address);
        bool scheme = hasPrefix(lower, "http://") || hasPrefix(lower, "https://") || hasPrefix(lower, "ftp://");
        links.push_back({ { match.range.location, length }, scheme ? address : "http://" + address });
    }
    return links;
}

}

TEST(LinkDetector, FindsAddressesWithAndWithoutScheme)
{
    const std::pair<std::string, std::vector<LinkMatch>> cases[] = {
        { "见 www.example.com", { { { 2, 15 }, "http://www.example.com" } } },
        { "看 www.example.com 好", { { { 2, 15 }, "http://www.example.com" } } },
        { "https://a.cn/x?y=1#z。", { { { 0, 20 }, "https://a.cn/x?y=1#z" } } },
        { "去 example.com/path, 然后", { { { 2, 16 }, "http://example.com/path" } } },
        { "FTP://Host/file.", { { { 0, 15 }, "FTP://Host/file" } } },
        { "a.com.b x-y.org", { { { 0, 5 }, "http://a.com" }, { { 8, 7 }, "http://x-y.org" } } },
        { "😀 a.io", { { { 3, 4 }, "http://a.io" } } },
        { "a.community", {} },
        { "中a.com", {} },
        { "www.a", {} },
        { "a.a.a.a.", {} },
        { "", {} },
    };
    for (const auto& [text, links] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LinkDetector::matches(text), links);
        EXPECT_EQ(byExpression(text), links);
    }
}

TEST(LinkDetector, FindsWhatTheExpressionFindsOnMixedTexts)
{
    // Pieces that meet the expression's edges: schemes, "www.", domains in both cases, label and
    // address characters, word and non-word neighbours, combining marks, format characters, pairs.
    const std::vector<std::string> pieces { "a", "b", "w", "www", ".", "-", "/", "?", "#", ":", " ", "com", "cn", "info",
        "io", "http", "https", "://", "ftp", "中", "\u0301", "\u200b", "é", "WWW", "COM", "1", "_", "(", ")", ",", "😀",
        "x.cn", "\n", "%", "'" };
    std::mt19937 random(20261216);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        int count = int(random() % 16);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        ASSERT_EQ(LinkDetector::matches(text), byExpression(text)) << text;
    }
}

TEST(LinkDetector, LongHostileTextsGiveTheirLinks)
{
    std::string dots;
    while (dots.size() < 100000)
        dots += "a.a.a.";
    EXPECT_TRUE(LinkDetector::matches(dots).empty());
    std::string links;
    for (int i = 0; i < 5000; ++i)
        links += "x" + std::to_string(i) + ".cn ";
    auto found = LinkDetector::matches(links);
    ASSERT_EQ(found.size(), 5000u);
    EXPECT_EQ(found.back().url, "http://x4999.cn");
    EXPECT_EQ(found.back().range.location, links.size() - 9);
}
