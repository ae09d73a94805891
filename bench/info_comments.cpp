// Reloading an article's comment block that holds 1,000 comments (emotion codes, one to six
// lines), through the article page itself, against filling 1,000 comment rows once with the same
// records in the same run. The block's table is as tall as its rows, so a reload lays out and fills
// every row; the heights were measured when the comments arrived.
#include "info/articles/VorloInfoDetailViewController.h"

#include "widgets/cells/CommentListCell.h"

#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace vorlo;

namespace {

void prepare()
{
    static bool ready = [] {
        std::filesystem::path root = std::filesystem::temp_directory_path() / "vorlo-bench-info-comments";
        std::filesystem::remove_all(root);
        Sandbox::setRoot(root);
        Screen::main().setSize({ 375, 667 });
        return true;
    }();
    (void)ready;
}

Json comments()
{
    static const char* const pieces[] = { "老师辛苦了，", "[微笑]", "孩子回家一直在说运动会的事情，", "[鼓掌][爱心]", "我们一定准时参加！",
        "[大笑]", "请问需要带什么东西吗？", "谢谢分享这么好的文章。" };
    Json records = Json::array();
    for (int i = 0; i < 1000; ++i) {
        std::string content;
        // From one line to about six at the row's width.
        const int count = 1 + (i * 5) % 11;
        for (int p = 0; p < count; ++p)
            content += pieces[(i + p * 3) % 8];
        records.push_back({ { "content", content }, { "commentTime", "03-02 10:12" }, { "accountNick", i % 3 ? "" : "小明妈妈" },
            { "accountName", "家长" + std::to_string(i) }, { "logoUrl", "" }, { "level", i % 7 } });
    }
    return records;
}

void perRow(benchmark::State& state, std::size_t count) { state.SetItemsProcessed(state.iterations() * std::int64_t(count)); }

void BM_ArticleCommentBlockReload(benchmark::State& state)
{
    prepare();
    const Json records = comments();
    auto article = std::make_shared<VorloInfoDetailViewController>(601, "");
    article->view();
    // The first page of comments is asked (a pull-up) and answered with the page the screen asked,
    // as the request's answer names it.
    article->footerRefreshing();
    Json answer = { { "result", 0 }, { "amount", records.size() }, { "resultInfo", records }, { "askedPage", 1 } };
    if (const auto& asked = article->listPager().loading())
        answer.update(asked->carried());
    article->dataComplete(answer, 3111);
    if (article->commentArr().size() != records.size() || !article->table()) {
        state.SkipWithError("the block did not take the comments");
        return;
    }
    for (auto _ : state) {
        article->reloadDataAndScroll();
        article->table()->layoutIfNeeded();
    }
    benchmark::DoNotOptimize(article->table()->contentSize());
    if (article->table()->visibleCells().size() != records.size())
        state.SkipWithError("the reload did not fill every row");
    perRow(state, records.size());
}
BENCHMARK(BM_ArticleCommentBlockReload)->Unit(benchmark::kMillisecond);

void BM_CommentRowsFilledOnce(benchmark::State& state)
{
    prepare();
    const Json records = comments();
    std::vector<std::shared_ptr<CommentListCell>> cells;
    for (std::size_t i = 0; i < records.size(); ++i)
        cells.push_back(CommentListCell::fromNib());
    double total = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < records.size(); ++i)
            total += VorloInfoDetailViewController::fillCommentCell(*cells[i], records[i]);
    }
    benchmark::DoNotOptimize(total);
    perRow(state, records.size());
}
BENCHMARK(BM_CommentRowsFilledOnce)->Unit(benchmark::kMillisecond);

}
