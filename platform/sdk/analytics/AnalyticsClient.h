// AnalyticsClient: the usage-analytics client. It counts page views (begin and end by name, with the
// time spent) and events, keeps them in memory and appends each as one JSON line to its log file.
// Nothing leaves the process; the app key is kept only to tell whether the client was started.
//
//     AnalyticsClient::shared().startWithAppKey(Settings::value(SettingKey::analyticsAppKey), 1, "");
//     AnalyticsClient::shared().beginLogPageView("用户登录");
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

struct AnalyticsRecord {
    enum class Kind { Start, PageBegin, PageEnd, Event, UpdateCheck };
    Kind kind { Kind::Event };
    std::string name;
    double time { 0 };                  // seconds since 1970
    std::optional<double> duration;     // page end: seconds since its begin, when it had one
    Json attributes;                    // event attributes, or null
};

class AnalyticsClient {
public:
    AnalyticsClient() = default;
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    static AnalyticsClient& shared();

    // Starts counting. An empty app key leaves the client stopped (nothing is recorded) and answers
    // false. The key itself is neither logged nor written.
    bool startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    bool isStarted() const { return m_started; }
    int reportPolicy() const { return m_reportPolicy; }
    const std::string& channelId() const { return m_channelId; }

    const std::string& appVersion() const { return m_appVersion; }
    void setAppVersion(const std::string& version) { m_appVersion = version; }

    // Compares the app version with the newest one known (set by a test or a person); the answer
    // (whether a newer one exists, and it) arrives on the main loop.
    void checkUpdate();
    void setLatestVersion(const std::string& version) { m_latestVersion = version; }
    std::function<void(bool newer, const std::string& latestVersion)> onUpdateChecked;

    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);
    void event(const std::string& eventId, const Json& attributes = nullptr);

    const std::vector<AnalyticsRecord>& records() const { return m_records; }
    // The pages begun and not yet ended, in the order they began.
    std::vector<std::string> openPages() const;

    // Where the JSON lines go: Library/Analytics/events.log in the sandbox unless set.
    std::filesystem::path logFile() const;
    void setLogFile(const std::filesystem::path& file) { m_logFile = file; }

    // Compares dotted version texts part by part as numbers ("1.10" is newer than "1.9").
    static int compareVersions(const std::string& a, const std::string& b);

private:
    void record(AnalyticsRecord record);
    void append(const AnalyticsRecord& record);

    bool m_started { false };
    int m_reportPolicy { 0 };
    std::string m_channelId;
    std::string m_appVersion;
    std::string m_latestVersion;
    std::filesystem::path m_logFile;
    std::vector<AnalyticsRecord> m_records;
    std::vector<std::pair<std::string, double>> m_openPages;
    // Posted answers hold it weakly, so none reaches a client that is gone.
    std::shared_ptr<int> m_life { std::make_shared<int>(0) };
};

}
