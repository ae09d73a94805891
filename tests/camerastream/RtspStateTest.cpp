#include "camerastream/CRtspState.h"
#include "camerastream/ClientStateMachine.h"
#include "camerastream/RtspTypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlo;

namespace {

// Brings a state table to `state` through the usual requests.
void moveTo(CRtspState& table, RtspState state)
{
    table.reset();
    static const std::vector<std::vector<int>> paths = { {}, { RTSP_DESCRIBE }, { RTSP_DESCRIBE, RTSP_SETUP },
        { RTSP_DESCRIBE, RTSP_SETUP, RTSP_PLAY }, { RTSP_TEARDOWN } };
    for (int method : paths[state])
        table.update(method);
    ASSERT_EQ(table.state(), state);
}

struct Owner : ClientStateMachineOwner {
    std::vector<std::pair<std::uint32_t, int>> sent;
    std::vector<std::pair<std::uint32_t, int>> answered;
    void SendRequest(std::uint32_t cseq, int method) override { sent.emplace_back(cseq, method); }
    void on_response(std::uint32_t cseq, int, int method, const std::string&) override { answered.emplace_back(cseq, method); }
};

struct Machine {
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    ClientStateMachine machine;
    Machine() { machine.setOwner(owner); }
};

}

TEST(RtspState, AllowedTable)
{
    // Rows: S_INIT .. S_FINISH; columns: OPTIONS, DESCRIBE, SETUP (first, mark 0), PLAY, PAUSE,
    // TEARDOWN, SET_PARAMETER, GET_PARAMETER, ANNOUNCE.
    const bool table[5][9] = {
        { true, true, true, false, false, true, true, true, true },
        { true, true, true, false, false, true, true, true, true },
        { true, false, true, true, false, true, true, true, true },
        { true, false, true, true, true, true, true, true, true },
        { false, false, false, false, false, false, false, false, false },
    };
    for (int state = S_INIT; state <= S_FINISH; ++state) {
        for (int method = 0; method < 9; ++method) {
            SCOPED_TRACE(testing::Message() << "state " << state << " method " << method);
            CRtspState s;
            moveTo(s, static_cast<RtspState>(state));
            EXPECT_EQ(s.isAllowed(method), table[state][method]);
        }
        CRtspState s;
        moveTo(s, static_cast<RtspState>(state));
        EXPECT_FALSE(s.isAllowed(9));
        EXPECT_FALSE(s.isAllowed(-1));
    }
}

TEST(RtspState, SetupMarkAndUpdates)
{
    CRtspState s;
    EXPECT_TRUE(s.isAllowed(RTSP_SETUP));
    EXPECT_EQ(s.setupMark(), 1);
    EXPECT_FALSE(s.isAllowed(RTSP_SETUP));
    s.update(RTSP_SETUP);
    EXPECT_EQ(s.state(), S_READY);
    EXPECT_EQ(s.setupMark(), 2);
    s.update(RTSP_PAUSE);
    EXPECT_EQ(s.state(), S_READY);
    s.update(RTSP_PLAY);
    EXPECT_EQ(s.state(), S_PLAYING);
    s.update(RTSP_DESCRIBE);
    EXPECT_EQ(s.state(), S_PLAYING);
    s.update(RTSP_PAUSE);
    EXPECT_EQ(s.state(), S_READY);
    EXPECT_TRUE(s.checkAndUpdate(RTSP_TEARDOWN));
    EXPECT_EQ(s.state(), S_FINISH);
    EXPECT_FALSE(s.checkAndUpdate(RTSP_OPTIONS));
    s.reset();
    EXPECT_EQ(s.state(), S_INIT);
    EXPECT_EQ(s.setupMark(), 0);
}

TEST(ClientStateMachine, SecondSetupWaitsForTheFirstReply)
{
    Machine m;
    ASSERT_EQ(m.machine.send(1, RTSP_DESCRIBE), 0);
    ASSERT_EQ(m.machine.onReply(1, 200, ""), 0);
    ASSERT_EQ(m.machine.send(2, RTSP_SETUP), 0);
    ASSERT_EQ(m.machine.send(3, RTSP_SETUP), 0);
    EXPECT_EQ(m.owner->sent, (std::vector<std::pair<std::uint32_t, int>> { { 1, RTSP_DESCRIBE }, { 2, RTSP_SETUP } }));
    EXPECT_EQ(m.machine.queuedCount(), 1u);
    ASSERT_EQ(m.machine.onReply(2, 200, ""), 0);
    EXPECT_EQ(m.owner->sent.back(), (std::pair<std::uint32_t, int> { 3, RTSP_SETUP }));
    EXPECT_EQ(m.machine.confirmedState(), S_READY);
}

TEST(ClientStateMachine, FailedFirstSetupKeepsTheSecondQueued)
{
    Machine m;
    m.machine.send(1, RTSP_DESCRIBE);
    m.machine.onReply(1, 200, "");
    m.machine.send(2, RTSP_SETUP);
    m.machine.send(3, RTSP_SETUP);
    ASSERT_EQ(m.machine.onReply(2, 454, ""), 0);
    EXPECT_EQ(m.owner->sent.size(), 2u);
    EXPECT_EQ(m.machine.queuedCount(), 1u);
    EXPECT_EQ(m.machine.confirmedState(), S_DESCRIBED);
    EXPECT_EQ(m.owner->answered.back(), (std::pair<std::uint32_t, int> { 2, RTSP_SETUP }));
}

TEST(ClientStateMachine, PauseNeedsPlaying)
{
    Machine m;
    m.machine.send(1, RTSP_SETUP);
    m.machine.onReply(1, 200, "");
    EXPECT_EQ(m.machine.send(2, RTSP_PAUSE), -1);
    EXPECT_EQ(m.machine.queuedCount(), 0u);
    ASSERT_EQ(m.machine.send(3, RTSP_PLAY), 0);
    ASSERT_EQ(m.machine.send(4, RTSP_PAUSE), 0);
    EXPECT_EQ(m.owner->sent.back().first, 3u);
    m.machine.onReply(3, 200, "");
    EXPECT_EQ(m.owner->sent.back(), (std::pair<std::uint32_t, int> { 4, RTSP_PAUSE }));
    m.machine.onReply(4, 200, "");
    EXPECT_EQ(m.machine.confirmedState(), S_READY);
    ASSERT_EQ(m.machine.send(5, RTSP_PLAY), 0);
    EXPECT_EQ(m.owner->sent.back(), (std::pair<std::uint32_t, int> { 5, RTSP_PLAY }));
}

TEST(ClientStateMachine, RepliesMatchByCseq)
{
    Machine m;
    m.machine.send(3, RTSP_OPTIONS);
    m.machine.send(4, RTSP_DESCRIBE);
    m.machine.send(5, RTSP_OPTIONS);
    // OPTIONS and DESCRIBE are allowed in S_INIT, but one request goes out per flush.
    m.machine.flush();
    m.machine.flush();
    ASSERT_EQ(m.owner->sent.size(), 3u);
    EXPECT_EQ(m.machine.onReply(2, 200, ""), -1);
    // A CSeq above every sent one consumes them all and still matches nothing.
    EXPECT_EQ(m.machine.onReply(9, 200, ""), -1);
    EXPECT_EQ(m.machine.sentCount(), 0u);
    EXPECT_TRUE(m.owner->answered.empty());

    Machine n;
    n.machine.send(3, RTSP_OPTIONS);
    n.machine.send(4, RTSP_DESCRIBE);
    n.machine.send(5, RTSP_OPTIONS);
    n.machine.flush();
    n.machine.flush();
    ASSERT_EQ(n.machine.onReply(5, 200, ""), 0);
    EXPECT_EQ(n.owner->answered, (std::vector<std::pair<std::uint32_t, int>> { { 5, RTSP_OPTIONS } }));
    EXPECT_EQ(n.machine.confirmedState(), S_DESCRIBED);
    EXPECT_EQ(n.machine.sentCount(), 0u);
    EXPECT_EQ(n.machine.onReply(5, 200, ""), -1);
}

TEST(ClientStateMachine, TeardownClosesUntilReset)
{
    Machine m;
    m.machine.send(1, RTSP_OPTIONS);
    ASSERT_EQ(m.machine.send(2, RTSP_TEARDOWN), 0);
    for (int method = 0; method < 9; ++method)
        EXPECT_EQ(m.machine.send(10 + static_cast<std::uint32_t>(method), method), -1);
    m.machine.onReply(1, 200, "");
    m.machine.onReply(2, 200, "");
    EXPECT_EQ(m.machine.confirmedState(), S_FINISH);
    EXPECT_EQ(m.machine.reset(), S_FINISH);
    EXPECT_EQ(m.machine.send(20, RTSP_OPTIONS), 0);

    Machine early;
    early.machine.send(1, RTSP_TEARDOWN);
    EXPECT_EQ(early.machine.reset(), S_FINISH);
}
