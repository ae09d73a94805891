// AttendanceUserListView: a person's attendance days, a page at a time ("kaoqinList"): the newest
// day in the header, the older days as rows with the month of the topmost in a label above them.
// Only the header day and the six after it open their events; a page moves on only when it
// brought days. It tells its host of each request through the host's RightProgressDelegate, held
// weakly.
//
//     auto list = AttendanceUserListView::create(view()->bounds());
//     list->delegate = host;
//     list->loadData();
#pragma once

#include "classlife/attendance/RightProgressDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

class AttendanceService;
class Control;
class Label;
class TableView;

class AttendanceUserListView : public View, public TableViewDataSource, public TableViewDelegate, public BaseServiceDelegate {
public:
    static constexpr const char* kNibName = "AttendanceUserListView";
    static constexpr double kRowHeight = 60;
    static constexpr int kLastOpenRecord = 6;
    static constexpr const char* kEmptyFirstPage = "暂无我的考勤数据";
    static constexpr const char* kNoMorePages = "考勤数据加载完毕";

    explicit AttendanceUserListView(const Rect& frame = {});

    // The view of the layout given `frame`, set up.
    static std::shared_ptr<AttendanceUserListView> create(const Rect& frame);

    std::shared_ptr<Label> todayDate;
    std::shared_ptr<Label> todayDay;
    std::shared_ptr<Label> todayWeek;
    std::shared_ptr<Label> todayInTime;
    std::shared_ptr<Label> todayOutTime;
    std::shared_ptr<Label> listDate;
    std::shared_ptr<TableView> tableView;
    // Record 0 is the header day, the rest are the rows.
    Json data = Json::array();
    std::shared_ptr<AttendanceService> service;
    std::weak_ptr<RightProgressDelegate> delegate;

    // The first page (the host's load); its days replace those shown.
    void loadData();
    // The next page (the footer's pull), or nothing while a page loads.
    void footerRefreshing();
    const ListPager& listPager() const { return m_pager; }
    void reloadData();
    // Opens the events of the record at the sender's tag.
    void itemClick(const Control& sender);
    void itemClick(int recordIndex);

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    void layoutSubviews() override;

private:
    void setUp();
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json& result);
    void stopAnim();

    ListPager m_pager;
    std::shared_ptr<View> m_header;
    std::shared_ptr<Label> m_inCaption;
    std::shared_ptr<Label> m_outCaption;
};

}
