// AttendanceSelClassView: the class choice of a teacher who manages the children: today's
// school-wide counts and the school's classes ("class"); a class opens its management screen. It
// tells its host of each request through the host's RightProgressDelegate, held weakly.
#pragma once

#include "classlife/attendance/RightProgressDelegate.h"

#include "core/network/BaseServiceDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "classlife/attendance/AttendanceCountHeader.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

class AttendanceService;
class Label;
class TableView;

class AttendanceSelClassView : public AttendanceCountedView, public TableViewDataSource, public TableViewDelegate, public BaseServiceDelegate {
public:
    static constexpr const char* kNibName = "AttendanceSelClassView";
    static constexpr const char* kNoClasses = "暂无班级数据";
    static constexpr double kRowHeight = 60;

    explicit AttendanceSelClassView(const Rect& frame = {});

    static std::shared_ptr<AttendanceSelClassView> create(const Rect& frame);

    std::shared_ptr<TableView> tableView;
    Json classData = Json::array();
    std::weak_ptr<RightProgressDelegate> delegate;
    std::shared_ptr<AttendanceService> service;
    std::shared_ptr<AttendanceService> service2;

    void loadData();
    void refreshScroll();

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    void layoutSubviews() override;

private:
    void setUp();
    void stopAnim();

};

}
