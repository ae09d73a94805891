/*
 * Records starts, page views, events and update checks once a non-empty app key has started it.
 * Each record takes one path: it gets a time if it has none, is appended to the log file as a JSON
 * line and is then kept in memory. A page end is paired with an open begin to work out the time
 * spent. No lock guards this state, so calls from several threads must be put in order by the
 * callers.
 */
#include "platform/sdk/analytics/AnalyticsClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorlo {

namespace {

const char* kindName(AnalyticsRecord::Kind kind)
{
    switch (kind) {
    case AnalyticsRecord::Kind::Start: return "start";
    case AnalyticsRecord::Kind::PageBegin: return "page_begin";
    case AnalyticsRecord::Kind::PageEnd: return "page_end";
    case AnalyticsRecord::Kind::Event: return "event";
    case AnalyticsRecord::Kind::UpdateCheck: return "update_check";
    }
    return "?";
}

// Only the leading digits of each part count, and a part without them is 0: "1.10b.x" gives 1, 10,
// 0.
std::vector<long long> versionParts(const std::string& version)
{
    std::vector<long long> parts;
    std::stringstream in(version);
    std::string part;
    while (std::getline(in, part, '.')) {
        long long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
            // Stopping here keeps a long run of digits from overflowing; the value never passes
            // 10,000,000,009.
            if (value > 1'000'000'000)
                break;
        }
        parts.push_back(value);
    }
    return parts;
}

}

AnalyticsClient& AnalyticsClient::shared()
{
    static AnalyticsClient client;
    return client;
}

bool AnalyticsClient::startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId)
{
    if (appKey.empty()) {
        Log::warning("Analytics", "start refused: no app key");
        return false;
    }
    m_started = true;
    m_reportPolicy = reportPolicy;
    m_channelId = channelId;
    record({ AnalyticsRecord::Kind::Start, channelId, 0, std::nullopt, Json { { "reportPolicy", reportPolicy } } });
    Log::info("Analytics", "started, report policy " + std::to_string(reportPolicy));
    return true;
}

void AnalyticsClient::checkUpdate()
{
    if (!m_started)
        return;
    // An empty latest version means none is known, which counts as nothing newer.
    bool newer = !m_latestVersion.empty() && compareVersions(m_latestVersion, m_appVersion) > 0;
    record({ AnalyticsRecord::Kind::UpdateCheck, m_appVersion, 0, std::nullopt, nullptr });
    // The answer is fixed now, but the handler is looked up when the task runs. The life check
    // must come first, as onUpdateChecked is reached through this.
    RunLoop::main().post([this, life = std::weak_ptr<int>(m_life), newer, latest = m_latestVersion] {
        if (!life.expired() && onUpdateChecked)
            onUpdateChecked(newer, latest);
    });
}

void AnalyticsClient::beginLogPageView(const std::string& pageName)
{
    if (!m_started)
        return;
    double now = Clock::current().secondsSince1970();
    // A page begun twice gets two entries, and each needs its own end.
    m_openPages.emplace_back(pageName, now);
    record({ AnalyticsRecord::Kind::PageBegin, pageName, now, std::nullopt, nullptr });
}

void AnalyticsClient::endLogPageView(const std::string& pageName)
{
    if (!m_started)
        return;
    double now = Clock::current().secondsSince1970();
    std::optional<double> duration;
    // The latest begin of that name is the one this end closes.
    auto open = std::find_if(m_openPages.rbegin(), m_openPages.rend(), [&](auto& p) { return p.first == pageName; });
    if (open != m_openPages.rend()) {
        duration = now - open->second;
        // A reverse iterator's base() points one element past the one it names, so it is advanced
        // first to erase the page that was found.
        m_openPages.erase(std::next(open).base());
    }
    // An end without a matching begin is still recorded, with no duration.
    record({ AnalyticsRecord::Kind::PageEnd, pageName, now, duration, nullptr });
}

void AnalyticsClient::event(const std::string& eventId, const Json& attributes)
{
    if (!m_started)
        return;
    record({ AnalyticsRecord::Kind::Event, eventId, 0, std::nullopt, attributes });
}

std::vector<std::string> AnalyticsClient::openPages() const
{
    std::vector<std::string> names;
    for (auto& page : m_openPages)
        names.push_back(page.first);
    return names;
}

int AnalyticsClient::compareVersions(const std::string& a, const std::string& b)
{
    auto pa = versionParts(a), pb = versionParts(b);
    std::size_t n = std::max(pa.size(), pb.size());
    // Padding with zeros makes "1.2" equal to "1.2.0".
    pa.resize(n, 0);
    pb.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

void AnalyticsClient::record(AnalyticsRecord record)
{
    // A time of 0 asks for the current time; the page calls pass their own, so that a duration
    // matches the two recorded times.
    if (record.time == 0)
        record.time = Clock::current().secondsSince1970();
    // This has to come before the move below, which takes the record's contents.
    append(record);
    m_records.push_back(std::move(record));
}

std::filesystem::path AnalyticsClient::logFile() const
{
    return m_logFile.empty() ? Sandbox::library() / "Analytics" / "events.log" : m_logFile;
}

void AnalyticsClient::append(const AnalyticsRecord& record)
{
    std::filesystem::path file = logFile();
    Json line { { "kind", kindName(record.kind) }, { "name", record.name }, { "time", record.time } };
    if (record.duration)
        line["duration"] = *record.duration;
    if (!record.attributes.is_null())
        line["attributes"] = record.attributes;
    if (!m_appVersion.empty())
        line["appVersion"] = m_appVersion;
    // A folder that cannot be made needs no handling here, since opening the file then fails and
    // is logged below.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::app);
    // No indent keeps the record on one line, and invalid UTF-8 is replaced where dump would
    // otherwise throw.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out)
        Log::warning("Analytics", "cannot write the analytics log");
}

}
