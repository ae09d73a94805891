// VLRecipeViewController: "食谱", the recipes of the signed-in user's class a page at a time
// ("app/garden/getFoodList"), below the user's recipe publications still in the publish queue
// (sending, or failed with resend, modify and delete). Teachers with the recipe edit right publish
// from the bar and modify and delete their own recipes; a tap opens the recipe detail.
//
//     navigation->pushViewController(std::make_shared<VLRecipeViewController>(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

class Button;
class TableView;
class VLBackgroundTask;
class VLRecipeCell;

class VLRecipeViewController : public InteractionBaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public PublishRefreshDelegate,
                               public BaseServiceDelegate,
                               public ListPagerOwner {
public:
    using TaskPtr = std::shared_ptr<VLBackgroundTask>;

    static constexpr const char* kPageName = "食谱列表";
    static constexpr const char* kEmptyText = "暂时木有食谱哦";
    static constexpr const char* kNoMoreData = "没有更多数据啦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    VLRecipeViewController();
    ~VLRecipeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadData();
    void loadLocalTask();
    void tableHeaderRefresh();
    void tableFooterLoad();
    void sendBtnClick() override;

    void modifyButtonAction(Button& sender);
    void deleteButtonAction(Button& sender);
    void taskModifyButtonAction(Button& sender);
    void taskDeleteButtonAction(Button& sender);
    void retryButtonClickAction(Button& sender);
    void dealbackgroundTaskResultInfo(const Json& object);

    // PublishRefreshDelegate
    void publishInBackgroundTassk() override { loadLocalTask(); }
    void publishDirectly() override { tableHeaderRefresh(); }
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& recipeArr() const { return m_recipeArr; }
    const std::vector<TaskPtr>& localTaskArr() const { return m_localTaskArr; }
    const std::shared_ptr<TableView>& foodTable() const { return m_foodTable; }
    // The section of the pending rows while there are any; the recipes' section.
    bool hasPendingSection() const { return !m_localTaskArr.empty(); }
    int recipeSection() const { return hasPendingSection() ? 1 : 0; }
    const ListPager& listPager() const override { return m_pager; }

private:
    std::weak_ptr<VLRecipeViewController> weakSelf();
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json& answer);
    void pageFailed(const ListPager::Ask& ask);
    void endRefreshing();
    void restoreRecipe(const Json& context);
    // A recipe's delete ended, from this list or elsewhere: a deleted recipe leaves the rows, and
    // its row's delete, off while it was out, comes back otherwise.
    void deleteEnded(const std::string& key);
    // A recipe deleted from any screen leaves the list.
    void recipeChanged(const RecordChanges::Change& change);
    void openModify(const Json& object, const Json& recipeId);
    TaskPtr pendingAt(const Button& sender) const;

    ListPager m_pager;
    Json m_recipeArr = Json::array();
    std::vector<TaskPtr> m_localTaskArr;
    std::shared_ptr<TableView> m_foodTable;
    std::shared_ptr<VLRecipeCell> m_measuring;
    ObserverToken m_taskObserver;
    ObserverToken m_deleteWatch;
    ObserverToken m_recipeChanges;
};

}
