/*
 * Checks how a reachability status is derived from Linux route tables and how a polling monitor
 * turns it into reports. The table tests build text in the kernel's layout and compare the status
 * that comes back. The monitor tests run on a loop and a clock that the test moves by hand, so a
 * poll happens when the test advances time. Most of them share a fixture that supplies the probe's
 * answer and collects the reports; these arrive in a later turn of the loop, so the loop must run
 * before a report can be expected.
 */
#include "platform/foundation/Reachability.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace vorlo;

namespace {

const char* const ipv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string ipv4Route(const std::string& iface, const std::string& destination, const std::string& flags, int metric, const std::string& mask)
{
    return iface + "\t" + destination + "\t0102A8C0\t" + flags + "\t0\t0\t" + std::to_string(metric) + "\t" + mask + "\t0\t0\t0\n";
}

const std::string zeros32(32, '0');

// IPv6 rows are separated by spaces, come without a header and give the prefix length in
// hexadecimal, so "40" is 64 bits. The zeros in the third column are the source network, and the
// interface comes last instead of first.
std::string ipv6Route(const std::string& destination, const std::string& prefix, const std::string& flags, const std::string& iface)
{
    return destination + " " + prefix + " " + zeros32 + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 " + flags + " " + iface + "\n";
}

// A monitor whose probe answers what the test sets.
struct Fixture {
    // Declared first, so the environment exists before the monitor is made and outlives it:
    // members are destroyed in reverse order.
    test::TestEnvironment env;
    ReachabilityStatus probed { ReachabilityStatus::NotReachable };
    std::shared_ptr<Reachability> monitor { Reachability::create() };
    std::vector<ReachabilityStatus> reported;
    // Declared last and so released first, which ends the observation before the vector it writes
    // to is destroyed.
    ObserverToken token;

    // Both callbacks hold this, so a Fixture must stay where it was built. The observer is in
    // place before a test starts the monitor, so the first report is not missed.
    Fixture()
    {
        monitor->setProbe([this] { return probed; });
        token = monitor->addStatusObserver([this](ReachabilityStatus s) {
            EXPECT_TRUE(env.loop().isOnLoopThread());
            reported.push_back(s);
        });
    }
};

using S = ReachabilityStatus;

}

TEST(Reachability, StatusFromRouteTables)
{
    struct Case {
        const char* name;
        std::string ipv4;
        std::string ipv6;
        ReachabilityStatus expected;
    };
    // Its metric of 100 is lower than the 600 of the Wi-Fi default it is paired with, yet it must
    // not decide the result, because it leads only to the local subnet.
    const std::string lan = ipv4Route("eth0", "0000A8C0", "0001", 100, "00FFFFFF");
    // In the flags, bit 1 means up, 2 means through a gateway and hexadecimal 200 means reject:
    // 0003 is usable, 0002 is down and 0201 is up but refuses traffic. Among usable defaults the
    // lower metric decides, so wlp2s0 at 600 beats rmnet_data0 at 700 although it is listed
    // second. A row with unreadable flags or too few columns does not count.
    const Case cases[] = {
        { "no tables", "", "", S::NotReachable },
        { "only a local network", std::string(ipv4Header) + lan, "", S::NotReachable },
        { "default route over Wi-Fi", ipv4Header + lan + ipv4Route("wlan0", "00000000", "0003", 600, "00000000"), "", S::ReachableViaWiFi },
        { "default route over a modem", ipv4Header + ipv4Route("wwan0", "00000000", "0003", 700, "00000000"), "", S::ReachableViaWWAN },
        { "lowest metric wins", ipv4Header + ipv4Route("rmnet_data0", "00000000", "0003", 700, "00000000") + ipv4Route("wlp2s0", "00000000", "0003", 600, "00000000"), "", S::ReachableViaWiFi },
        { "route that is down", ipv4Header + ipv4Route("eth0", "00000000", "0002", 100, "00000000"), "", S::NotReachable },
        { "loopback default", ipv4Header + ipv4Route("lo", "00000000", "0003", 0, "00000000"), "", S::NotReachable },
        { "garbled flags", ipv4Header + ipv4Route("eth0", "00000000", "zz", 100, "00000000"), "", S::NotReachable },
        { "IPv6 only", ipv4Header, ipv6Route(zeros32, "00", "00450003", "ppp0"), S::ReachableViaWWAN },
        { "IPv6 reject route on loopback", "", ipv6Route(zeros32, "00", "00200200", "lo"), S::NotReachable },
        { "IPv6 rejecting default", "", ipv6Route(zeros32, "00", "00000201", "eth0"), S::NotReachable },
        { "IPv6 prefix route only", "", ipv6Route("fe800000000000000000000000000000", "40", "00000001", "eth0"), S::NotReachable },
        { "truncated line", ipv4Header + std::string("eth0\t00000000\t0102A8C0\n"), "", S::NotReachable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reachability::statusFromRouteTables(c.ipv4, c.ipv6), c.expected);
    }
}

TEST(Reachability, StatusFromRouteFiles)
{
    test::TestEnvironment env;
    const std::string ipv4 = (env.root() / "route").string();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before it
    // is read back.
    std::ofstream(ipv4) << ipv4Header << ipv4Route("eth0", "00000000", "0003", 100, "00000000");
    const std::string missing = (env.root() / "absent").string();
    // One readable table is enough, and a wired interface counts as Wi-Fi.
    EXPECT_EQ(Reachability::statusFromRouteFiles(ipv4, missing), S::ReachableViaWiFi);
    // With neither file readable the answer is Unknown, whereas two empty tables give
    // NotReachable.
    EXPECT_EQ(Reachability::statusFromRouteFiles(missing, missing), S::Unknown);
}

TEST(Reachability, StartReportsTheCurrentStatusThenOnlyChanges)
{
    Fixture f;
    f.probed = S::ReachableViaWiFi;
    EXPECT_EQ(f.monitor->status(), S::Unknown);
    f.monitor->startMonitoring();
    EXPECT_TRUE(f.reported.empty()) << "reports come at the next turn of the loop";
    f.env.runUntilIdle();
    EXPECT_EQ(f.reported, (std::vector<S> { S::ReachableViaWiFi }));

    f.env.advanceBy(Reachability::defaultPollInterval * 3);
    EXPECT_EQ(f.reported.size(), 1u) << "an unchanged status is not reported again";

    f.probed = S::NotReachable;
    // The clock moves one interval after each change, so a poll sees NotReachable before the
    // probe's answer changes again.
    f.env.advanceBy(Reachability::defaultPollInterval);
    f.probed = S::ReachableViaWWAN;
    f.env.advanceBy(Reachability::defaultPollInterval);
    EXPECT_EQ(f.reported, (std::vector<S> { S::ReachableViaWiFi, S::NotReachable, S::ReachableViaWWAN }));
    EXPECT_TRUE(f.monitor->isReachable());
}

TEST(Reachability, StoppedMonitorReportsNothingAndRestartReportsAgain)
{
    Fixture f;
    f.probed = S::ReachableViaWiFi;
    f.monitor->startMonitoring();
    f.env.runUntilIdle();
    f.monitor->stopMonitoring();
    // Changed while stopped: nobody may hear of it until the restart below.
    f.probed = S::NotReachable;
    f.env.advanceBy(seconds(60));
    EXPECT_EQ(f.reported, (std::vector<S> { S::ReachableViaWiFi }));
    EXPECT_EQ(f.env.loop().pendingCount(), 0u) << "no poll timer left behind";

    f.monitor->startMonitoring();
    f.env.runUntilIdle();
    EXPECT_EQ(f.reported, (std::vector<S> { S::ReachableViaWiFi, S::NotReachable }));

    // Stopped and started again before the first look: one report, not two.
    f.monitor->stopMonitoring();
    f.monitor->startMonitoring();
    f.monitor->stopMonitoring();
    f.monitor->startMonitoring();
    f.env.runUntilIdle();
    // The last NotReachable equals the one before it, so a restart reports the current status even
    // when it has not changed.
    EXPECT_EQ(f.reported, (std::vector<S> { S::ReachableViaWiFi, S::NotReachable, S::NotReachable }));
    f.monitor->stopMonitoring();
}

TEST(Reachability, TestStatusOverridesTheProbeAndReportsTransitions)
{
    Fixture f;
    f.probed = S::ReachableViaWiFi;
    f.monitor->startMonitoring();
    f.env.runUntilIdle();

    // Off and on again, as a test of the network watch drives it.
    const S steps[] = { S::NotReachable, S::ReachableViaWiFi, S::Unknown, S::ReachableViaWWAN };
    for (S step : steps) {
        f.monitor->setTestStatus(step);
        // The status changes at once, while the report waits for the loop; running the loop after
        // each step lets every transition be reported.
        EXPECT_EQ(f.monitor->status(), step);
        f.env.runUntilIdle();
    }
    // The probe still answers Wi-Fi here, so a poll that asked it would add a sixth report.
    f.env.advanceBy(Reachability::defaultPollInterval * 2);
    EXPECT_EQ(f.reported, (std::vector<S> { S::ReachableViaWiFi, S::NotReachable, S::ReachableViaWiFi, S::Unknown, S::ReachableViaWWAN }))
        << "the probe is not asked while overridden";

    f.monitor->setTestStatus(std::nullopt);
    f.env.advanceBy(Reachability::defaultPollInterval);
    EXPECT_EQ(f.reported.back(), S::ReachableViaWiFi) << "cleared, the probe decides again";
    f.monitor->stopMonitoring();
}

TEST(Reachability, ObserverLivesAsLongAsItsToken)
{
    Fixture f;
    f.monitor->startMonitoring();
    f.env.runUntilIdle();
    // Dropping the token ends the observation, so the later change to Wi-Fi is not recorded and
    // only the first report remains.
    f.token.reset();
    f.monitor->setTestStatus(S::ReachableViaWiFi);
    f.env.runUntilIdle();
    EXPECT_EQ(f.reported, (std::vector<S> { S::NotReachable }));
    f.monitor->stopMonitoring();
}

TEST(Reachability, DestroyedMonitorLeavesNoTimerBehind)
{
    test::TestEnvironment env;
    // Outlives the monitor, because the probe counts through a reference. The one look after the
    // start makes it 1, and a poll timer surviving the monitor would raise it during the 60
    // seconds.
    int probes = 0;
    {
        auto monitor = Reachability::create();
        monitor->setProbe([&] { ++probes; return S::ReachableViaWiFi; });
        monitor->startMonitoring();
        env.runUntilIdle();
    }
    env.advanceBy(seconds(60));
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(env.loop().pendingCount(), 0u);
}
