// A 1 MB notice-list envelope through the callback-style layer's answer path (status, content type,
// parse, envelope shape) and read into notice records, beside a bare parse of the same text.
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLSessionManager.h"

#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vorlo;

namespace {

// Compares two ways of handling one large JSON answer: the full path from HTTP response to typed
// records, and the parse by itself. Both take the same body from a response built once on first
// use, before either timed loop starts. The full path has the session manager accept the answer,
// wraps the result in an envelope, and copies each record's fields into a NoticeRecord when the
// envelope reports success.
struct NoticeRecord {
    long long id { 0 };
    std::string title;
    std::string content;
    std::string createTime;
    long long praiseCount { 0 };
    bool isRead { false };
    std::string picUrl;
};

// Gives an empty string for any value that is not a string. The record with i = 0 has a null
// picUrl, so its record holds "".
std::string textOf(const Json& record, std::string_view key)
{
    const Json& value = json::member(record, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

const HttpResponse& answer()
{
    static const HttpResponse response = [] {
        Json records = Json::array();
        std::string body;
        for (int i = 0; body.size() < 1'000'000; ++i) {
            records.push_back(Json { { "id", 100000 + i }, { "title", "班级通知 第" + std::to_string(i) + "期" },
                { "content", std::string(80, static_cast<char>('a' + i % 26)) }, { "createTime", "2026-01-02 10:20:30" },
                { "praiseCount", std::to_string(i % 97) }, { "isRead", i % 2 },
                { "picUrl", i % 3 ? Json("/noticev3/" + std::to_string(i) + ".jpg") : Json(nullptr) } });
            // Dumping the whole list after each record would make the set-up time grow with the
            // square of the count, so the size is checked at i = 0, 500, 1000 and so on. The list
            // therefore ends with one record more than a multiple of 500.
            if (i % 500 == 0)
                body = Json { { "result", 0 }, { "resultInfo", records } }.dump();
        }
        HttpResponse made;
        made.setStatus(200);
        // The answer path looks at status and content type before it parses, so both must be set
        // for the body to be accepted.
        made.headers().set("Content-Type", "application/json;charset=UTF-8");
        made.setBody(Json { { "result", 0 }, { "resultInfo", records } }.dump());
        return made;
    }();
    return response;
}

void answerPathIntoRecords(benchmark::State& state)
{
    const HttpResponse& response = answer();
    for (auto _ : state) {
        Json parsed = VLSessionManager::acceptedAnswer(response, VLSessionManager::AnswerKind::Dictionary);
        ResponseEnvelope envelope(std::move(parsed));
        std::vector<NoticeRecord> notices;
        if (envelope.isSuccess()) {
            // The list is used while the envelope is alive; the records hold their own strings and
            // do not depend on it afterwards.
            const Json& list = envelope.resultInfo();
            notices.reserve(list.size());
            for (const Json& record : list)
                notices.push_back({ json::integerValue(record, "id"), textOf(record, "title"), textOf(record, "content"),
                    textOf(record, "createTime"), json::integerValue(record, "praiseCount"), json::boolValue(record, "isRead"),
                    textOf(record, "picUrl") });
        }
        benchmark::DoNotOptimize(notices.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * response.body().size()));
}

void bareParse(benchmark::State& state)
{
    const std::string& body = answer().body();
    for (auto _ : state) {
        // Throws on malformed text, as no error flag is passed.
        Json parsed = Json::parse(body);
        benchmark::DoNotOptimize(parsed.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

}

BENCHMARK(answerPathIntoRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(bareParse)->Unit(benchmark::kMillisecond);
