// Cost of the main loop's hot path: posting a task and running it, per task, in batches as screens
// and completions produce them; and the same for delayed tasks and timers that are due.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <benchmark/benchmark.h>

using namespace vorlo;

namespace {

void postAndRun(benchmark::State& state)
{
    RunLoop& loop = RunLoop::main();
    const auto batch = state.range(0);
    std::int64_t ran = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i)
            loop.post([&ran] { ++ran; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["per_task"] = benchmark::Counter(static_cast<double>(state.iterations() * batch),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void postDelayedDueAndRun(benchmark::State& state)
{
    RunLoop& loop = RunLoop::main();
    const auto batch = state.range(0);
    std::int64_t ran = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i)
            loop.postDelayed(Duration(0), [&ran] { ++ran; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["per_task"] = benchmark::Counter(static_cast<double>(state.iterations() * batch),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void timerFireNow(benchmark::State& state)
{
    std::int64_t fired = 0;
    auto timer = Timer::scheduled(seconds(3600), true, [&fired](Timer&) { ++fired; });
    for (auto _ : state)
        timer->fire();
    timer->invalidate();
    benchmark::DoNotOptimize(fired);
}

}

BENCHMARK(postAndRun)->Arg(1)->Arg(64)->Arg(1024);
BENCHMARK(postDelayedDueAndRun)->Arg(1)->Arg(64)->Arg(1024);
BENCHMARK(timerFireNow);
