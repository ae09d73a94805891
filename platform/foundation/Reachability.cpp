/*
 * Finds the default route in the kernel's route tables, derives a reachability status from its
 * interface name and tells observers when that status changes. Starting the monitor posts a first
 * look to the main loop and sets up a repeating timer. Both get a status from look() and pass it
 * to update(), which stores it and decides whether to report. Posted tasks and timer callbacks
 * hold only weak references, so they do nothing once the monitor is gone.
 */
#include "platform/foundation/Reachability.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <array>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorlo {

namespace {

constexpr const char* statusNotification = "ReachabilityStatusChanged";
constexpr unsigned long routeUp = 0x0001;
constexpr unsigned long routeReject = 0x0200;

struct DefaultRoute {
    std::string interface;
    unsigned long metric { ULONG_MAX };
};

// Splits at runs of blanks, so no field is empty and a blank line gives none. The fields point
// into the table's text and are valid only as long as it is.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t\r", at);
        out.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            break;
        at = end;
    }
    return out;
}

// The whole text must be hexadecimal digits: "0003" gives 3, while "0x3" stops at the x and gives
// none, as does an empty text.
std::optional<unsigned long> hex(std::string_view text)
{
    unsigned long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool allZeros(std::string_view text) { return !text.empty() && text.find_first_not_of('0') == std::string_view::npos; }

// Keeps the usable route with the lowest metric; on a tie the earlier line stays. Flags 0x0003
// pass, as the up bit is set and the reject bit clear, while 0x0201 is turned away.
void consider(std::optional<DefaultRoute>& best, std::string_view interface, std::optional<unsigned long> flags, std::optional<unsigned long> metric)
{
    if (!flags || !metric || !(*flags & routeUp) || (*flags & routeReject) || interface.empty() || interface == "lo")
        return;
    if (!best || *metric < best->metric)
        best = DefaultRoute { std::string(interface), *metric };
}

// A last line without a newline is passed on too. Lines may have any number of fields, so
// callbacks check the count before they index.
template <typename PerLine>
void eachLine(std::string_view text, PerLine perLine)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        perLine(fields(text.substr(at, end - at)));
        at = end + 1;
    }
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT (a header line first).
std::optional<DefaultRoute> ipv4DefaultRoute(std::string_view table)
{
    std::optional<DefaultRoute> best;
    eachLine(table, [&](const std::vector<std::string_view>& f) {
        // Destination and mask must both be zero: a zero destination with another mask is not a
        // default route. The header line fails here because its words are not zeros.
        if (f.size() >= 8 && allZeros(f[1]) && allZeros(f[7]))
            consider(best, f[0], hex(f[3]), hex(f[6]));
    });
    return best;
}

// Destination, its prefix length, source, its prefix length, next hop, metric, use and reference
// counts, flags, interface (no header line).
std::optional<DefaultRoute> ipv6DefaultRoute(std::string_view table)
{
    std::optional<DefaultRoute> best;
    eachLine(table, [&](const std::vector<std::string_view>& f) {
        if (f.size() >= 10 && f[0].size() == 32 && allZeros(f[0]) && allZeros(f[1]))
            consider(best, f[9], hex(f[8]), hex(f[5]));
    });
    return best;
}

// None means that the file could not be opened; an empty file gives an empty text.
// statusFromRouteFiles() relies on the difference.
std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

bool Reachability::isCellularInterface(std::string_view name)
{
    static constexpr std::array<std::string_view, 4> prefixes { "ww", "rmnet", "ppp", "ccmni" };
    for (std::string_view prefix : prefixes) {
        if (name.starts_with(prefix))
            return true;
    }
    return false;
}

ReachabilityStatus Reachability::statusFromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes)
{
    std::optional<DefaultRoute> route = ipv4DefaultRoute(ipv4Routes);
    // IPv6 is asked only when IPv4 has no default route, so an IPv4 route through a modem decides
    // the status even if IPv6 goes over Wi-Fi.
    if (!route)
        route = ipv6DefaultRoute(ipv6Routes);
    if (!route)
        return ReachabilityStatus::NotReachable;
    return isCellularInterface(route->interface) ? ReachabilityStatus::ReachableViaWWAN : ReachabilityStatus::ReachableViaWiFi;
}

ReachabilityStatus Reachability::statusFromRouteFiles(const std::string& ipv4Path, const std::string& ipv6Path)
{
    std::optional<std::string> ipv4 = readFile(ipv4Path);
    std::optional<std::string> ipv6 = readFile(ipv6Path);
    // One readable file is enough; the other then counts as an empty table.
    if (!ipv4 && !ipv6)
        return ReachabilityStatus::Unknown;
    return statusFromRouteTables(ipv4.value_or(""), ipv6.value_or(""));
}

ReachabilityStatus Reachability::systemStatus() { return statusFromRouteFiles("/proc/net/route", "/proc/net/ipv6_route"); }

Reachability& Reachability::sharedMonitor()
{
    static std::shared_ptr<Reachability> monitor = create();
    return *monitor;
}

// The monitor must be owned by a shared_ptr, because its callbacks use weak_from_this(). The
// private constructor rules out make_shared.
std::shared_ptr<Reachability> Reachability::create() { return std::shared_ptr<Reachability>(new Reachability()); }

Reachability::Reachability() = default;

Reachability::~Reachability()
{
    if (m_timer)
        m_timer->invalidate();
}

// Unknown counts as not reachable, so this is false until a first look has found a route.
bool Reachability::isReachable() const
{
    ReachabilityStatus now = status();
    return now == ReachabilityStatus::ReachableViaWiFi || now == ReachabilityStatus::ReachableViaWWAN;
}

void Reachability::startMonitoring()
{
    // A second start while running changes nothing and brings no second first report.
    if (m_monitoring)
        return;
    m_monitoring = true;
    // A stop and a new start before this first look runs make it stale: the new start has its own.
    RunLoop::main().post([weak = weak_from_this(), run = ++m_run] {
        if (auto self = weak.lock(); self && self->m_monitoring && self->m_run == run)
            self->update(self->look(), true);
    });
    restartTimer();
}

// The last status is kept, so status() goes on answering with it. A first look still waiting in
// the loop sees the flag cleared and does nothing.
void Reachability::stopMonitoring()
{
    m_monitoring = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

ObserverToken Reachability::addStatusObserver(Handler handler)
{
    return m_observers->addObserver(statusNotification, [handler = std::move(handler)](const Notification& n) {
        // Observers receive the status as the integer that report() posts, turned back into the
        // enum here.
        handler(static_cast<ReachabilityStatus>(n.object.get<int>()));
    });
}

void Reachability::setPollInterval(Duration interval)
{
    m_pollInterval = std::max(interval, Timer::minimumInterval);
    // A running timer keeps its old interval, so it is replaced at once.
    if (m_monitoring)
        restartTimer();
}

void Reachability::setProbe(Probe probe) { m_probe = std::move(probe); }

void Reachability::setTestStatus(std::optional<ReachabilityStatus> status)
{
    // status() gives the new value immediately, while observers hear of it at the next turn.
    m_override = status;
    if (!status)
        return; // the next poll asks the probe again
    RunLoop::main().post([weak = weak_from_this(), status = *status] {
        // Skipped when the override was cleared or changed to another status before this task ran.
        if (auto self = weak.lock(); self && self->m_override == status)
            self->update(status, false);
    });
}

void Reachability::restartTimer()
{
    // Without this the old timer would go on polling beside the new one.
    if (m_timer)
        m_timer->invalidate();
    m_timer = Timer::scheduled(m_pollInterval, true, [weak = weak_from_this()](Timer&) {
        if (auto self = weak.lock())
            self->poll();
    });
}

void Reachability::poll()
{
    if (!m_monitoring)
        return;
    update(look(), false);
}

// A test override wins over the probe, and the probe over the system's tables.
ReachabilityStatus Reachability::look() const
{
    if (m_override)
        return *m_override;
    return m_probe ? m_probe() : systemStatus();
}

void Reachability::update(ReachabilityStatus status, bool reportAlways)
{
    bool changed = status != m_status;
    // Stored before the report, so a handler that asks for the status finds the new one. While the
    // monitor is stopped a change is stored without being reported.
    m_status = status;
    if (m_monitoring && (changed || reportAlways))
        report(status);
}

void Reachability::report(ReachabilityStatus status)
{
    m_observers->post(statusNotification, static_cast<int>(status));
}

}
