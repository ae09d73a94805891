// Label heights of 1,000 comment texts (Chinese, Latin, emotion codes) at a cell's width: the time
// per text, with the advance caches warm as they are after the first screen.
#include "bench/CommentSamples.h"
#include "platform/ui/text/TextLayout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vorlo;

namespace {

std::vector<std::string> comments()
{
    static const char* const pieces[] = { "今天宝宝在幼儿园表现很好", "[微笑]", "谢谢老师！", "Thank you, teacher", "[鼓掌]", "明天记得带水杯",
        "homework done", "[爱心]", "好的，收到", "周五下午三点开家长会，请准时参加。", "OK", "宝贝加油", "[大笑][大笑]", "see you tomorrow",
        "老师辛苦了", "2016-05-20 运动会" };
    return vorlo::bench::sampleComments(pieces, 7);
}

// The texts and font are built before the timed loop, so an iteration costs only the measuring of
// the whole set at width 280, with extra line spacing and character wrapping.
void BM_CommentLabelHeights(benchmark::State& state)
{
    const std::vector<std::string> texts = comments();
    Font font = Font::systemFont(14);
    ParagraphStyle style;
    style.lineSpacing = 4;
    style.lineBreakMode = LineBreakMode::CharWrap;
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : texts)
            total += TextLayout::measure(text, font, style, { 280, 0 }).height;
    }
    // The summed heights are used here so that the compiler cannot drop the measuring as dead
    // code.
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
    // The rate is texts per second and kInvert turns it into seconds per text: 10 iterations over
    // 1,000 texts in 0.05 s give 200,000 per second, shown as 5 microseconds.
    state.counters["per_text"] = benchmark::Counter(double(state.iterations()) * texts.size(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Takes the same texts, font and width with the default paragraph style, so the two benchmarks
// differ only in style.
void BM_CommentLabelHeightsWordWrap(benchmark::State& state)
{
    const std::vector<std::string> texts = comments();
    Font font = Font::systemFont(14);
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : texts)
            total += TextLayout::measure(text, font, {}, { 280, 0 }).height;
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}

}

BENCHMARK(BM_CommentLabelHeights)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommentLabelHeightsWordWrap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
