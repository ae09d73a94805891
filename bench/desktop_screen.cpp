// The desktop window: one full redraw of a list screen of 20 rows at 375x667, scale 2 (goal under
// 8 ms, so that a drag keeps 60 frames a second), and the CPU the open window takes while idle
// over 10 seconds (goal under 1% of a core). Runs on $DISPLAY when set, else on the window
// system's offscreen driver.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DesktopScreen.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace vorlo;

// Builds a window holding a title and a list, then measures it in two states: redrawn on demand
// and left alone. Each benchmark makes its own ListScreen, whose table takes its cells from the
// data source, and tests the DesktopScreen for null before using it. One then marks the table for
// display and asks for a frame in each iteration. The other lets the run loop turn for ten seconds
// and compares process CPU time and the present count from before and after.
class Rows : public TableViewDataSource {
public:
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Row");
        cell->textLabel()->setText("Notice " + std::to_string(indexPath.row + 1) + ": the class outing on Friday");
        cell->detailTextLabel()->setText("2026-12-16 08:30  \xe5\xb9\xbc\xe5\x84\xbf\xe5\x9b\xad");
        return cell;
    }
};

struct ListScreen {
    ListScreen()
    {
        // Has to come before DesktopScreen::open, because SDL picks its driver when video starts.
        // The final 0 keeps an SDL_VIDEODRIVER that is already set.
        if (!std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Screen::main().set({ 375, 667 }, 2);
        window = std::make_shared<Window>(Screen::main().bounds());
        window->setBackgroundColor(Color::whiteColor());
        table = std::make_shared<TableView>(Rect { 0, 64, 375, 603 });
        table->setRowHeight(60);
        table->setDataSource(rows);
        window->addSubview(table);
        auto title = std::make_shared<Label>(Rect { 0, 20, 375, 44 });
        title->setText("Notices");
        title->setTextAlignment(TextAlignment::Center);
        window->addSubview(title);
        window->makeKeyAndVisible();
        table->reloadData();
        window->layoutIfNeeded();
        screen = DesktopScreen::open("vorlo", window, &error);
    }

    // Members are built in declaration order, so rows and error exist before the constructor body
    // uses them. Destruction runs backwards, so screen goes first, while the window and error are
    // still alive.
    std::shared_ptr<Rows> rows { std::make_shared<Rows>() };
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::string error;
    std::unique_ptr<DesktopScreen> screen;
};

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_FullRedraw20RowList(benchmark::State& state)
{
    ListScreen list;
    // The return is needed as well as the skip, since the code below dereferences screen.
    if (!list.screen) {
        state.SkipWithError(list.error.c_str());
        return;
    }
    for (auto _ : state) {
        list.table->setNeedsDisplay();
        list.screen->frame();
    }
    state.counters["presents"] = list.screen->presentCount();
}
BENCHMARK(BM_FullRedraw20RowList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_IdleWindowCpu10s(benchmark::State& state)
{
    ListScreen list;
    if (!list.screen) {
        state.SkipWithError(list.error.c_str());
        return;
    }
    auto& loop = RunLoop::main();
    // The predicate never holds, so the loop runs for the whole 200 ms and start-up work stays out
    // of the measured span.
    loop.runUntil([] { return false; }, milliseconds(200));
    for (auto _ : state) {
        double cpuBefore = processCpuSeconds();
        int presentsBefore = list.screen->presentCount();
        loop.runUntil([] { return false; }, seconds(10));
        // CPU time covers all threads of the process. With 0.05 s used, 0.05 / 10 * 100 gives 0.5
        // percent.
        state.counters["cpu_percent"] = (processCpuSeconds() - cpuBefore) / 10 * 100;
        state.counters["idle_presents"] = list.screen->presentCount() - presentsBefore;
    }
}
// One iteration stops the library from repeating the ten-second wait, and real time is used
// because an idle process gathers little CPU time.
BENCHMARK(BM_IdleWindowCpu10s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}
