// ProblemViewController: "常见问题", the numbered list of the questions the server keeps; a row opens
// the question's answer page. Asked once when the view loads; no paging, no pull.
//
//     AppSeams::shared().screens.push(*this, "ProblemViewController");
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

class ProblemService;
class TableView;

class ProblemViewController : public BaseViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public BaseServiceDelegate {
public:
    static constexpr const char* kTitle = "常见问题";
    static constexpr const char* kPageName = "常见问题列表";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr double rowHeight = 60;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The questions ({"id", "title"}) in server order.
    const std::vector<Json>& cellArr() const { return m_cellArr; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    std::vector<Json> m_cellArr;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<ProblemService> m_problemService;
};

}
