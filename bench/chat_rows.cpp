// Chat rows: the heights of 1,000 message rows (texts with faces and the five kinds) through the row
// height operation, against the bare text measurer on the same texts in the same run (goal: at most
// twice its time); and the whole history build of 5,000 messages (models and time rows).
#include "bench/CommentSamples.h"
#include "chat/conversation/ChatRowBuilder.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "chat/conversation/MessageModelManager.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/TextMeasurer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

std::vector<std::string> texts()
{
    static const char* const pieces[] = { "今天宝宝在幼儿园表现很好", "[:D]", "谢谢老师！", "Thank you, teacher", "[(D)]",
        "明天记得带水杯", "www.example.com/notice", "[({)]", "好的，收到", "周五下午三点开家长会，请准时参加。", "OK", "宝贝加油",
        "[):][;)]", "see you tomorrow", "老师辛苦了", "2016-05-20 运动会" };
    return vorlo::bench::sampleComments(pieces, 11);
}

// Every fifth message is a picture, a video, a location or a voice; the rest texts.
std::vector<std::shared_ptr<ImMessage>> messages(std::size_t count)
{
    auto samples = texts();
    std::vector<std::shared_ptr<ImMessage>> list;
    for (std::size_t i = 0; i < count; ++i) {
        ImMessageBody body;
        switch (i % 10) {
        case 2: body = ImMessageBody::makeImage("", "image.jpg", { 400.0 + i % 7, 300.0 }); break;
        case 4: body = ImMessageBody::makeVideo("", 10, { 320, 480 }); break;
        case 6: body = ImMessageBody::makeLocation(31.2, 121.5, "上海市黄浦区人民大道"); break;
        case 8: body = ImMessageBody::makeVoice("", static_cast<int>(i % 60)); break;
        default: body = ImMessageBody::makeText(samples[i % samples.size()]); break;
        }
        auto message = std::make_shared<ImMessage>();
        message->from = i % 3 ? "13900000002" : "13800000001";
        message->to = "13800000001";
        message->timestamp = 1767225600000LL + static_cast<std::int64_t>(i) * 45000;
        message->bodies.push_back(std::move(body));
        message->ext = Json { { "isPlayed", false } };
        list.push_back(std::move(message));
    }
    return list;
}

void useBenchClient()
{
    static bool done = [] {
        ImClient::setSharedFolder(std::filesystem::temp_directory_path() / "vorlo-bench-chat-im");
        return true;
    }();
    (void)done;
}

std::vector<std::shared_ptr<MessageModel>> models()
{
    useBenchClient();
    std::vector<std::shared_ptr<MessageModel>> list;
    for (const auto& message : messages(1000))
        list.push_back(MessageModelManager::modelWithMessage(message));
    return list;
}

void BM_RowHeights(benchmark::State& state)
{
    const auto rows = models();
    double total = 0;
    for (auto _ : state) {
        for (const auto& model : rows)
            total += IMChatViewCell::tableView(nullptr, { 0, 0 }, *model);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * std::int64_t(rows.size()));
}
BENCHMARK(BM_RowHeights)->Unit(benchmark::kMillisecond);

// The same texts (the text rows' contents) through the bare measurer, as the text bubble asks it.
void BM_BareTextMeasure(benchmark::State& state)
{
    std::vector<std::string> contents;
    for (const auto& model : models()) {
        if (model->type == 1)
            contents.push_back(model->content);
    }
    Font font = Font::systemFont(14);
    double total = 0;
    for (auto _ : state) {
        for (const auto& text : contents)
            total += TextMeasurer::measureAttributed(AttributedString(text), font, 200, 0, LineBreakMode::CharWrap).height;
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * std::int64_t(contents.size()));
}
BENCHMARK(BM_BareTextMeasure)->Unit(benchmark::kMillisecond);

void BM_HistoryBuild5000(benchmark::State& state)
{
    useBenchClient();
    const auto history = messages(5000);
    std::size_t rows = 0;
    for (auto _ : state) {
        ChatRowBuilder builder;
        rows = builder.formatMessages(history).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HistoryBuild5000)->Unit(benchmark::kMillisecond);

}
