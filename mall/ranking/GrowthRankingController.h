// GrowthRankingController: the growth ranking list ("app/homePage/personalGrowRank"), with the own
// growth rank and value ("app/homePage/getMyGrowInfo") above it. Its pages are kept and cached with
// the growth value under "scoreNum" as well, the slot the score list shares.
#pragma once

#include "mall/ranking/RankListController.h"

namespace vorlo {

class GrowthRankingController : public RankListController {
public:
    static constexpr const char* kPageName = "成长值榜";

    GrowthRankingController();

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const std::shared_ptr<TableView>& tableView() const { return table(); }
    int userCurGrowth() const { return userCurValue(); }

protected:
    void initUiView() override;
    void requestPage(RankService& service, int page) override;
    int pageTag() const override;
    void getUserRankData() override;
    Json keptRecords(const Json& page) const override;
    void fillRow(RankingCell& cell, const Json& record, int position) override;

private:
    void growInfoAnswered(const Json* answer);
};

}
