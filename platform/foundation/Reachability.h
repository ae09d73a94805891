// Reachability: whether the internet can be reached, and how. The monitor reads the system's default
// route on a timer of the main loop and reports every change of status to its observers there; a
// default route through a cellular modem counts as the mobile network, any other non-loopback one as
// Wi-Fi. Starting the monitor reports the current status once; after that only changes are reported.
//
//     auto token = Reachability::sharedMonitor().addStatusObserver([](ReachabilityStatus s) { ... });
//     Reachability::sharedMonitor().startMonitoring();
//
// Tests replace the route probe, or override the status outright (which reports the change).
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class Timer;

// The values are the ones the status-change callbacks are known by (−1, 0, 1, 2).
enum class ReachabilityStatus {
    Unknown = -1,
    NotReachable = 0,
    ReachableViaWWAN = 1,
    ReachableViaWiFi = 2,
};

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using Handler = std::function<void(ReachabilityStatus)>;
    using Probe = std::function<ReachabilityStatus()>;

    static constexpr Duration defaultPollInterval { 2'000'000 };

    // The monitor that the application shares.
    static Reachability& sharedMonitor();
    static std::shared_ptr<Reachability> create();

    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;
    ~Reachability();

    // The last status seen: Unknown until the monitor first looked (or a test set one).
    ReachabilityStatus status() const { return m_override.value_or(m_status); }
    bool isReachable() const;

    // Main loop. Looks at the next turn of the loop, reports that status to the observers whatever it
    // is, then polls and reports changes.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return m_monitoring; }

    // Observers are called on the main loop while the monitor runs; each lives as long as its token.
    [[nodiscard]] ObserverToken addStatusObserver(Handler handler);

    void setPollInterval(Duration interval);
    Duration pollInterval() const { return m_pollInterval; }

    // Replaces how the status is found (the default reads the system's route tables); null restores it.
    void setProbe(Probe probe);
    // Tests: fixes the status until cleared with nullopt, when the probe decides again. The change is
    // reported at the next turn of the loop, like a real one.
    void setTestStatus(std::optional<ReachabilityStatus> status);

    // The status that the system's route tables give now.
    static ReachabilityStatus systemStatus();
    // The same from route-table files in the kernel's text form (/proc/net/route, /proc/net/ipv6_route);
    // Unknown when neither can be read.
    static ReachabilityStatus statusFromRouteFiles(const std::string& ipv4Path, const std::string& ipv6Path);
    // The status that IPv4 and IPv6 route tables in the kernel's text form give; an empty or missing
    // table counts as having no default route.
    static ReachabilityStatus statusFromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes);
    // Whether a network interface name is a cellular modem's.
    static bool isCellularInterface(std::string_view name);

private:
    Reachability();

    void poll();
    ReachabilityStatus look() const;
    void update(ReachabilityStatus status, bool reportAlways);
    void report(ReachabilityStatus status);
    void restartTimer();

    ReachabilityStatus m_status { ReachabilityStatus::Unknown };
    std::optional<ReachabilityStatus> m_override;
    bool m_monitoring { false };
    std::uint64_t m_run { 0 };
    Duration m_pollInterval { defaultPollInterval };
    Probe m_probe;
    std::shared_ptr<Timer> m_timer;
    std::shared_ptr<NotificationCenter> m_observers { NotificationCenter::create() };
};

}
