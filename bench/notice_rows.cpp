// Heights of 1,000 notice list rows (HTML, emotion codes, 2 to 8 lines of text) through the list's
// one measuring cell, against the bare label measurer on the same stripped texts in the same run.
// Both measure at the preview's width (the screen's less 40) in its font; the rows' picture is in
// the image memory cache, as it is in a list that has shown it once, so that filling a row costs
// what it costs in the app and not an ever longer queue of loads that never run.
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "widgets/cells/VLNoticeCell.h"
#include "widgets/text/EmojiTextLabel.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

constexpr const char* kPicture = "pictures/notice.jpg";
constexpr double kScreenWidth = 375;
// The preview label's width and font in the row.
constexpr double kPreviewWidth = kScreenWidth - 40;
Font previewFont() { return Font::systemFont(13); }

// A sandbox of the benchmark's own whose image cache holds the rows' picture, loaded into memory.
void prepareSandbox()
{
    static bool ready = [] {
        std::filesystem::path root = std::filesystem::temp_directory_path() / "vorlo-bench-notice-rows";
        std::filesystem::remove_all(root);
        Sandbox::setRoot(root);
        Screen::main().setSize({ kScreenWidth, 667 });
        std::string url = UserInfo::getImgUrl(Json(kPicture));
        std::vector<std::uint8_t> png = Image::imageWithColor(Color::rgb(200, 120, 80))->pngData();
        Sandbox::writeFile(ImageLoader::shared().diskPath(url), std::string(png.begin(), png.end()));
        ImageLoader::shared().load(url, {});
        RunLoop::main().runUntilIdle();
        return ImageLoader::shared().cachedImage(url) != nullptr;
    }();
    if (!ready)
        std::abort();
}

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
            { "isTop", i % 2 }, { "logoUrl", i % 3 == 0 ? "" : kPicture }, { "formatTime", "2026-03-18 09:30:00" },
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
    prepareSandbox();
    const std::vector<Json> records = notices();
    auto modeCell = VLNoticeCell::measuringCell();
    modeCell->caculateCellHeight(records.front()); // the shared emotion patterns are built once per run
    if (!(modeCell->content()->font() == previewFont()) || modeCell->content()->frame().width() != kPreviewWidth)
        state.SkipWithError("the baseline measures in another font or width than the row's preview");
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
    prepareSandbox();
    std::vector<std::string> texts;
    for (const Json& record : notices())
        texts.push_back(StringUtil::flattenHTML(record["content"].get<std::string>(), true));
    Font font = previewFont();
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : texts)
            total += TextMeasurer::measure(text, font, kPreviewWidth, 0).height;
    }
    benchmark::DoNotOptimize(total);
    perRow(state, texts.size());
}
BENCHMARK(BM_NoticeRowHeightsBareMeasure)->Unit(benchmark::kMillisecond);

}
