// ScoreRuleViewController: the score rules, per behaviour the score it earns and its limit, in the
// sections "系统行为", "日常使用" and "社交互动": the teachers' list for any user type but 0, the
// parents' list for 0, both shipped with the app.
//
//     navigation->pushViewController(std::make_shared<ScoreRuleViewController>(), true);
#pragma once

#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class TableView;

class ScoreRuleViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kPageName = "积分规则";

    ScoreRuleViewController();
    // Shows `ruleList` (sections of rules; none for no list) in place of the shipped one.
    explicit ScoreRuleViewController(std::shared_ptr<const Json> ruleList);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;

    const std::shared_ptr<TableView>& ruleTable() const { return m_ruleTable; }
    const std::vector<std::string>& titleArr() const { return m_titleArr; }
    const Json* ruleArr() const { return m_ruleArr.get(); }

private:
    void initUiView();
    void getScoreRuleData();
    const Json& section(int index) const;

    bool m_givenList { false };
    std::shared_ptr<const Json> m_ruleArr;
    std::vector<std::string> m_titleArr;
    std::shared_ptr<TableView> m_ruleTable;
};

}
