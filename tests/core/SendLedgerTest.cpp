// The app's ledger of sends that change the server: one send per key whichever screen asks, the
// answer told to every observer after the key is free, and a stray answer ending nothing.
#include "core/network/SendLedger.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/SendBusyWatch.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace vorlo::test {
namespace {

TEST(SendLedgerTest, AKeyUnderWayIsRefusedUntilItsAnswerAndOthersGoOnTheirOwn)
{
    SendLedger ledger;
    // A key is the send's name, joined by a colon to the record's id where there is one, so two
    // screens that build it for the same order meet on the same text.
    const auto cancel = SendLedger::key("orderCancel", Json(91001));
    EXPECT_EQ(cancel, "orderCancel:91001");
    EXPECT_EQ(SendLedger::key("fetchScore"), "fetchScore");
    // start gives an optional ticket, empty when the key is already out. The ticket names this one
    // start and not just the key, which is how finish can tell a repeated or outdated answer from
    // the current one.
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
        // Asks the ledger from inside the callback, so it records whether the key was freed before
        // the telling. An observer may therefore start the same key again. Each telling overwrites
        // the flag, so the check below speaks for the last one.
        freeWhenTold = !ledger.isBusy(key);
    });
    // The key is started and finished once, then started again, which leaves an old ticket and a
    // current one for the same text.
    auto stale = ledger.start("rushBuy:1#11");
    ASSERT_TRUE(stale);
    ASSERT_TRUE(ledger.finish(*stale, Json { { "result", 1 } }));
    auto current = ledger.start("rushBuy:1#11");
    ASSERT_TRUE(current);
    EXPECT_FALSE(ledger.finish(*stale, Json { { "result", 0 } })) << "an earlier send's answer is stray";
    EXPECT_TRUE(ledger.isBusy("rushBuy:1#11"));
    ASSERT_TRUE(ledger.finish(*current, Json { { "result", 0 }, { "resultInfo", 70001 } }));
    // One telling for the first finish and one for the current ticket; the refused finish in
    // between added none.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, "rushBuy:1#11");
    EXPECT_EQ(heard[1].second["resultInfo"], 70001);
    EXPECT_TRUE(freeWhenTold);
    token.reset();
    auto after = ledger.start("x");
    ledger.finish(*after);
    EXPECT_EQ(heard.size(), 2u) << "a removed observer hears nothing";
}

// A watched control follows its key whichever sender starts or ends it, and a watch that has gone
// (its screen with it) draws nothing.
TEST(SendLedgerTest, AWatchedControlIsOffWhileItsKeyIsOutAndAGoneWatchDrawsNothing)
{
    // The shared ledger outlives a single test, so claims left by an earlier one are cleared
    // first.
    SendLedger::reset();
    auto& ledger = SendLedger::shared();
    const std::string key = SendLedger::key("noticeComment", Json(7));
    auto send = std::make_shared<Button>();
    auto out = ledger.start(key);
    ASSERT_TRUE(out);
    {
        SendBusyWatch watch;
        // The watch gets a control and a question but no ledger, which is why this test works on
        // the shared one. The question is asked at once and again whenever a send starts or ends.
        watch.watch(send, [&ledger, key] { return ledger.isBusy(key); });
        EXPECT_FALSE(send->isEnabled()) << "drawn busy when watched while it is out";
        ledger.finish(*out);
        EXPECT_TRUE(send->isEnabled());
        // The variable takes the new ticket; finishing with the old one would be refused and leave
        // the button off.
        out = ledger.start(key);
        EXPECT_FALSE(send->isEnabled()) << "a start from another screen is drawn at once";
        // Starts and ends another key in one expression. Both make the watch ask again, and the
        // answer for its own key must stay busy.
        ledger.finish(*ledger.start("infoComment:7"));
        EXPECT_FALSE(send->isEnabled()) << "another key's end leaves it busy";
        ledger.finish(*out);
        EXPECT_TRUE(send->isEnabled());
    }
    out = ledger.start(key);
    EXPECT_TRUE(send->isEnabled()) << "a watch that has gone draws nothing";
    SendLedger::reset();
}

// Answers come through the main loop: once its pending tasks are dropped, the shared ledger holds
// nothing that could never end.
TEST(SendLedgerTest, TheSharedLedgerStartsAfreshWhenTheMainLoopDropsItsTasks)
{
    SendLedger::reset();
    // The ticket is thrown away here, yet the key is still busy on the next line: letting a ticket
    // go does not end its send.
    ASSERT_TRUE(SendLedger::shared().start("fetchScore"));
    EXPECT_TRUE(SendLedger::shared().isBusy("fetchScore"));
    // Without this link between loop and ledger, a key whose answer was among the dropped tasks
    // would stay refused, as nothing would be left to finish it.
    RunLoop::main().reset();
    EXPECT_FALSE(SendLedger::shared().isBusy("fetchScore"));
    EXPECT_TRUE(SendLedger::shared().start("fetchScore"));
    SendLedger::reset();
}

// A send is the person's who made it: another person signed in later sends the same key on their
// own, and the first person's late answer frees their key and tells nobody; the app's own send is
// answered whoever is signed in.
struct SignedIn {
    // Signs a person in for the length of a scope and leaves nobody signed in for the next test.
    // The static signIn changes the person halfway through a test without a second guard, whose
    // destructor would sign everybody out early.
    explicit SignedIn(int userId, int userType = 1) { signIn(userId, userType); }
    ~SignedIn() { UserInfo::clearUserInfo(); }
    static void signIn(int userId, int userType)
    {
        // Clearing first keeps anything of the previous person from being carried into the new
        // session.
        UserInfo::clearUserInfo();
        UserInfo::sharedUserInfo()->userId = userId;
        UserInfo::sharedUserInfo()->userType = userType;
    }
};

TEST(SendLedgerTest, ASendIsThePersonsWhoMadeItAndTheirLateAnswerTellsTheNextPersonNothing)
{
    SignedIn session(1001);
    SendLedger ledger;
    std::vector<std::string> heard;
    auto token = ledger.observe([&](const std::string& key, const Json&) { heard.push_back(key); });
    auto first = ledger.start("fetchScore");
    ASSERT_TRUE(first);

    // A claim is looked up by key and signed-in person together, so the same text is free again
    // for user 2002.
    SignedIn::signIn(2002, 1);
    EXPECT_FALSE(ledger.isBusy("fetchScore")) << "the next person's claim is not the first person's";
    auto second = ledger.start("fetchScore");
    ASSERT_TRUE(second);
    EXPECT_FALSE(ledger.start("fetchScore")) << "the next person's own claim is out";
    EXPECT_FALSE(ledger.finish(*first, Json { { "result", 0 } })) << "the first person's answer counts for nobody here";
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(ledger.isBusy("fetchScore"));
    EXPECT_TRUE(ledger.finish(*second, Json { { "result", 0 } }));
    EXPECT_EQ(heard, std::vector<std::string> { "fetchScore" });

    // The first claim was made by 1001 with type 1, the default; both id and type have to match
    // for a claim to be the same person's.
    SignedIn::signIn(1001, 2);
    EXPECT_TRUE(ledger.start("fetchScore")) << "the same id under another kind of user is another person";
    // startForTheApp ties the claim to no person, so the change of user below hides it from nobody
    // and an ordinary start of the same key is refused.
    auto app = ledger.startForTheApp("backgroundTaskAdd:1001-1-7");
    ASSERT_TRUE(app);
    EXPECT_TRUE(ledger.isBusy("backgroundTaskAdd:1001-1-7"));
    SignedIn::signIn(2002, 1);
    EXPECT_TRUE(ledger.isBusy("backgroundTaskAdd:1001-1-7")) << "the app's own send is out for everyone";
    EXPECT_FALSE(ledger.start("backgroundTaskAdd:1001-1-7"));
    EXPECT_TRUE(ledger.finish(*app, Json { { "result", 0 } })) << "and answered whoever is signed in";
}

TEST(SendLedgerTest, ASendWhosePersonSignedOutAndBackIsStillOutAndTheirAnswerCounts)
{
    SignedIn session(1001);
    SendLedger ledger;
    auto claim = ledger.start("fetchScore");
    ASSERT_TRUE(claim);
    // Signing out hides the claim but does not remove it. When the same id and type return, the
    // old ticket is valid again.
    UserInfo::clearUserInfo();
    EXPECT_FALSE(ledger.isBusy("fetchScore")) << "nobody signed in";
    SignedIn::signIn(1001, 1);
    EXPECT_TRUE(ledger.isBusy("fetchScore"));
    EXPECT_FALSE(ledger.start("fetchScore")) << "the person's claim is still out";
    EXPECT_TRUE(ledger.finish(*claim));
}

// A delegate-style send's late answer after a sign-out frees the key and neither records nor
// reaches a screen.
TEST(SendLedgerTest, ADelegatesAnswerAfterASignOutRecordsNothing)
{
    SignedIn session(1001);
    SendLedger::reset();
    // Counts both outcomes in one number, so zero rules out a success and a failure alike.
    struct Screen : BaseServiceDelegate {
        void dataComplete(const Json&, int) override { ++answers; }
        void dataFailed(const Json&, int) override { ++answers; }
        int answers { 0 };
    };
    auto screen = std::make_shared<Screen>();
    int recorded = 0;
    auto ticket = SendLedger::shared().start("payPassword");
    ASSERT_TRUE(ticket);
    // Wraps the ticket, the screen and a recording step into one delegate. An answer first has to
    // end the ticket; when the ledger refuses it, as it does here after the change of person, the
    // recorder and the screen are both left out.
    auto request = LedgerSendDelegate::make(*ticket, screen, [&](const Json*) { ++recorded; });
    SignedIn::signIn(2002, 1);
    request->dataComplete({ { "result", 0 } }, 3);
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(screen->answers, 0);
    // The first person has to be back for this check: under user 2002 the key would look free
    // whether or not the answer had released it.
    SignedIn::signIn(1001, 1);
    EXPECT_FALSE(SendLedger::shared().isBusy("payPassword")) << "the answer freed the first person's key";
    SendLedger::reset();
}

// A screen's held send: refused while its key is out from anywhere, ended by the screen while it
// runs its own steps (also when the screen goes), and, once handed to the request that makes the
// change, ended only by that request's answer.
struct Heard : BaseServiceDelegate {
    // Keeps the tags apart by outcome, so a test can see which way an answer went and which
    // request it belonged to.
    void dataComplete(const Json&, int tag) override { completed.push_back(tag); }
    void dataFailed(const Json&, int tag) override { failed.push_back(tag); }
    std::vector<int> completed;
    std::vector<int> failed;
};

class HeldSendTest : public ::testing::Test {
protected:
    // HeldSend works on the shared ledger, so it is cleared on both sides of a test; claims that a
    // test leaves out on purpose do not reach the next.
    void SetUp() override { SendLedger::reset(); }
    void TearDown() override { SendLedger::reset(); }
    static bool busy(const std::string& key) { return SendLedger::shared().isBusy(key); }
    const std::string key = SendLedger::key("albumAdd", Json(3));
};

TEST_F(HeldSendTest, AKeyOutIsRefusedAndAFinishBeforeTheHandOverFreesIt)
{
    HeldSend first;
    HeldSend other;
    EXPECT_FALSE(first.finish()) << "nothing held: a stray answer ends nothing";
    ASSERT_TRUE(first.start(key));
    EXPECT_FALSE(first.start(key)) << "a second tap";
    EXPECT_FALSE(other.start(key)) << "another screen of the same record";
    EXPECT_TRUE(other.start(SendLedger::key("albumAdd", Json(4))));
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(first.finish()) << "a failed step of its own";
    EXPECT_FALSE(busy(key));
    EXPECT_FALSE(first.isHeld());
    // The same object can be used again once its send is finished.
    EXPECT_TRUE(first.start(key));
}

TEST_F(HeldSendTest, AScreenThatGoesEndsItsSendOnlyBeforeItHandsItOver)
{
    {
        // The inner scope plays the screen's lifetime: leaving it destroys the HeldSend, whose
        // claim has not been handed over and is therefore freed.
        HeldSend uploading;
        ASSERT_TRUE(uploading.start(key));
    }
    EXPECT_FALSE(busy(key)) << "gone while its uploads ran: nobody else would end it";

    auto heard = std::make_shared<Heard>();
    std::shared_ptr<LedgerSendDelegate> request;
    bool recorded = false;
    {
        HeldSend saving;
        ASSERT_TRUE(saving.start(key));
        // Hands the claim to the request. From here the destructor of the HeldSend leaves the key
        // alone, and the callback runs when a success finds its screen gone.
        request = saving.delegateTellingWhenGone(heard, [&] { recorded = true; });
        ASSERT_TRUE(request);
    }
    EXPECT_TRUE(busy(key)) << "the request that makes the change holds it";
    // Releases the last strong reference to the screen; the request holds it weakly, so the answer
    // below finds nobody to go to.
    heard.reset();
    request->dataComplete({ { "result", 0 } }, 7);
    EXPECT_FALSE(busy(key));
    EXPECT_TRUE(recorded) << "a success whose screen has gone is told";
}

TEST_F(HeldSendTest, TheAnswerGoesOnToAScreenStillThereAndAStrayOneIsDropped)
{
    auto heard = std::make_shared<Heard>();
    HeldSend saving;
    EXPECT_EQ(saving.delegateFor(heard), nullptr) << "no send held";
    ASSERT_TRUE(saving.start(key));
    bool recorded = false;
    auto request = saving.delegateTellingWhenGone(heard, [&] { recorded = true; });
    // With the screen still there the failure is passed on under its own tag, and the callback
    // stays unused.
    request->dataFailed(nullptr, 9);
    EXPECT_FALSE(busy(key));
    EXPECT_FALSE(recorded);
    EXPECT_EQ(heard->failed, std::vector<int> { 9 });
    // The ledger's key and the screen's hold part here: the answer has freed the key, while the
    // HeldSend waits for finish before it counts as done.
    EXPECT_TRUE(saving.isHeld()) << "until the screen finishes it";
    EXPECT_TRUE(saving.finish());

    ASSERT_TRUE(saving.start(key));
    // The same request object as before, still carrying the first ticket. The second start made a
    // new one, so this success neither frees the key nor reaches the screen, though the screen is
    // alive.
    auto late = request;
    late->dataComplete({ { "result", 0 } }, 9);
    EXPECT_TRUE(busy(key)) << "the earlier request's answer is stray";
    EXPECT_TRUE(heard->completed.empty());
}

}
}
