// Link detection over 100 KB of received chat text: the chat bubble's web addresses
// (LinkDetector) and the emoji label's links (web addresses, reply names, e-mail, at-names and
// topics), on a text made to make a backtracking matcher work hard ("a.a.a." over and over, and
// spaced words with colons, a run of "w", a long e-mail local part) and on real chat text.
#include "platform/foundation/LinkDetector.h"
#include "widgets/text/EmojiTextLabel.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vorlo;

namespace {

constexpr std::size_t kBytes = 100 * 1024;

std::string repeated(const std::string& piece)
{
    std::string text;
    while (text.size() < kBytes)
        text += piece;
    return text;
}

const std::string& dots()
{
    static const std::string text = repeated("a.a.a.");
    return text;
}

const std::string& spacedColons()
{
    static const std::string text = repeated("a a:a @a.a.a ");
    return text;
}

const std::string& wRun()
{
    static const std::string text = repeated("w");
    return text;
}

const std::string& localPartRun()
{
    static const std::string text = repeated("a") + "@";
    return text;
}

const std::string& chat()
{
    static const std::string text = repeated("今天宝宝在幼儿园表现很好，老师发了照片 www.school.cn/album?id=12 大家去看看。"
                                             "周五下午三点开家长会，请准时参加 http://127.0.0.1:8080/notice/3 谢谢！"
                                             "王妈妈: 收到了 @李老师 #运动会# 邮件 teacher@school.cn [微笑]\n");
    return text;
}

void detect(benchmark::State& state, const std::string& text)
{
    std::size_t links = 0;
    for (auto _ : state)
        links = LinkDetector::matches(text).size();
    state.counters["links"] = double(links);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

void label(benchmark::State& state, const std::string& text)
{
    auto shown = std::make_shared<EmojiTextLabel>(Rect { 0, 0, 305, 20 });
    shown->setDisableEmoji(true);
    shown->setIsNeedAtAndPoundSign(true);
    for (auto _ : state)
        shown->setEmojiText(text);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

void BM_LinkDetectorDots(benchmark::State& state) { detect(state, dots()); }
void BM_LinkDetectorSpacedColons(benchmark::State& state) { detect(state, spacedColons()); }
void BM_LinkDetectorChat(benchmark::State& state) { detect(state, chat()); }
void BM_EmojiLabelLinksDots(benchmark::State& state) { label(state, dots()); }
void BM_EmojiLabelLinksSpacedColons(benchmark::State& state) { label(state, spacedColons()); }
void BM_EmojiLabelLinksChat(benchmark::State& state) { label(state, chat()); }
void BM_EmojiLabelLinksWRun(benchmark::State& state) { label(state, wRun()); }
void BM_EmojiLabelLinksLocalPartRun(benchmark::State& state) { label(state, localPartRun()); }

}

BENCHMARK(BM_LinkDetectorDots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkDetectorSpacedColons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkDetectorChat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmojiLabelLinksDots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmojiLabelLinksSpacedColons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmojiLabelLinksChat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmojiLabelLinksWRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmojiLabelLinksLocalPartRun)->Unit(benchmark::kMillisecond);
