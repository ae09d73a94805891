// SelectRecommandWorkViewController: the choice of the own work that a caught recommend slot is
// bought for: the user's works in the activity, page by page, the first one chosen until another is
// tapped, and a bar with the price and "确定". Confirming checks the score, then the bound phone
// (binding it first when missing), and goes on to the pay-password screen (or its set-up screen
// when no pay password is set) with the slot's order.
//
//     auto choice = std::make_shared<SelectRecommandWorkViewController>(Json(301), 30);
//     navigation->pushViewController(choice, true);
#pragma once

#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "core/network/ListPager.h"

#include <memory>

namespace vorlo {

class ActivityWorkServoce;
class Button;
class Label;
class View;

class SelectRecommandWorkViewController : public SchoolPhotoBaseViewController, public ListPagerOwner {
public:
    static constexpr const char* kTitle = "选择推荐作品";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr double rowHeight = 100;
    static constexpr double barHeight = 50;

    // The activity's id and the slot's price in score.
    SelectRecommandWorkViewController(Json activityId, long long needScore);
    ~SelectRecommandWorkViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The list's pages go through its own pager, not the album base's page state.
    void tableHeaderRefresh() override;
    void tableFooterLoad() override;
    void sureButtonClickAction();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& activityId() const { return m_activityId; }
    long long activityScore() const { return m_activityScore; }
    int selectIndex() const { return m_selectIndex; }
    bool justGoToBindPhone() const { return m_justGoToBindPhone; }
    const std::shared_ptr<View>& selectView() const { return m_selectView; }
    const std::shared_ptr<Button>& sureButton() const { return m_sureButton; }
    const std::shared_ptr<Label>& scoreLabel() const { return m_scoreLabel; }
    const ListPager& listPager() const override { return m_pager; }

private:
    void loadPage(const ListPager::Ask& ask);
    void addSelectView();
    // The order for the chosen work, or none past the list.
    std::optional<Json> order() const;
    static bool hasBoundPhone();
    // The pay-password screen, or its set-up screen while no pay password is set.
    void openPayment(const Json& order, bool animatePayment);

    Json m_activityId;
    long long m_activityScore { 0 };
    int m_selectIndex { 0 };
    bool m_justGoToBindPhone { false };
    std::shared_ptr<ActivityWorkServoce> m_workService;
    // An empty later page says the works are all loaded and leaves the page to ask.
    ListPager m_pager { 1, ListPager::Advance::OnRows };
    std::shared_ptr<View> m_selectView;
    std::shared_ptr<Button> m_sureButton;
    std::shared_ptr<Label> m_scoreLabel;
};

}
