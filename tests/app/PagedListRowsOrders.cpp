// The paging table's rows of the orders: my orders, the three record lists and the addresses.
#include "tests/app/PagedListRows.h"

#include "orders/address/AddressListViewController.h"
#include "orders/records/OrderListScreen.h"
#include "orders/records/ProductRecordViewController.h"
#include "orders/records/VLMyOrderController.h"
#include "orders/records/VLOrderTypeSelectView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace vorlo::test {

namespace {

constexpr int kOrderRows = 10;

// The good a record of an order list stands for: each order of a page comes as two records, one
// per good, so the rows are named by their goods.
std::string goodName(int page, int n) { return format("第%d页的商品%d", page, n); }

// An order list: "app/creditMall/myOrderList" pages of closed score-mall exchanges (no countdown).
PagedList orderList(std::string screen)
{
    PagedList row;
    row.screen = std::move(screen);
    row.target = "app/creditMall/myOrderList";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageIndex"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json orders = Json::array();
        for (int n = 1; n <= kOrderRows; ++n) {
            orders.push_back({ { "orderId", pageRecordId(page, (n + 1) / 2) }, { "type", 1 }, { "buyType", 0 }, { "productName", goodName(page, n) },
                { "orderStatus", "已完成" }, { "leftTime", 0 }, { "price", 1 }, { "amount", 100 }, { "createTime", "2026-12-01 10:00:00" } });
        }
        return Json { { "result", 0 }, { "resultInfo", { { "orderArray", orders }, { "totalNum", 99 } } } };
    };
    row.idsOfPage = [](int page) {
        std::vector<std::string> goods;
        for (int n = 1; n <= kOrderRows; ++n)
            goods.push_back(goodName(page, n));
        return goods;
    };
    row.shownIds = [](ViewController& screen) { return textsIn(dynamic_cast<OrderListScreen&>(screen).records(), "productName"); };
    // Only a filter or a forced reload asks the first page again.
    row.refreshes = false;
    row.list = [](ViewController& screen) -> std::shared_ptr<ScrollView> { return dynamic_cast<OrderListScreen&>(screen).tableView(); };
    return row;
}

PagedList myOrders()
{
    PagedList row = orderList("VLMyOrderController");
    // The filter: its button, then its second kind.
    row.changeQuery = [](ViewController& screen, Window& window) {
        auto& orders = dynamic_cast<VLMyOrderController&>(screen);
        Rect button = orders.filterButton()->convertRect(orders.filterButton()->bounds(), &window);
        window.tapAt({ button.midX(), button.midY() });
        if (!orders.typeView())
            return;
        auto table = orders.typeView()->table();
        Rect kind = table->convertRect(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), &window);
        window.tapAt({ kind.midX(), kind.midY() });
    };
    return row;
}

PagedList addresses()
{
    PagedList row;
    row.screen = "AddressListViewController";
    row.arguments = { { "selectAddressId", 0 } };
    row.target = "app/scoreShop/addressCrud/query";
    row.skipsHeldRows = true;
    row.pageOf = [](const FakeSchoolServer::Request& request) { return pageIn(request, "pageNo"); };
    row.page = [](int page, const FakeSchoolServer::Request&) {
        Json records = Json::array();
        for (int n = 1; n <= kOrderRows; ++n) {
            records.push_back({ { "id", pageRecordId(page, n) }, { "name", format("收件人%d", n) }, { "phone", "13800000001" }, { "province", "上海市" },
                { "city", "上海市" }, { "county", "徐汇区" }, { "street", format("第%d页%d号", page, n) }, { "isDefault", 1 } });
        }
        return Json { { "result", 0 }, { "resultInfo", records } };
    };
    row.idsOfPage = [](int page) { return pageIds(page, kOrderRows); };
    row.shownIds = [](ViewController& screen) { return textsIn(dynamic_cast<AddressListViewController&>(screen).addrArr(), "id"); };
    // Only a hand-back of the form asks the first page again.
    row.refreshes = false;
    return row;
}

}

std::vector<PagedList> orderPagedLists()
{
    auto services = orderList("ProductRecordViewController");
    services.make = [] { return std::make_shared<ProductRecordViewController>(); };
    return { myOrders(), orderList("MyOrderViewController"), orderList("VLRecordController"), services, addresses() };
}

}
