// VLMainScoreRankSubview: one list of the rank section: the first four entries of the score
// ranking (viewType 0) or of the growth ranking (1), drawn by the score mall's ranking row. It posts
// its request when made.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class VLMainScoreRankSubview : public View, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr double kListHeight = 288;
    static constexpr double kRowHeight = 72;
    static constexpr std::size_t kMaxRows = 4;

    static std::shared_ptr<VLMainScoreRankSubview> initWithFrame(const Rect& frame, int viewType);
    VLMainScoreRankSubview(const Rect& frame, int viewType);

    double viewHeight() const { return kListHeight; }
    int viewType() const { return m_viewType; }
    const Json& tableData() const { return m_tableData; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }

    // Reads an answer of "app/homePage/scoreRank" or "app/homePage/growRank".
    void readAnswer(const Json& answer);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void requestData();

    int m_viewType { 0 };
    Json m_tableData = Json::array();
    std::shared_ptr<TableView> m_tableView;
};

}
