// Styled text of many runs: a page of alternating headings and body text, as the web view builds it
// on the main loop, at growing sizes. The time per page grows with the page, not with its square.
#include "platform/ui/HtmlText.h"
#include "platform/ui/text/Font.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vorlo;

namespace {

void BM_AlternatingHeadings(benchmark::State& state)
{
    std::string page;
    for (long long i = 0; i < state.range(0); ++i)
        page += "<h1>a</h1>b";
    const Font font = Font::systemFont(14);
    std::size_t runs = 0;
    for (auto _ : state)
        runs += HtmlText::attributedText(page, font).runs().size();
    benchmark::DoNotOptimize(runs);
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK(BM_AlternatingHeadings)->RangeMultiplier(4)->Range(1000, 16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
