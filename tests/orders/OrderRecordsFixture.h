// What the order list and detail tests stand on, over the orders fixture: scripted list pages by
// kind and page, scripted details and cancels, the cancel card answered by a chosen button, and
// readers of a list's rows.
#pragma once

#include "tests/orders/OrdersFixture.h"

#include "orders/records/OrderCells.h"
#include "orders/records/OrderListScreen.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <map>
#include <utility>

namespace vorlo::test {

// Plays the server's side of the order tests and the user's side of the cancel card. A list
// request is answered by looking up its type and pageIndex in a table the test fills with
// answerPage, and gets an empty page when nothing is found. The table is shared by the test and
// the server's handler, so both take the mutex. order() gives a complete record whose extra fields
// are merged last, so they override the arguments too. The other helpers wait for replies, move
// the clock and fetch cells, so a test reads a settled screen.
inline Json order(long long id, int type, const std::string& status, long long leftTime = 0, Json extra = Json::object())
{
    Json made = { { "orderId", id }, { "type", type }, { "orderStatus", status }, { "leftTime", leftTime }, { "productName", "商品" + std::to_string(id) },
        { "price", 9.9 }, { "payScore", 0 }, { "amount", 990 }, { "thumbnail", "pictures/gift1.jpg" } };
    made.update(extra);
    return made;
}

class OrderRecordsFixture : public OrdersFixture {
protected:
    // None leaves the card unanswered; Confirm runs the dialog's left action and Rethink its right
    // one.
    enum class Card { None, Confirm, Rethink };

    OrderRecordsFixture()
    {
        show(std::make_shared<ViewController>());
        // The dialog is kept before its action runs, so a test can read its texts whichever button
        // is chosen. The handler captures this fixture, so the destructor has to take it out of
        // the shared seams.
        AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) {
            dialogs.push_back(dialog);
            if (card == Card::Confirm && dialog.leftAction)
                dialog.leftAction();
            else if (card == Card::Rethink && dialog.rightAction)
                dialog.rightAction();
        };
        server.respond("POST", "app/creditMall/myOrderList", [this](const FakeSchoolServer::Request& request) {
            const Json body = request.json();
            const auto key = std::make_pair(json::intValue(body, "type"), json::integerValue(body, "pageIndex"));
            Answer answer = Answer::envelope({ { "result", 0 }, { "resultInfo", { { "orderArray", Json::array() }, { "totalNum", 0 } } } });
            std::lock_guard lock(pagesMutex);
            if (auto found = pages.find(key); found != pages.end())
                answer = found->second;
            return answer;
        });
        answerCancel(0);
    }
    ~OrderRecordsFixture() override { AppSeams::shared().showPopDialog = nullptr; }

    // A negative total means the number of records given; a test passes its own to act as if more
    // pages follow. Scripting the same kind and page again replaces the earlier reply.
    void answerPage(int type, long long page, const std::vector<Json>& records, long long total = -1, bool stall = false)
    {
        const Json orders(records);
        Answer answer = Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "orderArray", orders }, { "totalNum", total < 0 ? static_cast<long long>(orders.size()) : total } } } });
        answer.stall = stall;
        std::lock_guard lock(pagesMutex);
        pages[{ type, page }] = answer;
    }
    void answerCancel(int result) { server.answer("POST", "app/creditMall/orderCancel", Answer::envelope({ { "result", result }, { "failInfo", "取消失败" } })); }
    void answerDetail(const Json& detail) { server.answer("POST", "app/creditMall/myOrderDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", detail } })); }

    // Pushes the list and waits for its first page.
    template<class List> std::shared_ptr<List> openList()
    {
        auto list = std::make_shared<List>();
        navigation->pushViewController(list, false);
        // The request count is needed too, since a list that hasn't started its first request
        // isn't loading either.
        EXPECT_TRUE(waitFor([&] { return countOf("POST", "app/creditMall/myOrderList") >= 1 && !list->listPager().isLoading(); }));
        env.runUntilIdle();
        return list;
    }
    // Waits for the n-th list request's reply.
    void waitForPages(OrderListScreen& list, std::size_t count)
    {
        // The count runs from the start of the test, so the opening request is included.
        EXPECT_TRUE(waitFor([&] { return countOf("POST", "app/creditMall/myOrderList") >= count && !list.listPager().isLoading(); }));
        env.runUntilIdle();
    }
    // Scrolls to the row when the table has no cell for it, as a row out of sight may have none.
    // Null means there is no cell or it is of another class.
    template<class Cell> std::shared_ptr<Cell> row(OrderListScreen& list, int index)
    {
        auto& table = *list.tableView();
        table.layoutIfNeeded();
        if (!table.cellForRowAtIndexPath({ 0, index })) {
            table.scrollToRowAtIndexPath({ 0, index }, TableViewScrollPosition::Top, false);
            table.layoutIfNeeded();
        }
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath({ 0, index }));
    }
    static std::string shownTime(const CountdownOrderCell& cell) { return cell.waitToPay->isHidden() ? std::string("hidden") : cell.waitToPay->text(); }
    void tick(int times = 1)
    {
        // Goes one second at a time and lets the work settle after each, so a countdown is seen at
        // every step.
        for (int i = 0; i < times; ++i) {
            env.advanceBy(seconds(1));
            env.runUntilIdle();
        }
    }

    Card card { Card::Confirm };
    std::vector<AppSeams::ConfirmDialog> dialogs;
    std::mutex pagesMutex;
    std::map<std::pair<int, long long>, Answer> pages;
};

}
