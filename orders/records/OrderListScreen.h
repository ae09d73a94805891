// OrderListScreen: the base of the order lists (my orders and the three record lists). Its paging
// state is one ListPager, queried by the kind: pages from 1, one pull at a time, advancing only
// after a page that brought records; only the reply to its current ask counts, so a first page
// asked again (a filter, a forced reload) never shows a late earlier one. The counting lists keep one 1 s countdown over every
// pending record with time left, rebuilt after each page; cancel asks first and closes the row when
// the server did; a detail's hand-back closes every record of that id.
//
//     class VLRecordController : public OrderListScreen { int listType() const override { return 3; } ... };
#pragma once

#include "orders/records/OrderCells.h"
#include "orders/records/OrderDetailDelegates.h"

#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class TableView;

class OrderListScreen : public BaseViewController, public TableViewDataSource, public TableViewDelegate,
                        public VLOrderDetailViewDelegate, public VLRecordDetailViewDelegate, public ListPagerOwner {
public:
    static constexpr const char* kNoMoreData = "没有更多数据啦";

    explicit OrderListScreen(std::string pageName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(ViewController* parent) override;

    // A first page of the current kind, asked at once: an outstanding reply no longer counts.
    void tableHeaderRefresh();
    // The pull-up: the next page, nothing while a page is out.
    void tableFooterLoad();
    // The countdown's tick.
    void timeFireMethod();

    void orderCancelBtn(int row);
    void loadOrderCancel(int row);
    void goToPayMoneyMall(int row);
    void goToPayMoneyRush(int row);
    void goToPayMoney(int row);
    void passValue(std::int32_t orderId) override;
    // An order cancelled from any screen shows closed.
    void orderChanged(const RecordChanges::Change& change);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const Json& records() const { return m_records; }
    int productType() const { return m_productType; }
    const ListPager& listPager() const override { return m_pager; }
    const std::vector<std::size_t>& leftTimeIndexArr() const { return m_leftTimeIndexArr; }
    bool isCounting() const { return m_countDownTimer.isRunning(); }

protected:
    // The kind code sent as "type".
    void setProductType(int type) { m_productType = type; }
    virtual bool countsDown() const { return true; }
    virtual Rect tableFrame() const;
    virtual void setUpTable(TableView& table) = 0;
    // Whether the loading animation shows from the view load (else from the first appearance).
    virtual bool loadsFromViewLoad() const { return false; }
    virtual std::shared_ptr<TableViewCell> rowFor(TableView& table, const Json& record, int row) = 0;
    virtual double rowHeight(const Json& record) const = 0;
    virtual void openDetail(const Json& record) = 0;
    // A first page with records: its total.
    virtual void showTotal(long long total) = 0;
    virtual void showEmpty();
    virtual void hideEmpty();
    // Empties the list and stops the countdown (a filter, a forced reload).
    void resetList();

    // A reply to `ask` that still counts.
    void takePage(const ListPager::Ask& ask, const Json* reply);
    OrderRowActions rowActions();
    // Pushes an order detail and keeps it told of nothing else.
    void push(std::shared_ptr<ViewController> screen);
    Json& recordAt(int row);

private:
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json* reply);
    void rebuildCountdown();
    static OrderRecord::Kind pendingKind(const Json& record);
    void endPulls();

    std::string m_pageName;
    std::shared_ptr<TableView> m_tableView;
    Json m_records = Json::array();
    ListPager m_pager;
    ObserverToken m_orderChanges;
    int m_productType { 0 };
    bool m_loadingShown { false };
    std::vector<std::size_t> m_leftTimeIndexArr;
    std::vector<std::size_t> m_leftTimeMuArr;
    // The pending rule of each counting record, beside m_leftTimeMuArr.
    std::vector<OrderRecord::Kind> m_countingKinds;
    ScreenTimer m_countDownTimer;
};

}
