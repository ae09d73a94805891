/*
 * Fills in the score-specific steps of RankListController: which ranking to request, the tag that
 * goes with it, and how a row shows a record. The inherited userType decides between the two
 * rankings, while the identifiers sent come from the signed-in user's stored data. Both requests
 * go through the service passed in.
 */
#include "mall/ranking/RankingViewController.h"

#include "mall/RankService.h"
#include "widgets/cells/RankingCell.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace vorlo {

namespace {

// The rank comes before the score in the text, so the values have to be supplied in that order.
const RankListController::Kind kScoreList { "vorloScore.png", "我的排名：%d    我的积分：%d", "userCurRank%d%d", "userCurScore%d%d" };

}

RankingViewController::RankingViewController()
    : RankListController(kScoreList)
{
}

void RankingViewController::viewWillAppear(bool animated)
{
    RankListController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringRanking", ""));
}

void RankingViewController::viewWillDisappear(bool animated)
{
    RankListController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// Has to branch on userType exactly as requestPage does, or the tag would name the ranking that
// was not requested.
int RankingViewController::pageTag() const { return userType == 1 ? RankService::kTeacherRankTag : RankService::kParentRankTag; }

void RankingViewController::requestPage(RankService& service, int page)
{
    auto user = UserInfo::sharedUserInfo();
    const std::string imei = MD5::md5(DeviceIdTool::UDID16());
    // The parents' ranking is asked for with the school id as well; the teachers' one goes without
    // it.
    if (userType == 1)
        service.teacherRank(imei, json::description(user->userId), json::description(user->userType), std::to_string(page));
    else
        service.parentRank(imei, json::description(user->userId), json::description(user->userType), json::description(user->schoolId),
            std::to_string(page));
}

void RankingViewController::getUserRankData() { rankService()->userRankOfSignedInUser(); }

void RankingViewController::fillRow(RankingCell& cell, const Json& record, int position) { cell.setListData(record, position, userType); }

}
