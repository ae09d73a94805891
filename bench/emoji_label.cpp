// Emoji labels of 1,000 comments with emotion codes, web addresses, e-mail addresses and reply
// lines: building the label's text, pictures and links and sizing it as the comment cell does.
// Per comment: a new label each time (a cell being made), and one label reused (a cell reused).
#include "bench/CommentSamples.h"
#include "platform/ui/text/Utf16.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vorlo;

namespace {

const char* kAppPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";

std::vector<std::string> comments()
{
    static const char* const pieces[] = { "今天宝宝在幼儿园表现很好", "[微笑]", "谢谢老师！", "Thank you, teacher", "[鼓掌]", "明天记得带水杯",
        "见 www.school.cn/notice?id=12", "[爱心]", "好的，收到", "周五下午三点开家长会，请准时参加。", "邮件 teacher@school.cn",
        "宝贝加油", "[大笑][大笑]", "\n李老师:收到了", "老师辛苦了", "[不存在]", "2016-05-20 运动会", "\n王妈妈:谢谢[可爱]" };
    return vorlo::bench::sampleComments(pieces, 11);
}

std::shared_ptr<EmojiTextLabel> makeLabel()
{
    auto label = std::make_shared<EmojiTextLabel>(Rect { 60, 30, 305, 20 });
    label->setFont(Font::systemFont(14));
    label->setCustomEmojiRegex(kAppPattern);
    label->setCustomEmojiPlistName("emotionImage.plist");
    return label;
}

double show(EmojiTextLabel& label, const std::string& text)
{
    label.setFrame({ 60, 30, 305, 20 });
    label.setEmojiText(text);
    UITool::resizeLabel(label, std::int64_t(toUtf16(text).size()), label.emojiAmount());
    return label.frame().height();
}

void perComment(benchmark::State& state, std::size_t count)
{
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    state.counters["per_comment"] = benchmark::Counter(double(state.iterations()) * double(count),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_EmojiLabelNewPerComment(benchmark::State& state)
{
    const std::vector<std::string> texts = comments();
    makeLabel(); // the shared patterns and lists are built once per run, as after the first screen
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            auto label = makeLabel();
            total += show(*label, text);
        }
    }
    benchmark::DoNotOptimize(total);
    perComment(state, texts.size());
}
BENCHMARK(BM_EmojiLabelNewPerComment)->Unit(benchmark::kMillisecond);

void BM_EmojiLabelReused(benchmark::State& state)
{
    const std::vector<std::string> texts = comments();
    auto label = makeLabel();
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : texts)
            total += show(*label, text);
    }
    benchmark::DoNotOptimize(total);
    perComment(state, texts.size());
}
BENCHMARK(BM_EmojiLabelReused)->Unit(benchmark::kMillisecond);

}
