// AttendanceUserDetailViewController: "出园入园" of one day of one person: the date and the day's
// entries and exits in the order the server gives them ("kaoqinDetails").
//
//     auto detail = std::make_shared<AttendanceUserDetailViewController>("2026-03-02", Json(41), Json(0));
//     AppDelegate::shared()->Nav1()->pushViewController(detail, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

class AttendanceService;
class Label;
class TableView;

// The day and person come in through the constructor and have no setters, so another day means
// another instance, as AttendanceUserListView::itemClick makes for each record it opens. The
// controller is its own table data source, table delegate and service delegate, so rows and
// request results meet in this one object.
class AttendanceUserDetailViewController : public BaseViewController,
                                           public TableViewDataSource,
                                           public TableViewDelegate,
                                           public BaseServiceDelegate {
public:
    static constexpr const char* kTitle = "出园入园";
    static constexpr const char* kPageName = "出园入园详情";
    static constexpr const char* kEmpty = "暂无考勤数据";

    // The day ("yyyy-MM-dd"), the person and the person's type (0 child, 1 teacher).
    AttendanceUserDetailViewController(std::string date, Json userId, Json userType);

    // These getters return references to members, valid only as long as the controller lives; copy
    // the value to keep it longer.
    const std::string& date() const { return m_date; }
    const Json& userId() const { return m_userId; }
    const Json& userType() const { return m_userType; }
    const Json& data() const { return m_data; }
    // The reference is to the pointer member itself, so it shows a later reassignment; copy the
    // shared_ptr to keep the widget alive.
    const std::shared_ptr<Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    void stopSpinner();

    std::string m_date;
    // Held as Json, so the id and type stay in whatever JSON type the caller passed instead of
    // being forced to a number or a string.
    Json m_userId;
    Json m_userType;
    // Starts as an empty array, not as null, so data() is a list from construction on.
    Json m_data = Json::array();
    std::shared_ptr<Label> m_dateLabel;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<AttendanceService> m_service;
};

}
