// The app's ledger of sends that change the server: one send per key whichever screen asks, the
// answer told to every observer after the key is free, and a stray answer ending nothing.
#include "core/SendLedger.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace vorlo::test {
namespace {

TEST(SendLedgerTest, AKeyUnderWayIsRefusedUntilItsAnswerAndOthersGoOnTheirOwn)
{
    SendLedger ledger;
    const auto cancel = SendLedger::key("orderCancel", Json(91001));
    EXPECT_EQ(cancel, "orderCancel:91001");
    EXPECT_EQ(SendLedger::key("fetchScore"), "fetchScore");
    auto first = ledger.start(cancel);
    ASSERT_TRUE(first);
    EXPECT_TRUE(ledger.isBusy(cancel));
    EXPECT_FALSE(ledger.start(cancel)) << "a second send of the same order, from any screen";
    EXPECT_TRUE(ledger.start(SendLedger::key("orderCancel", Json(91002)))) << "another order is its own";
    EXPECT_TRUE(ledger.finish(*first));
    EXPECT_FALSE(ledger.isBusy(cancel));
    EXPECT_FALSE(ledger.finish(*first)) << "the same answer twice ends it once";
    EXPECT_TRUE(ledger.start(cancel));
}

TEST(SendLedgerTest, ObserversHearTheAnswerOnceTheKeyIsFreeAndAStrayOneIsNotTold)
{
    SendLedger ledger;
    std::vector<std::pair<std::string, Json>> heard;
    bool freeWhenTold = false;
    auto token = ledger.observe([&](const std::string& key, const Json& answer) {
        heard.emplace_back(key, answer);
        freeWhenTold = !ledger.isBusy(key);
    });
    auto stale = ledger.start("rushBuy:1#11");
    ASSERT_TRUE(stale);
    ASSERT_TRUE(ledger.finish(*stale, Json { { "result", 1 } }));
    auto current = ledger.start("rushBuy:1#11");
    ASSERT_TRUE(current);
    EXPECT_FALSE(ledger.finish(*stale, Json { { "result", 0 } })) << "an earlier send's answer is stray";
    EXPECT_TRUE(ledger.isBusy("rushBuy:1#11"));
    ASSERT_TRUE(ledger.finish(*current, Json { { "result", 0 }, { "resultInfo", 70001 } }));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, "rushBuy:1#11");
    EXPECT_EQ(heard[1].second["resultInfo"], 70001);
    EXPECT_TRUE(freeWhenTold);
    token.reset();
    auto after = ledger.start("x");
    ledger.finish(*after);
    EXPECT_EQ(heard.size(), 2u) << "a removed observer hears nothing";
}

// Answers come through the main loop: once its pending tasks are dropped, the shared ledger holds
// nothing that could never end.
TEST(SendLedgerTest, TheSharedLedgerStartsAfreshWhenTheMainLoopDropsItsTasks)
{
    SendLedger::reset();
    ASSERT_TRUE(SendLedger::shared().start("fetchScore"));
    EXPECT_TRUE(SendLedger::shared().isBusy("fetchScore"));
    RunLoop::main().reset();
    EXPECT_FALSE(SendLedger::shared().isBusy("fetchScore"));
    EXPECT_TRUE(SendLedger::shared().start("fetchScore"));
    SendLedger::reset();
}

}
}
