// ProblemDetailViewController: one common question and its answer, text paragraphs and pictures
// in server order; a tap on a picture opens the full-screen browser. Every row is built afresh each
// time the table asks for it or its height, so a picture that has come into the image cache shows
// at its own size after the delayed reload that its load schedules (2 s later; at most one fewer
// than the answer has items, and none once the page has been left).
//
//     navigationController()->pushViewController(std::make_shared<ProblemDetailViewController>(id, title), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ProblemService;
class TableView;

class ProblemDetailViewController : public BaseViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public BaseServiceDelegate {
public:
    static constexpr const char* kPageName = "常见问题解答";
    static constexpr double questionRowHeight = 90;

    ProblemDetailViewController(long long detailId, std::string detailTitle);
    ~ProblemDetailViewController() override;

    long long detailId() const { return m_detailId; }
    const std::string& detailTitle() const { return m_detailTitle; }
    // The answer's items ({"TYPE": 1 text, else a picture; "answer"}) in server order, and the
    // pictures of "TYPE" 2 among them, which the browser shows.
    const std::vector<Json>& cellArr() const { return m_cellArr; }
    const std::vector<Json>& picArr() const { return m_picArr; }
    int updateCount() const { return m_updateCount; }
    // Whether a delayed reload of the rows is still to come.
    bool hasPendingUpdate() const;
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The delayed reload.
    void updateTableview();
    // A tap on the picture of item `tag`.
    void tapImage(int tag);
    void selectPicture();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    // Row `row` laid out at its height (the cell's frame).
    std::shared_ptr<TableViewCell> makeRow(TableView& tableView, std::size_t row);
    void buildQuestion(TableViewCell& cell) const;
    void buildText(TableViewCell& cell, const Json& item) const;
    void buildPicture(TableViewCell& cell, std::size_t index);
    void scheduleUpdate();
    void cancelUpdates();

    long long m_detailId { 0 };
    std::string m_detailTitle;
    std::vector<Json> m_cellArr;
    std::vector<Json> m_picArr;
    int m_updateCount { 0 };
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<ProblemService> m_problemService;
    // The delayed reloads are filed under this token, so that they hold nothing of the screen.
    std::shared_ptr<int> m_updates { std::make_shared<int>(0) };
};

}
