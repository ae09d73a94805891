// ApplyClassViewController: the class step of joining a kindergarten. It lists the classes of the
// school chosen in the school search, one of them ticked (the first at start), and its apply button
// opens the application form with the school, the ticked class and the user's phone number. While
// no class is listed the apply button does nothing.
//
//     navigation->pushViewController(ApplyClassViewController::initWithSchoolInfo(schoolEntry), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "core/network/BaseServiceDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class Button;
class SchoolService;
class TableView;
struct ApplyInfo;

class ApplyClassViewController : public AnalyticsPageScreen,
                                 public BaseServiceDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
public:
    static constexpr const char* kPageName = "加入幼儿园选择班级";
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 44;
    // The tag of a row's tick, shown on the chosen class only.
    static constexpr int kTickTag = 11;

    static std::shared_ptr<ApplyClassViewController> initWithSchoolInfo(Json schoolInfo);
    explicit ApplyClassViewController(Json schoolInfo);
    ~ApplyClassViewController() override;

    // "%@（%@）" of the class entry's "class_name" and "nick_name", a missing one as empty text.
    static std::string classTitle(const Json& classEntry);
    // The record the apply button hands to the form, or none while no class is listed.
    std::shared_ptr<ApplyInfo> makeApplyInfo() const;

    void viewDidLoad() override;
    void dataComplete(const Json& result, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void btnApplyClickAction();

    const Json& schoolInfo() const { return m_schoolInfo; }
    const Json& classList() const { return m_classList; }
    int selectIndex() const { return m_selectIndex; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<Button>& btnApply() const { return m_btnApply; }

private:
    Json m_schoolInfo;
    Json m_classList;
    int m_selectIndex { 0 };
    std::shared_ptr<SchoolService> m_schoolService;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<Button> m_btnApply;
};

}
