// A 1 MB response envelope ({"result":0,"resultInfo":[5,000 records]}) parsed into Json and read
// through the platform readers, beside a bare parse of the same text. The readers should add at most
// 30% to the bare parse.
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <string>

using namespace vorlo;

namespace {

// Measures what reading fields through the json helpers costs on top of parsing. Both benchmarks
// parse the same text, generated once and reused, with the same parse options, so the difference
// between their times is the cost of the reads. The reading benchmark folds each value into one
// sum, which is handed to the library at the end of an iteration so that the compiler cannot drop
// the work.
const std::string& envelope()
{
    static const std::string text = [] {
        Json records = Json::array();
        for (int i = 0; i < 5000; ++i) {
            // The fields mix JSON types on purpose for the readers: praiseCount is a number held
            // as text, isRead is 0 or 1, and picUrl is null in every third record.
            records.push_back(Json {
                { "id", 100000 + i },
                { "title", "班级通知 第" + std::to_string(i) + "期" },
                { "content", std::string(60, 'a' + i % 26) },
                { "createTime", "2024-01-02 10:20:30" },
                { "praiseCount", std::to_string(i % 97) },
                { "isRead", i % 2 },
                { "picUrl", i % 3 ? Json("/noticev3/" + std::to_string(i) + ".jpg") : Json(nullptr) },
                { "score", i * 0.5 },
            });
        }
        return Json { { "result", 0 }, { "resultInfo", records } }.dump();
    }();
    return text;
}

void BM_BareParse(benchmark::State& state)
{
    const std::string& text = envelope();
    for (auto _ : state) {
        // With exceptions turned off, malformed text would give a discarded value and not a throw.
        Json value = Json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseAndRead(benchmark::State& state)
{
    const std::string& text = envelope();
    for (auto _ : state) {
        Json value = Json::parse(text, nullptr, false);
        long long sum = json::integerValue(value, "result");
        // Points into value, so it must not be used after value goes away at the end of the
        // iteration.
        const Json& records = json::member(value, "resultInfo");
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Json& record = json::at(records, i);
            sum += json::integerValue(record, "id") + json::integerValue(record, "praiseCount");
            sum += json::boolValue(record, "isRead") + json::isNull(json::member(record, "picUrl"));
            // The cast drops the fraction: record 5 has a score of 2.5 and adds 2.
            sum += static_cast<long long>(json::doubleValue(record, "score"));
            sum += static_cast<long long>(json::description(record, "title").size() + json::description(record, "createTime").size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseAndRead)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
