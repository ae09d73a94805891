/*
 * Supplies what the growth list adds to RankListController: header and storage keys, page request,
 * record shape and row filling, plus page-view logging. Pages travel through the base class and
 * its service. The own rank and value come from a separate callback request and join the base
 * again at takeOwnValues.
 */
#include "mall/ranking/GrowthRankingController.h"

#include "mall/RankService.h"
#include "widgets/cells/RankingCell.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// The base class keeps a reference to this, so it must outlive every list; a local would dangle.
const RankListController::Kind kGrowthList { "bang1.png", "我的排名：%d    我的成长值：%d", "userCurGrowthRank%d%d", "userCurGrow%d%d" };

}

GrowthRankingController::GrowthRankingController()
    : RankListController(kGrowthList)
{
}

void GrowthRankingController::initUiView()
{
    RankListController::initUiView();
    // The base call creates the table, so this has to follow it.
    table()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
}

void GrowthRankingController::viewDidAppear(bool animated)
{
    RankListController::viewDidAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void GrowthRankingController::viewDidDisappear(bool animated)
{
    RankListController::viewDidDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

int GrowthRankingController::pageTag() const { return RankService::kGrowthRankTag; }

void GrowthRankingController::requestPage(RankService& service, int page) { service.growthRank(page); }

Json GrowthRankingController::keptRecords(const Json& page) const
{
    Json kept = Json::array();
    // Taken by value: the page passed in stays unchanged, and growValue remains beside its copy.
    for (Json record : page) {
        record["scoreNum"] = json::member(record, "growValue");
        kept.push_back(std::move(record));
    }
    return kept;
}

void GrowthRankingController::getUserRankData()
{
    // The answer may come after the list is destroyed; the weak pointer then drops it without
    // keeping the list alive.
    std::weak_ptr<RankListController> weak = weakList();
    RankService::myGrowInfo([weak](const Json* answer) {
        if (auto list = std::static_pointer_cast<GrowthRankingController>(weak.lock()))
            list->growInfoAnswered(answer);
    });
}

void GrowthRankingController::growInfoAnswered(const Json* answer)
{
    // Checked first, so a list that was left shows no toast either.
    if (!isShowing())
        return;
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(ResponseEnvelope::refusalText(*answer, kNetworkFailure));
        return;
    }
    // A success without an object in resultInfo leaves the previous values standing.
    if (const Json& info = json::member(*answer, "resultInfo"); info.is_object())
        takeOwnValues(json::intValue(info, "currentRank"), json::intValue(info, "growValue"));
}

void GrowthRankingController::fillRow(RankingCell& cell, const Json& record, int position) { cell.setListData(record, position, userType, true); }

}
