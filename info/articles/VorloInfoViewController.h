// VorloInfoViewController: the information list: the articles the service pushed, as cards of up
// to four articles of one push, oldest at the top and newest at the bottom; a pull-down loads the
// next page. It shows the device's cached copy (the first two cards of page 1) at once while page
// 1 is asked for, and a tap on an article opens its page.
//
//     navigationController()->pushViewController(std::make_shared<VorloInfoViewController>(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace vorlo {

class Button;
class GetInfoListService;
class InfoListCell;
class TableView;

class VorloInfoViewController : public InteractionBaseViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public BaseServiceDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* kTitle = "Vorlo资讯";
    static constexpr const char* kPageName = "资讯列表";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr const char* kNetworkFailure = "获取数据失败，请检查网络连接";
    static constexpr std::size_t groupLimit = 4;

    VorloInfoViewController();
    ~VorloInfoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Asks the next page (older articles) unless a page is under way.
    void getData();
    void headerRereshing();
    void sortInformationData();
    // The records sorted by "sendTime" (text order) and walked into groups of one window, at most
    // four adjacent records each, every group's first headline ("isFirst" 1) moved to its front.
    static Json sortedRecords(const Json& records);
    static Json groupRecords(const Json& sorted);
    void builderItem(InfoListCell& cell, const Json& group);
    void btnClick(Button& sender);
    void showNoDataTipImage();

    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& infoListArr() const { return m_infoListArr; }
    const Json& infoGroupedArr() const { return m_infoGroupedArr; }
    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const ListPager& listPager() const override { return m_pager; }

private:
    std::weak_ptr<VorloInfoViewController> weakSelf();
    void pageAnswered(const ListPager::Ask& ask, const Json& result);
    void endLoading();

    Json m_infoListArr = Json::array();
    Json m_infoGroupedArr = Json::array();
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<GetInfoListService> m_getInfoList;
    ListPager m_pager;
};

}
