// One tick of the order lists' pay countdown over 1,000 counting records of which 500 close in
// that tick (the tick walks every counting record and, as one closed, redraws the whole table),
// against one reloadData of the same table in the same run; both lay the table out after. The
// goal: the tick costs at most three reloads.
#include "orders/records/VLRecordController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace vorlo;

namespace {

// The time-album records with their page taken as a reply, no request in the way.
class CountingList : public VLRecordController {
public:
    using VLRecordController::takePage;
    using VLRecordController::resetList;
};

Json page()
{
    Json orders = Json::array();
    for (int i = 0; i < 1000; ++i)
        orders.push_back({ { "orderId", i }, { "type", 3 }, { "orderStatus", "待支付" }, { "leftTime", i % 2 == 0 ? 1 : 3600 },
            { "productName", "成长纪念册" }, { "price", 39.9 }, { "num", 1 }, { "amount", 3990 } });
    return { { "result", 0 }, { "resultInfo", { { "orderArray", orders }, { "totalNum", 1000 } } } };
}

std::shared_ptr<CountingList> makeList()
{
    // No server answers: the list's own first request fails in the background and changes nothing.
    setenv("VORLO_BASE_URL", "http://127.0.0.1:9/", 1);
    std::filesystem::path root = std::filesystem::temp_directory_path() / "vorlo-bench-order-countdown";
    std::filesystem::remove_all(root);
    Sandbox::setRoot(root);
    Screen::main().setSize({ 375, 667 });
    auto list = std::make_shared<CountingList>();
    list->view();
    return list;
}

void fill(CountingList& list, const Json& reply)
{
    list.resetList();
    ListPager::Ask first;
    first.page = 1;
    list.takePage(first, &reply);
    list.tableView()->layoutIfNeeded();
}

void BM_CountdownTick(benchmark::State& state)
{
    auto list = makeList();
    const Json reply = page();
    for (auto _ : state) {
        state.PauseTiming();
        fill(*list, reply);
        state.ResumeTiming();
        list->timeFireMethod();
        list->tableView()->layoutIfNeeded();
    }
    if (list->leftTimeIndexArr().size() != 1000)
        state.SkipWithError("not every record counted");
}
BENCHMARK(BM_CountdownTick)->Unit(benchmark::kMicrosecond);

void BM_TableReload(benchmark::State& state)
{
    auto list = makeList();
    const Json reply = page();
    fill(*list, reply);
    for (auto _ : state) {
        list->tableView()->reloadData();
        list->tableView()->layoutIfNeeded();
    }
}
BENCHMARK(BM_TableReload)->Unit(benchmark::kMicrosecond);

}
