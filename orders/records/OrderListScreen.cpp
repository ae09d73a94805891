/*
 * Runs a paged list of orders whose pending rows count down. A refresh or the footer takes an ask
 * from the pager, `send` passes it on, and the answer comes back through `pageAnswered` to
 * `takePage`, which updates `m_records`, the one source of the rows. The countdown keeps indexes
 * into those records, so it is rebuilt after each page taken by a list that counts down. The
 * timer, a cancel and a detail's hand-back all write the new state into the records first and then
 * reload rows. Subclasses supply the cells, heights and details.
 */
#include "orders/records/OrderListScreen.h"

#include "orders/records/OrderRequests.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {
constexpr const char* kEmptyText = "暂时木有订单哦";
}

OrderListScreen::OrderListScreen(std::string pageName)
    : m_pageName(std::move(pageName))
{
}

// Needs a screen already owned by a shared_ptr, because of `shared_from_this()`. The table is
// complete, with source, delegate, footer and the subclass's set-up, before the first page is
// asked for in the last line.
void OrderListScreen::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_tableView = std::make_shared<TableView>(tableFrame());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<OrderListScreen>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The screen owns the table and the table keeps the footer's callback, so a strong pointer in
    // it would keep both alive for good.
    std::weak_ptr<OrderListScreen> weak = self;
    m_orderChanges = RecordChanges::shared().hear(RecordChanges::kOrder, weak, &OrderListScreen::orderChanged);
    m_tableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->tableFooterLoad();
    });
    setUpTable(*m_tableView);
    view()->addSubview(m_tableView);
    // Such a list shows the loading animation at once and marks it as shown; for the others the
    // first `viewWillAppear` does it.
    if (loadsFromViewLoad()) {
        m_loadingShown = true;
        showLoadingAnimation(true);
    }
    tableHeaderRefresh();
}

void OrderListScreen::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_pageName);
    // Only the first appearance may start the animation, and only while the page is still on its
    // way. Coming back from a detail does not show it again.
    if (!m_loadingShown) {
        m_loadingShown = true;
        if (m_pager.isLoading())
            showLoadingAnimation(true);
    }
}

void OrderListScreen::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_pageName);
}

void OrderListScreen::didMoveToParentViewController(ViewController* parent)
{
    // No parent means the screen has left its stack, and the countdown ends with it. Merely being
    // covered by another screen leaves the timer running.
    BaseViewController::didMoveToParentViewController(parent);
    if (!parent)
        m_countDownTimer.stop();
}

Rect OrderListScreen::tableFrame() const
{
    const Size screen = Screen::main().size();
    return { 0, 0, screen.width, screen.height - 20 };
}

// The index lists go together with the records they point into. This only empties the list; the
// caller has to ask for a new page.
void OrderListScreen::resetList()
{
    m_countDownTimer.stop();
    m_records = Json::array();
    m_leftTimeIndexArr.clear();
    m_leftTimeMuArr.clear();
    m_countingKinds.clear();
    if (m_tableView)
        m_tableView->reloadData();
}

// The type travels inside the ask, and `send` reads it from there, so a page goes out with the
// type it was asked for even if `m_productType` changes.
void OrderListScreen::tableHeaderRefresh() { send(m_pager.refresh(Json { { "type", m_productType } })); }

void OrderListScreen::tableFooterLoad()
{
    // The pager gives no ask when there is no further page to send for, and then nothing goes out.
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

void OrderListScreen::send(const ListPager::Ask& ask)
{
    std::weak_ptr<OrderListScreen> weak = std::static_pointer_cast<OrderListScreen>(shared_from_this());
    // The ask is copied into the callback because the answer is matched against it in
    // `pageAnswered`. If the screen has gone by then, the answer is dropped.
    OrderRequests::listPage(ask.page, json::intValue(ask.query, "type"), [weak, ask](const Json* reply) {
        if (auto self = weak.lock())
            self->pageAnswered(ask, reply);
    });
}

void OrderListScreen::endPulls()
{
    if (m_tableView)
        m_tableView->footerEndRefreshing();
}

void OrderListScreen::pageAnswered(const ListPager::Ask& ask, const Json* reply)
{
    // An answer to an ask that a later one has replaced must not mix its rows into the new list.
    if (!m_pager.isCurrent(ask))
        return;
    // The screen still exists but is off its stack: the ask is closed in the pager and nothing on
    // the screen is touched.
    if (hasBeenLeft()) {
        m_pager.failed(ask);
        return;
    }
    takePage(ask, reply);
}

void OrderListScreen::takePage(const ListPager::Ask& ask, const Json* reply)
{
    endPulls();
    showLoadingAnimation(false);
    // A failure keeps the rows already shown and leaves the countdown as it is; only the pager and
    // the user are told.
    if (!reply || !ResponseEnvelope::hasSuccessResult(*reply)) {
        m_pager.failed(ask);
        OrderRequests::toastFailure(reply);
        return;
    }
    const Json& info = json::member(*reply, "resultInfo");
    const Json& page = json::member(info, "orderArray");
    const bool rows = page.is_array() && !page.empty();
    // Counts what the server sent, before entries that are not objects are dropped below. A page
    // of 10 with one null entry counts as 10 for the pager, though the list gains at most 9 rows.
    m_pager.received(ask, rows ? page.size() : 0);
    if (rows) {
        hideEmpty();
        // The old rows give way only now that their replacements are here, so a failed refresh
        // does not empty the list.
        if (ask.replaces) {
            showTotal(json::integerValue(info, "totalNum"));
            m_records = Json::array();
        }
        Json records = Json::array();
        for (const Json& record : page)
            if (record.is_object())
                records.push_back(record);
        // A record that shifted from the page before comes again: the list shows it once. Equal
        // records of one page are rows of their own (two alike goods of one order).
        ListPager::appendNew(m_records, records, OrderRecord::rowKey, ListPager::WithinPage::AsSent);
        m_tableView->reloadData();
    } else if (ask.replaces) {
        showEmpty();
    } else {
        ToastChannel::show(kNoMoreData);
    }
    // Done after appended pages as well, since their pending rows have to join the countdown.
    if (countsDown())
        rebuildCountdown();
}

void OrderListScreen::showEmpty()
{
    const Size screen = Screen::main().size();
    ListEmptyView::show({ 0, 0, screen.width, screen.height }, view(), false);
    ListEmptyView::setTitleText(kEmptyText);
}

void OrderListScreen::hideEmpty() { ListEmptyView::dismissFromSuperView(view()); }

// Whatever is not a score-mall order is judged by the time album's rule for pending.
OrderRecord::Kind OrderListScreen::pendingKind(const Json& record)
{
    return OrderRecord::kind(record) == static_cast<int>(OrderRecord::Kind::ScoreMall) ? OrderRecord::Kind::ScoreMall : OrderRecord::Kind::TimeAlbum;
}

// Collects the rows to count, with the index and the kind at the same position of two lists. For
// records with leftTime 90, 0 and 30, all pending, the indexes are 0 and 2. With nothing to count
// it returns early, and a timer still running finds an empty list and does nothing.
void OrderListScreen::rebuildCountdown()
{
    m_leftTimeIndexArr.clear();
    m_countingKinds.clear();
    for (std::size_t index = 0; index < m_records.size(); ++index) {
        const Json& record = m_records[index];
        const OrderRecord::Kind kind = pendingKind(record);
        if (json::integerValue(record, "leftTime") > 0 && OrderRecord::isPending(record, kind)) {
            m_leftTimeIndexArr.push_back(index);
            m_countingKinds.push_back(kind);
        }
    }
    m_leftTimeMuArr = m_leftTimeIndexArr;
    if (m_leftTimeIndexArr.empty())
        return;
    // Stopped before it starts again, so that loading a second page does not leave two timers
    // taking two seconds off per second.
    m_countDownTimer.stop();
    m_countDownTimer.start(seconds(1), std::weak_ptr<OrderListScreen>(std::static_pointer_cast<OrderListScreen>(shared_from_this())),
        &OrderListScreen::timeFireMethod);
}

// One tick takes a second off each counting record. A leftTime of 3 becomes 2, then 1, and the
// third tick closes the order, so it closes after three seconds.
void OrderListScreen::timeFireMethod()
{
    if (m_leftTimeMuArr.empty() || !m_tableView)
        return;
    bool closed = false;
    std::vector<IndexPath> counted;
    for (std::size_t at = 0; at < m_leftTimeMuArr.size(); ++at) {
        if (m_records.empty())
            break;
        const std::size_t index = m_leftTimeMuArr[at];
        // Only a record still pending counts: a cancel or a hand-back has closed it for good.
        if (index >= m_records.size() || !OrderRecord::isPending(m_records[index], m_countingKinds[at]))
            continue;
        Json& record = m_records[index];
        auto left = record.find("leftTime");
        // A missing leftTime counts as 0 and falls into the closing branch, so the write through
        // `left` below happens only when the field exists.
        const long long seconds = left == record.end() ? 0 : json::integerValue(*left);
        if (seconds < 2) {
            record["orderStatus"] = OrderRecord::kClosed;
            closed = true;
        } else {
            *left = seconds - 1;
            counted.push_back({ 0, static_cast<int>(index) });
        }
    }
    // A closed order needs the whole table reloaded, which also redraws the rows that merely
    // counted. Otherwise only the counted rows are redrawn, without animation.
    if (closed)
        m_tableView->reloadData();
    else if (!counted.empty())
        m_tableView->reloadRowsAtIndexPaths(counted, TableViewRowAnimation::None);
}

// A row outside the list gives a null value, which callers test with `is_null()`. That value is
// one shared static, reset on each call so that nothing written to it lasts. Use the reference at
// once: it does not outlive a change to `m_records`.
Json& OrderListScreen::recordAt(int row)
{
    static Json none;
    none = Json();
    if (row < 0 || static_cast<std::size_t>(row) >= m_records.size())
        return none;
    return m_records[static_cast<std::size_t>(row)];
}

void OrderListScreen::orderCancelBtn(int row)
{
    // A cancel of this order is already out, so the user is not asked a second time.
    if (OrderRequests::isCancelling(recordAt(row)))
        return;
    std::weak_ptr<OrderListScreen> weak = std::static_pointer_cast<OrderListScreen>(shared_from_this());
    OrderRequests::confirmCancel([weak, row] {
        if (auto self = weak.lock())
            self->loadOrderCancel(row);
    });
}

void OrderListScreen::loadOrderCancel(int row)
{
    // A copy, not a reference: the list may be replaced while the cancel is being handled.
    const Json record = recordAt(row);
    if (record.is_null())
        return;
    std::weak_ptr<OrderListScreen> weak = std::static_pointer_cast<OrderListScreen>(shared_from_this());
    const bool sent = OrderRequests::cancel(record, [weak](const Json* reply) {
        auto self = weak.lock();
        if (!self || self->hasBeenLeft())
            return;
        // A success has closed the row through the road of record changes.
        if (!reply || !ResponseEnvelope::hasSuccessResult(*reply)) {
            // The row's cancel button is on again.
            self->m_tableView->reloadData();
            OrderRequests::toastFailure(reply);
        }
    });
    // The reload lets the rows ask `OrderRequests::isCancelling` again, which switches this
    // order's cancel button off until the answer.
    if (sent)
        m_tableView->reloadData();
}

// Hears cancels of orders wherever in the app they were made; other kinds of change are ignored.
// The ids are compared as text. The timer then skips the row, as it is no longer pending.
void OrderListScreen::orderChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Cancelled)
        return;
    // Every row of that order, wherever the list has moved it since.
    bool closed = false;
    for (Json& record : m_records)
        if (json::text(record, "orderId") == change.id) {
            record["orderStatus"] = OrderRecord::kClosed;
            closed = true;
        }
    if (closed && m_tableView)
        m_tableView->reloadData();
}

// The hand-back from an order detail. It does not stop at the first match, because several rows
// can belong to one order; each is closed and redrawn by itself.
void OrderListScreen::passValue(std::int32_t orderId)
{
    for (std::size_t index = 0; index < m_records.size(); ++index) {
        Json& record = m_records[index];
        if (json::integerValue(record, "orderId") != orderId)
            continue;
        record["orderStatus"] = OrderRecord::kClosed;
        if (m_tableView)
            m_tableView->reloadRowsAtIndexPaths({ { 0, static_cast<int>(index) } }, TableViewRowAnimation::None);
    }
}

// Hands over only the order's id and type, no name or amount, unlike the two payments below.
void OrderListScreen::goToPayMoneyMall(int row)
{
    const Json& record = recordAt(row);
    if (!record.is_null())
        AppSeams::shared().screens.push(*this, "CheckOrderViewController", Json { { "orderId", json::member(record, "orderId") }, { "orderType", 1 } });
}

// The amount to pay is the record's "price", the same field that the rush-buy row shows.
void OrderListScreen::goToPayMoneyRush(int row)
{
    const Json& record = recordAt(row);
    if (!record.is_null())
        AppSeams::shared().screens.push(*this, "ChargeViewController",
            Json { { "orderId", json::member(record, "orderId") }, { "productName", json::text(record, "productName") },
                { "payMoney", json::member(record, "price") }, { "orderType", 1 } });
}

// A time album is paid by its "amount", while its row shows "price" beside the number ordered.
// Type 3 goes with this road, type 1 with the two above.
void OrderListScreen::goToPayMoney(int row)
{
    const Json& record = recordAt(row);
    if (!record.is_null())
        AppSeams::shared().screens.push(*this, "ChargeViewController",
            Json { { "orderId", json::member(record, "orderId") }, { "productName", json::text(record, "productName") },
                { "payMoney", json::member(record, "amount") }, { "orderType", 3 } });
}

// The actions live on in the rows' buttons, so they hold the screen weakly; a tap after it has
// gone does nothing.
OrderRowActions OrderListScreen::rowActions()
{
    std::weak_ptr<OrderListScreen> weak = std::static_pointer_cast<OrderListScreen>(shared_from_this());
    auto call = [weak](void (OrderListScreen::*method)(int)) {
        return [weak, method](int row) {
            if (auto self = weak.lock())
                ((*self).*method)(row);
        };
    };
    // The order must match the fields of OrderRowActions, which are filled by position. All four
    // have the same type, so a swap would still compile.
    return { call(&OrderListScreen::goToPayMoneyMall), call(&OrderListScreen::goToPayMoneyRush), call(&OrderListScreen::goToPayMoney),
        call(&OrderListScreen::orderCancelBtn) };
}

void OrderListScreen::push(std::shared_ptr<ViewController> screen)
{
    // Without a navigation controller the new screen is simply let go.
    if (auto navigation = navigationController())
        navigation->pushViewController(std::move(screen), true);
}

int OrderListScreen::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_records.size()); }

std::shared_ptr<TableViewCell> OrderListScreen::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // The subclass's `rowFor` receives null for a row that the list no longer has.
    return rowFor(table, recordAt(indexPath.row), indexPath.row);
}

std::optional<double> OrderListScreen::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return rowHeight(recordAt(indexPath.row));
}

void OrderListScreen::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json& record = recordAt(indexPath.row);
    // A tap on a row that has just gone from the list opens nothing.
    if (!record.is_null())
        openDetail(record);
}

}
