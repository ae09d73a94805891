// Heights of 1,000 course list rows (emotion codes, 0 to 9 pictures, texts of one to many lines)
// through the list's one measuring row, against the bare label measurer on the same texts in the
// same run, at the row text's width (the screen's less 20) in its font.
#include "classlife/courses/VLCourseViewCell.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "widgets/text/EmojiTextLabel.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

constexpr double kScreenWidth = 375;
// 375 - 20 = 355 points. The baseline measures at this width, and the measuring row is checked
// against it.
constexpr double kTextWidth = kScreenWidth - 20;
Font textFont() { return Font::systemFont(14); }

void prepare()
{
    // Runs once per process, so the sandbox is emptied before the first benchmark and then shared
    // by both.
    static bool ready = [] {
        std::filesystem::path root = std::filesystem::temp_directory_path() / "vorlo-bench-course-rows";
        std::filesystem::remove_all(root);
        Sandbox::setRoot(root);
        Screen::main().setSize({ kScreenWidth, 667 });
        return true;
    }();
    (void)ready;
}

std::vector<CourseModel> courses()
{
    static const char* const sentences[] = { "今天我们学习了一首新的儿歌，", "[微笑]", "请家长在家里陪孩子一起唱一唱。", "[鼓掌][爱心]",
        "下周我们将认识更多的小动物，", "[大笑]", "孩子们都表现得非常棒！" };
    std::vector<CourseModel> records;
    for (int i = 0; i < 1000; ++i) {
        std::string content;
        // i * 7 modulo 14 is 0 for even i and 7 for odd i, so rows alternate between one piece and
        // eight. Steps of three pass through all seven sentences before repeating, so the eighth
        // piece is the first one again.
        const int pieces = 1 + (i * 7) % 14;
        for (int p = 0; p < pieces; ++p)
            content += sentences[(i + p * 3) % 7];
        std::string urls;
        // Joins i % 10 paths with commas, and none before the first: i = 3 gives
        // "/c/0.jpg,/c/1.jpg,/c/2.jpg", and i = 10 leaves the string empty for a row without
        // pictures.
        for (int n = 0; n < i % 10; ++n)
            urls += (n ? "," : "") + std::string("/c/") + std::to_string(n) + ".jpg";
        records.push_back(CourseModel::initWithDictionary({ { "courseId", i }, { "sendTitle", "课程" + std::to_string(i) }, { "content", content },
            { "senderId", 2002 }, { "nickname", "王老师" }, { "formatTime", "05-12 10:30" }, { "browseNum", i }, { "photoType", 0 },
            { "url", urls }, { "level", i % 6 } }));
    }
    return records;
}

// Reports the rate per row, so both benchmarks can be compared by items per second.
void perRow(benchmark::State& state, std::size_t count) { state.SetItemsProcessed(state.iterations() * std::int64_t(count)); }

void BM_CourseRowHeightsMeasuringRow(benchmark::State& state)
{
    prepare();
    const std::vector<CourseModel> records = courses();
    auto cell = VLCourseViewCell::measuringCell();
    cell->returnCellHeight(&records.front(), IndexPath::forRow(0, 1)); // the shared emotion patterns are built once per run
    // The two times compare only while the row's text has the baseline's font and width. If the
    // row's layout changes, this stops the run with an error: after SkipWithError the timed loop
    // below makes no passes.
    if (!(cell->content->font() == textFont()) || cell->content->frame().width() != kTextWidth)
        state.SkipWithError("the baseline measures in another font or width than the row's text");
    double total = 0;
    for (auto _ : state)
        for (const CourseModel& record : records)
            total += cell->returnCellHeight(&record, IndexPath::forRow(0, 1));
    benchmark::DoNotOptimize(total);
    perRow(state, records.size());
}
BENCHMARK(BM_CourseRowHeightsMeasuringRow)->Unit(benchmark::kMillisecond);

void BM_CourseRowHeightsBareMeasure(benchmark::State& state)
{
    prepare();
    // The contents are copied out before timing, so that building the records isn't measured.
    std::vector<std::string> texts;
    for (const CourseModel& record : courses())
        texts.push_back(record.content);
    Font font = textFont();
    double total = 0;
    // Measures just the content string of each record, without pictures or other parts of the row,
    // so the gap to the measuring row is what the rest of the row costs.
    for (auto _ : state)
        for (const std::string& text : texts)
            total += TextMeasurer::measure(text, font, kTextWidth, 0).height;
    benchmark::DoNotOptimize(total);
    perRow(state, texts.size());
}
BENCHMARK(BM_CourseRowHeightsBareMeasure)->Unit(benchmark::kMillisecond);

}
