// OlderPostListController: the older course and recipe lists: the rows after the last row's id a
// page at a time (the "course.do" or "food.do" list), each row folding and unfolding in place to
// show its text and picture (the first row of the first page starts unfolded), the sender's modify
// and delete, and the rows laid out again as their pictures arrive. The kind names the requests and
// texts; no screen of the app opens these lists.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "widgets/cells/RefreshCellHeghtDelegate.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>

namespace vorlo {

class BaseService;
class Button;
class CourseCell;
class TableView;

class OlderPostListController : public InteractionBaseViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public PublishRefreshDelegate,
                                public RefreshCellHeghtDelegate,
                                public BaseServiceDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    struct Kind {
        const char* pageName;
        const char* titleKey;
        const char* emptyText;
        const char* idKey;
        const char* deleteTextKey;
        bool (*editRight)();
        int listTag;
        int deleteTag;
        // The ledger's key of a post's delete, shared with the other lists and the details.
        std::string (*deleteKey)(const Json& postId);
        // The kind of record its deletes are told as (RecordChanges).
        const char* record;
    };

    explicit OlderPostListController(const Kind& kind);
    ~OlderPostListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUiView() override;

    void sendBtnClick() override;
    void getData();
    void footerRefreshing();
    void tableFooterLoad() { footerRefreshing(); }
    void btnOpenAction(Button& sender);
    void btnDeleteAction(Button& sender);
    void btnModifyAction(Button& sender);
    void tapImage(View& picture);
    void refreshTableViewCell();

    // PublishRefreshDelegate
    void refreshContentList(const Json& contentDic) override;
    // RefreshCellHeghtDelegate
    void contentDetailRefresh(int index) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& courseData() const { return m_courseData; }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    const ListPager& listPager() const override { return m_pager; }

protected:
    // The kind's list page after `cursor` (0 first) and delete, through the given service.
    virtual std::shared_ptr<BaseService> makeService() = 0;
    virtual void askPage(BaseService& service, int cursor) = 0;
    virtual void askDelete(BaseService& service, const Json& id) = 0;
    virtual void fillRow(CourseCell& cell, const Json& row, int index) = 0;
    virtual std::shared_ptr<ViewController> makePublishPage() = 0;
    virtual std::shared_ptr<ViewController> makeModifyPage(const Json& row) = 0;

    std::weak_ptr<OlderPostListController> weakSelf();

private:
    // A page asks for the rows after the last held row's id; the first page (a refresh) after 0.
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json& result);
    void restoreRow(const Json& context);
    // A post's delete ended, from this list or elsewhere: a deleted post leaves the rows, and its
    // row's delete, off while it was out, comes back otherwise.
    void deleteEnded(const std::string& key);
    // A post of its kind deleted from any screen leaves the list.
    void postChanged(const RecordChanges::Change& change);
    void showNoDataTipImage();
    void attachFooter();
    void configureCell(CourseCell& cell, int row);
    void pushPage(const std::shared_ptr<ViewController>& page);

    const Kind& m_kind;
    ListPager m_pager;
    Json m_courseData = Json::array();
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<BaseService> m_service;
    std::shared_ptr<CourseCell> m_measuring;
    ObserverToken m_becomeActive;
    ObserverToken m_resignActive;
    ObserverToken m_deleteWatch;
    ObserverToken m_postChanges;
};

}
