// RankingViewController: the score ranking list, the teachers' ranking for a teacher and the
// school's parents' ranking for everyone else, with the own rank and score above it.
#pragma once

#include "mall/ranking/RankListController.h"

namespace vorlo {

class RankingViewController : public RankListController {
public:
    static constexpr const char* kPageName = "排行榜";

    RankingViewController();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<TableView>& rankTable() const { return table(); }
    int userCurScore() const { return userCurValue(); }

protected:
    void requestPage(RankService& service, int page) override;
    int pageTag() const override;
    void getUserRankData() override;
    void fillRow(RankingCell& cell, const Json& record, int position) override;
};

}
