/*
 * Checks the heartbeat request, the reading of its answer as a duplicate login, and the
 * connectivity check that warns the user. The fixture directs requests to a fake server through an
 * environment variable; results come back through the delegate as events carrying a tag, so tests
 * wait for an event before looking at it.
 */
#include "core/requests/HeartBeatService.h"

#include "core/network/NetWork.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "tests/core/RequestFixture.h"

#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"

#include <cstdlib>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

class HeartBeatServiceTest : public test::RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        // The variable has to be set before the reload for the new address to be picked up; the
        // last argument overwrites a value already present.
        setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
        Settings::reload();
    }
    void TearDown() override
    {
        // Unset first, then reload, so later tests do not keep the address of this test's server.
        // The forced reachability status is shared as well and is lifted here.
        unsetenv("VORLO_BASE_URL");
        Settings::reload();
        Reachability::sharedMonitor().setTestStatus(std::nullopt);
        RequestFixture::TearDown();
    }
};

TEST_F(HeartBeatServiceTest, SendsEncodedValuesWithItsTag)
{
    m_server.answer("GET", "webCommonOper/getCurrentUniqueLoginInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", 1 } }));
    std::string imei = MD5::md5(DeviceIdTool::UDID16());
    auto heartbeat = std::make_shared<HeartBeatService>(m_delegate);
    // Unescaped, this account would end at the ampersand and add a second account parameter; the
    // server must read it back as one value, space included.
    heartbeat->sendHeartBeat(imei, "xny 01&account=other");
    ASSERT_TRUE(waitForEvents(1));
    auto request = m_server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/webCommonOper/getCurrentUniqueLoginInfo");
    EXPECT_EQ(request.queryValue("imei"), imei);
    EXPECT_EQ(request.queryValue("account"), "xny 01&account=other");
    EXPECT_EQ(m_delegate->events.at(0).tag, 3043);
    EXPECT_FALSE(HeartBeatService::isDuplicateLogin(m_delegate->events.at(0).value));
    EXPECT_EQ(m_log.find(imei), std::string::npos);
}

TEST_F(HeartBeatServiceTest, DuplicateLoginReading)
{
    // A duplicate needs result 0 together with resultInfo 0, as a number or a string. A missing
    // field, a null answer or a bare number must read as no duplicate rather than throw.
    const std::pair<Json, bool> cases[] = { { { { "result", 0 }, { "resultInfo", 0 } }, true },
        { { { "result", 0 }, { "resultInfo", "0" } }, true }, { { { "result", 0 }, { "resultInfo", 1 } }, false },
        { { { "result", 1 } }, false }, { Json(), false }, { Json(0), false } };
    for (const auto& [answer, duplicate] : cases)
        EXPECT_EQ(HeartBeatService::isDuplicateLogin(answer), duplicate) << answer.dump();
}

TEST_F(HeartBeatServiceTest, FailureShowsTheNetworkToast)
{
    // Stopping the server before sending forces a connection failure, which must still reach the
    // delegate, marked incomplete and with the usual tag.
    m_server.stop();
    auto heartbeat = std::make_shared<HeartBeatService>(m_delegate);
    heartbeat->sendHeartBeat("abc", "13800000000");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_FALSE(m_delegate->events.at(0).complete);
    EXPECT_EQ(m_delegate->events.at(0).tag, 3043);
    EXPECT_EQ(m_toasts, std::vector<std::string> { "数据获取失败，请检查网络连接！" });
}

TEST_F(HeartBeatServiceTest, NetWorkAvailability)
{
    const std::pair<ReachabilityStatus, bool> cases[] = { { ReachabilityStatus::NotReachable, false },
        { ReachabilityStatus::ReachableViaWiFi, true }, { ReachabilityStatus::ReachableViaWWAN, true } };
    for (const auto& [status, available] : cases) {
        m_toasts.clear();
        Reachability::sharedMonitor().setTestStatus(status);
        EXPECT_EQ(NetWork::isAvailable(), available);
        // The check itself shows the toast when there is no network, so callers need not add their
        // own.
        EXPECT_EQ(m_toasts.size(), available ? 0u : 1u);
        if (!available) {
            EXPECT_EQ(m_toasts.at(0), "网络异常，请检查您的网络连接");
        }
    }
    m_toasts.clear();
    Reachability::sharedMonitor().setTestStatus(ReachabilityStatus::NotReachable);
    NetWork::isAvailable();
    NetWork::isAvailable();
    EXPECT_EQ(m_toasts.size(), 2u); // once per call
}

}
}
