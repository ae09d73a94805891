// VorloNoticeViewController: the older notice list: the notices of the user's school and class a
// page at a time by notice id ("notice.do?list"), the first notices kept in the local cache and shown
// at once, a publish button for teachers with the edit right and a delete button on their own
// notices. A row opens the notice detail.
//
//     navigation->pushViewController(std::make_shared<VorloNoticeViewController>(), true);
#pragma once

#include "widgets/cells/RefreshCellHeghtDelegate.h"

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

namespace vorlo {

class Button;
class GetNoticeListService;
class NoticeListCell;
class TableView;

class VorloNoticeViewController : public InteractionBaseViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public PublishRefreshDelegate,
                                  public RefreshCellHeghtDelegate,
                                  public BaseServiceDelegate,
                                  public ListPagerOwner {
public:
    static constexpr const char* kPageName = "通知列表";
    static constexpr const char* kEmptyTitle = "暂时木有通知哦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    // How many notices of a first page the cache keeps.
    static constexpr std::size_t kCachedNotices = 4;

    VorloNoticeViewController();
    ~VorloNoticeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void initUiView() override;
    // Asks the first page (superseding a page under way) with `firstPage`, else the next page
    // unless one is under way.
    void getData(bool firstPage);
    void footerRereshing();
    void sendBtnClick() override;
    void btnDeleteAction(Button& sender);
    // A notice deleted from any screen leaves the list.
    void noticeChanged(const RecordChanges::Change& change);
    void btnModifyAction(Button&) { }
    void refreshTableViewCell();
    void showNoDataTipImage();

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
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const Json& tableData() const { return m_tableData; }
    const ListPager& listPager() const override { return m_pager; }

private:
    std::weak_ptr<VorloNoticeViewController> weakSelf();
    const std::shared_ptr<GetNoticeListService>& service();
    void configureCell(NoticeListCell& cell, int row);
    // Sends the page of `ask`: the first page asks id 0, a later one the id of the last row.
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json& result);
    void deleteAnswered(const Json& result, bool failed);
    void attachFooter();

    std::shared_ptr<TableView> m_tableView;
    ListPager m_pager;
    Json m_tableData = Json::array();
    std::shared_ptr<GetNoticeListService> m_getNoticeListService;
    // Fills a row off screen to measure it.
    std::shared_ptr<NoticeListCell> m_modeCell;
    ObserverToken m_noticeChanges;
    ObserverToken m_becomeActive;
    ObserverToken m_resignActive;
};

}
