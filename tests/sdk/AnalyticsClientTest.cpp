/*
 * Checks the analytics client's in-memory records, its log file and its version check, with time
 * moved by the test environment. Nothing is recorded until startWithAppKey succeeds; after that
 * each call adds one record and one JSON line. The update check is different: its answer arrives
 * through a callback once the main loop runs.
 */
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vorlo;

namespace {

const std::string kAppKey = "0123456789abcdef01234567";

// Each line is parsed on its own, so a line that is not complete JSON throws and fails the test.
std::vector<Json> readLines(const std::filesystem::path& file)
{
    std::vector<Json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(Json::parse(line));
    return lines;
}

}

// A page begun too early and an event after a refused start are dropped, not queued: the later
// good start leaves the Start record alone in the list.
TEST(AnalyticsClient, RecordsNothingUntilStartedWithAKey)
{
    test::TestEnvironment env;
    AnalyticsClient client;
    client.beginLogPageView("用户登录");
    EXPECT_FALSE(client.startWithAppKey("", 1, ""));
    client.event("tap");
    EXPECT_TRUE(client.records().empty());
    EXPECT_FALSE(client.isStarted());

    EXPECT_TRUE(client.startWithAppKey(kAppKey, 1, ""));
    EXPECT_EQ(client.reportPolicy(), 1);
    EXPECT_EQ(client.channelId(), "");
    ASSERT_EQ(client.records().size(), 1u);
    EXPECT_EQ(client.records()[0].kind, AnalyticsRecord::Kind::Start);
}

TEST(AnalyticsClient, PageEndCarriesTheTimeSinceItsBeginAndWritesOneLineEach)
{
    test::TestEnvironment env;
    AnalyticsClient client;
    client.setLogFile(env.root() / "Library" / "analytics.log");
    client.setAppVersion("2.3.1");
    ASSERT_TRUE(client.startWithAppKey(kAppKey, 1, ""));

    client.beginLogPageView("个人中心");
    env.advanceBy(seconds(4));
    client.beginLogPageView("设置");
    env.advanceBy(seconds(2));
    client.endLogPageView("设置");
    EXPECT_EQ(client.openPages(), std::vector<std::string> { "个人中心" });
    env.advanceBy(seconds(1));
    client.endLogPageView("个人中心");
    client.endLogPageView("从未开始");
    client.event("share", Json { { "platform", "qq" } });

    auto& records = client.records();
    // The start, two begins, three ends and one event make 7. Index 3 ends the inner page after 2
    // seconds; index 4 ends the outer one after 4 + 2 + 1 = 7.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_DOUBLE_EQ(*records[3].duration, 2.0);
    EXPECT_DOUBLE_EQ(*records[4].duration, 7.0);
    EXPECT_FALSE(records[5].duration.has_value()) << "an end without a begin has no duration";
    EXPECT_TRUE(client.openPages().empty());

    auto lines = readLines(client.logFile());
    ASSERT_EQ(lines.size(), records.size());
    EXPECT_EQ(lines[4]["kind"], "page_end");
    EXPECT_EQ(lines[4]["name"], "个人中心");
    EXPECT_EQ(lines[4]["appVersion"], "2.3.1");
    EXPECT_EQ(lines[6]["attributes"]["platform"], "qq");
}

TEST(AnalyticsClient, TheAppKeyIsNeitherLoggedNorWritten)
{
    test::TestEnvironment env;
    test::LogCapture log;
    AnalyticsClient client;
    ASSERT_TRUE(client.startWithAppKey(kAppKey, 1, "web"));
    client.beginLogPageView("设置");
    EXPECT_EQ(client.logFile(), env.root() / "Library" / "Analytics" / "events.log") << "the sandbox by default";
    ASSERT_TRUE(std::filesystem::exists(client.logFile()));

    // An empty log would pass the next check without proving anything.
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(log.contains(kAppKey));
    std::ifstream in(client.logFile());
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str().find(kAppKey), std::string::npos);
}

// Three checks are made before the loop runs, and each still answers with the latest version set
// at the time of its call. Against 1.9, 1.10 is newer and 1.9.0 is equal.
TEST(AnalyticsClient, UpdateCheckAnswersOnTheMainLoop)
{
    test::TestEnvironment env;
    AnalyticsClient client;
    ASSERT_TRUE(client.startWithAppKey(kAppKey, 1, ""));
    client.setAppVersion("1.9");
    std::vector<std::pair<bool, std::string>> answers;
    client.onUpdateChecked = [&](bool newer, const std::string& latest) { answers.emplace_back(newer, latest); };

    client.checkUpdate();
    EXPECT_TRUE(answers.empty()) << "the answer is not given inside the call";
    client.setLatestVersion("1.10");
    client.checkUpdate();
    client.setLatestVersion("1.9.0");
    client.checkUpdate();
    env.runUntilIdle();

    std::vector<std::pair<bool, std::string>> expected { { false, "" }, { true, "1.10" }, { false, "1.9.0" } };
    EXPECT_EQ(answers, expected);
}

// Parts compare as numbers, so 10 beats 9. A missing part counts as 0, and the letter in "3.1b" is
// ignored.
TEST(AnalyticsClient, ComparesVersionsPartByPart)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    for (auto c : { Case { "1.10", "1.9", 1 }, Case { "1.9", "1.10", -1 }, Case { "2.0", "2", 0 }, Case { "2.0.1", "2", 1 },
             Case { "", "0", 0 }, Case { "3.1b", "3.1", 0 } }) {
        EXPECT_EQ(AnalyticsClient::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}
