// Heights of 1,000 notice list rows (HTML, emotion codes, 2 to 8 lines of text) through the list's
// one measuring cell, against the bare label measurer on the same stripped texts in the same run.
#include "notices/VLNoticeCell.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "widgets/StringUtil.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vorlo;

namespace {

std::vector<Json> notices()
{
    static const char* const sentences[] = { "<p>下周三上午去植物园春游，请带好水壶和帽子。</p>", "[微笑]", "本周食谱已更新，请家长查看。",
        "<b>周五下午三点</b>开家长会，请准时参加。", "[鼓掌][爱心]", "天气转凉，请给孩子添衣。", "<br/>运动会报名截止到本周四。",
        "[大笑]", "请家长配合完成亲子作业，周一带回幼儿园。" };
    std::vector<Json> records;
    for (int i = 0; i < 1000; ++i) {
        std::string content;
        // From about two to about eight lines at the list's width.
        int pieces = 2 + (i * 7) % 12;
        for (int p = 0; p < pieces; ++p)
            content += sentences[(i + p * 5) % 9];
        records.push_back({ { "id", i }, { "title", "通知" + std::to_string(i) }, { "content", content }, { "senderId", 2002 },
            { "isTop", i % 2 }, { "logoUrl", i % 3 == 0 ? "" : "pictures/notice.jpg" }, { "formatTime", "2026-03-18 09:30:00" },
            { "browseTimes", i } });
    }
    return records;
}

void perRow(benchmark::State& state, std::size_t count)
{
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
}

void BM_NoticeRowHeightsModeCell(benchmark::State& state)
{
    Screen::main().setSize({ 375, 667 });
    const std::vector<Json> records = notices();
    auto modeCell = std::make_shared<VLNoticeCell>(VLNoticeCell::kReuseIdentifier);
    modeCell->caculateCellHeight(records.front()); // the shared emotion patterns are built once per run
    double total = 0;
    for (auto _ : state) {
        for (const Json& record : records)
            total += modeCell->caculateCellHeight(record);
    }
    benchmark::DoNotOptimize(total);
    perRow(state, records.size());
}
BENCHMARK(BM_NoticeRowHeightsModeCell)->Unit(benchmark::kMillisecond);

void BM_NoticeRowHeightsBareMeasure(benchmark::State& state)
{
    Screen::main().setSize({ 375, 667 });
    std::vector<std::string> texts;
    for (const Json& record : notices())
        texts.push_back(StringUtil::flattenHTML(record["content"].get<std::string>(), true));
    Font font = Font::systemFont(13);
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : texts)
            total += TextMeasurer::measure(text, font, 375 - 40, 0).height;
    }
    benchmark::DoNotOptimize(total);
    perRow(state, texts.size());
}
BENCHMARK(BM_NoticeRowHeightsBareMeasure)->Unit(benchmark::kMillisecond);

}
