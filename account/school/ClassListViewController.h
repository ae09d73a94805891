// ClassListViewController: the one-tap class chooser of staff who look after the whole school. It
// lists the school's classes and opens, for the tapped class, the feature screen of its type (by
// name, through the screen registry): 0 the homework list, 1 the course list, 7 the contacts,
// 8 publishing homework, 9 publishing a course; any other type opens nothing.
//
//     navigation->pushViewController(ClassListViewController::initWithType(0), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/ClassChooserScreen.h"
#include <nlohmann/json.hpp>
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class GetClassListService;
class TableView;
struct ScreenArgs;

class ClassListViewController : public BaseViewController,
                                public ClassChooserScreen,
                                public BaseServiceDelegate,
                                public TableViewDataSource,
                                public TableViewDelegate {
public:
    static constexpr const char* kNibName = "ClassListViewController";
    static constexpr const char* kPageName = "选择班级";
    static constexpr const char* kHeaderText = "请选择您要查看的班级";
    static constexpr const char* kCellIdentifier = "ClassListCell";
    static constexpr double kHeaderHeight = 55;
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<ClassListViewController> initWithType(int type);
    explicit ClassListViewController(int type);
    ~ClassListViewController() override;

    static void registerLayout();
    // The screen's name in the registry and what a tap on class `classId` opens for `type`, or
    // nothing for a type outside the table.
    struct Route {
        std::string className;
        Json values;
    };
    static std::optional<Route> routeFor(int type, const Json& classId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int detailType() const { return m_detailType; }
    // The table, from the screen's layout.
    std::shared_ptr<TableView> tableView;
    const Json& tableData() const { return m_tableData; }
    const std::shared_ptr<GetClassListService>& getClassListService() const { return m_getClassListService; }
    // A service put in before the screen loads is used in place of its own.
    void setGetClassListService(std::shared_ptr<GetClassListService> service) { m_getClassListService = std::move(service); }

private:
    int m_detailType { 0 };
    Json m_tableData;
    std::shared_ptr<GetClassListService> m_getClassListService;
};

}
