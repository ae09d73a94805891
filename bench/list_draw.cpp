// A full draw of a 375x667 list screen of 20 comment rows at scale 2, the frame a window shows
// while a finger drags the list; beside it the same rows with their labels only.
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/text/EmojiTextLabel.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vorlo;

namespace {

// Times only the drawing: each case builds its view tree once, before the timed loop, and every
// iteration renders that same tree again at scale 2. The comment case lets a TableView ask
// CommentRows for its cells, while the label case places its labels by hand at the same row
// height. The gap between the two times is therefore what the table and its full cells add to
// plain text.
constexpr int kRows = 20;
constexpr double kRowHeight = 100;

struct CommentRows : TableViewDataSource, TableViewDelegate {
    int numberOfRowsInSection(TableView&, int) override { return kRows; }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return kRowHeight; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        auto cell = CommentListCell::fromNib();
        cell->setBackgroundColor(Color::whiteColor());
        cell->nickName->setText("王妈妈 " + std::to_string(path.row));
        cell->sendTime->setText("2016-05-12 10:30");
        // The bracketed code goes through setEmojiText here; the label screen's text leaves it
        // out.
        cell->emojiContent->setEmojiText("今天宝宝在幼儿园表现很好[微笑]谢谢老师！");
        cell->openBtn->setTitle("公开", ControlState::Normal);
        return cell;
    }
};

std::shared_ptr<View> commentScreen(const std::shared_ptr<CommentRows>& rows)
{
    auto root = std::make_shared<View>(Rect { 0, 0, 375, 667 });
    root->setBackgroundColor(Color::whiteColor());
    auto table = std::make_shared<TableView>(Rect { 0, 0, 375, 667 });
    table->setDataSource(rows);
    table->setDelegate(rows);
    root->addSubview(table);
    // Lays the tree out before it is handed over, which keeps this pass out of the timed loop.
    root->layoutIfNeeded();
    return root;
}

// The same rows as plain labels: name, time and text of each visible row.
std::shared_ptr<View> labelScreen()
{
    auto root = std::make_shared<View>(Rect { 0, 0, 375, 667 });
    root->setBackgroundColor(Color::whiteColor());
    // Stops at the screen's bottom edge: rows 0 to 6 pass, the last starting at 600 and running
    // past 667, so 21 labels are made.
    for (int row = 0; row * kRowHeight < 667 && row < kRows; ++row) {
        double y = row * kRowHeight;
        auto add = [&](const Rect& frame, const std::string& text, double size) {
            auto label = std::make_shared<Label>(frame);
            label->setFont(Font::systemFont(size));
            label->setText(text);
            root->addSubview(label);
        };
        // The name ends at 60 + 175 = 235, where the time begins; time and text both end at 365.
        add({ 60, y + 10, 175, 18 }, "王妈妈 " + std::to_string(row), 14);
        add({ 235, y + 10, 130, 18 }, "2016-05-12 10:30", 12);
        add({ 60, y + 30, 305, 20 }, "今天宝宝在幼儿园表现很好谢谢老师！", 14);
    }
    return root;
}

void CommentListScreen(benchmark::State& state)
{
    Screen::main().set({ 375, 667 }, 2);
    // Held here until the loop ends, so the source outlives every render.
    auto rows = std::make_shared<CommentRows>();
    auto screen = commentScreen(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::render(*screen, 2));
}

void LabelsOnlyScreen(benchmark::State& state)
{
    auto screen = labelScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::render(*screen, 2));
}

}

BENCHMARK(CommentListScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LabelsOnlyScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
