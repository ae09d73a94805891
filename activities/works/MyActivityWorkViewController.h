// MyActivityWorkViewController: the works of one user, page by page in the server's order: the
// signed-in user's own works (across all activities, or in one) or another user's works in one
// activity. Rows are work cells in their own-works layout with praise, comment, collect and share;
// across activities each row carries its activity's title bar, which opens the activity. A row
// opens the work's detail.
//
//     auto mine = std::make_shared<MyActivityWorkViewController>(user->userId, user->userType, std::nullopt, true);
//     navigation->pushViewController(mine, true);
#pragma once

#include "activities/works/ActivityWorkBaseViewController.h"

#include "core/network/BaseServiceDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>

namespace vorlo {

class ActivityService;
class ActivityWorkCell;
class Button;
class TableView;

class MyActivityWorkViewController : public ActivityWorkBaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public BaseServiceDelegate {
public:
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    MyActivityWorkViewController(Json userId, Json userType, std::optional<Json> activityId, bool isMyWork);
    ~MyActivityWorkViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void tableHeaderRefresh() override;
    void tableFooterLoad() override;

    // Cell buttons; the sender's tag is the row.
    void praiseAction(Button& sender);
    void commentAction(Button& sender);
    void collectAction(Button& sender);
    void shareAction(Button& sender);
    void activityTitleAction(Control& sender);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    bool isMyWork() const { return m_isMyWork; }
    bool cellShowHeadView() const { return m_cellShowHeadView; }
    const std::shared_ptr<TableView>& table() const { return m_table; }

private:
    std::shared_ptr<MyActivityWorkViewController> self();
    Json* rowWork(int row);
    // A delegate for one request that hands its answer back with `sent`. Services hold their
    // delegate weakly: keep it in a variable until the request is sent, which then keeps it.
    std::shared_ptr<BaseServiceDelegate> carrier(Json sent);
    void loadPhotoData(const ListPager::Ask& ask);
    void workListAnswered(const ListPager::Ask& ask, const Json& result);
    void markAnswered(const Json& result, bool collect);
    void markFailed(const Json& error);

    Json m_userId;
    Json m_userType;
    std::optional<Json> m_activityId;
    bool m_isMyWork { false };
    bool m_cellShowHeadView { false };
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<ActivityWorkCell> m_modeCell;
    std::shared_ptr<ActivityService> m_activityService;
};

}
