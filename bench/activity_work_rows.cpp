// Heights of 1,000 activity work rows (three pictures, text with emotion codes, two replies) on the
// list's one sizing cell, against the bare rich-label measurer on the same texts in the same run:
// the work's text at the cell's text width and font, and its reply lines at the reply label's.
#include "activities/ActivityWorkInfo.h"
#include "activities/works/ActivityWorkCell.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/Text.h"
#include "widgets/text/EmojiTextLabel.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

constexpr double kScreenWidth = 375;

void prepare()
{
    // The initialiser of a static local runs once per process, so the folder is emptied on the
    // first call and later calls leave it alone. Both benchmarks call this first and so share one
    // sandbox root and one screen size, whichever of them runs first.
    static bool ready = [] {
        std::filesystem::path root = std::filesystem::temp_directory_path() / "vorlo-bench-activity-rows";
        std::filesystem::remove_all(root);
        Sandbox::setRoot(root);
        Screen::main().setSize({ kScreenWidth, 667 });
        return true;
    }();
    (void)ready;
}

std::vector<Json> works()
{
    // Plain text and emotion codes are mixed, and one entry holds two codes in a row.
    static const char* const pieces[] = { "我们的家乡真美", "[微笑]", "周末和爸爸妈妈一起去公园看花，", "[鼓掌][爱心]", "孩子画了一幅画。",
        "老师说画得很好", "[大笑]", "下次还要参加！" };
    std::vector<Json> records;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        // Text i gets 1 + i % 8 pieces, taken three apart. As 3 and 8 share no factor, no piece
        // repeats within a text. For i = 9 that is two pieces, at indexes 1 and 4: a code, then
        // the sentence about the painting.
        for (int p = 0; p < 1 + i % 8; ++p)
            text += pieces[(i + p * 3) % 8];
        // The first reply ends in a code in every record, so the reply lines have at least one
        // picture to lay out.
        Json replies = Json::array({ { { "replyNickName", "豆豆妈妈" }, { "content", std::string(pieces[i % 8]) + "[微笑]" } },
            { { "replyNickName", "乐乐" }, { "content", pieces[(i + 5) % 8] } } });
        records.push_back({ { "activityProductId", i }, { "activityType", 0 }, { "activityProductUrl", "w/1.jpg" },
            { "imageUrlArray", Json::array({ "w/1.jpg", "w/2.jpg", "w/3.jpg" }) }, { "activityProductDes", text }, { "reply", replies },
            { "replyCount", 2 }, { "activityPraiseNum", i } });
    }
    return records;
}

// Joins the replies as " name: content", one to a line, for the bare reply label to measure.
std::string replyLines(const Json& work)
{
    std::string lines;
    for (const auto& reply : work["reply"])
        lines += " " + reply["replyNickName"].get<std::string>() + ": " + reply["content"].get<std::string>() + "\n";
    // Drops the newline after the last reply, which could otherwise count as one more line in the
    // height. The string must not be empty here, so a work needs at least one reply; works() gives
    // each two.
    lines.pop_back();
    return lines;
}

void BM_WorkRowHeightsSizingCell(benchmark::State& state)
{
    prepare();
    const std::vector<Json> records = works();
    auto cell = ActivityWorkCell::fromNib();
    cell->caculateCellHeight(records.front(), false, false); // the shared emotion patterns are built once per run
    // The sum runs over all iterations and is read after the loop, so the height calls can't be
    // optimised away.
    double total = 0;
    for (auto _ : state)
        for (const Json& work : records)
            total += cell->caculateCellHeight(work, false, false);
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * std::int64_t(records.size()));
}
BENCHMARK(BM_WorkRowHeightsSizingCell)->Unit(benchmark::kMillisecond);

void BM_WorkRowHeightsBareMeasure(benchmark::State& state)
{
    prepare();
    const std::vector<Json> records = works();
    auto cell = ActivityWorkCell::fromNib();
    // Two bare labels as the cell's text and reply labels are: width, font, pattern and pictures.
    auto label = [](const EmojiTextLabel& like) {
        auto bare = std::make_shared<EmojiTextLabel>(Rect { 0, 0, like.frame().width(), 0 });
        bare->setFont(like.font());
        bare->setNumberOfLines(0);
        bare->setCustomEmojiRegex(ActivityWorkInfo::emotionPattern);
        bare->setCustomEmojiPlistName(ActivityWorkInfo::emotionList);
        return bare;
    };
    // Width and font are read from a real cell, so a change to the cell's layout carries over to
    // this baseline.
    auto text = label(*cell->content);
    auto reply = label(*cell->replyLabel1);
    // The strings are taken out of the JSON before the timed loop, so that the baseline pays for
    // measuring alone.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Json& work : records)
        texts.emplace_back(work["activityProductDes"].get<std::string>(), replyLines(work));
    double total = 0;
    for (auto _ : state) {
        for (const auto& [des, lines] : texts) {
            text->setEmojiTextForMeasuring(des);
            // The length is passed in UTF-16 units, not bytes: a Chinese character here is three
            // bytes in UTF-8 but one unit. The text is set first because emojiAmount() is read
            // from the label, and the height is read from the frame after the resize.
            UITool::resizeLabel(*text, static_cast<std::int64_t>(utf16Length(des)), text->emojiAmount());
            reply->setEmojiTextForMeasuring(lines);
            UITool::resizeLabel(*reply, static_cast<std::int64_t>(utf16Length(lines)), reply->emojiAmount());
            total += text->frame().height() + reply->frame().height();
        }
    }
    benchmark::DoNotOptimize(total);
    // One item is one work, text and replies together, so the rate compares directly with the
    // sizing cell's.
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}
BENCHMARK(BM_WorkRowHeightsBareMeasure)->Unit(benchmark::kMillisecond);

}
