// ApplyHistoryViewController: the user's custom-album orders ("相册订单记录"), page by page with a
// pull-up footer, each order a block of four rows: number and status, package and photos with the
// price, applicant, time. Its paging state is one ListPager: one page is asked at a time, and the
// page moves on only when a page with records has come, so a page that failed or came empty is
// asked again on the next pull.
//
//     navigation->pushViewController(std::make_shared<ApplyHistoryViewController>(), true);
#pragma once

#include "photobook/packages/CustomAlbumOrderRecord.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorlo {

class PrivateAlbumService;
class TableView;

class ApplyHistoryViewController : public BaseViewController,
                                   public BaseServiceDelegate,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public ListPagerOwner {
public:
    static constexpr const char* kTitle = "相册订单记录";
    static constexpr const char* kRunningStatus = "进行中";
    static constexpr const char* kCellIdentifier = "cell";
    static constexpr double kRowHeight = 50;
    static constexpr Color kRunningColor = Color::rgb(255, 0, 0);
    static constexpr Color kLightGrey = Color::white(2.0 / 3.0);

    ApplyHistoryViewController() = default;

    void viewDidLoad() override;
    void initView();
    void initTableView();
    // The first page: supersedes a page on its way.
    void loadData();
    // The next page, unless one is on its way.
    void getPrivateAlbumList();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& tTableView() const { return m_tTableView; }
    const std::vector<CustomAlbumOrderRecord>& CustomAlbumOrderArr() const { return m_CustomAlbumOrderArr; }
    const ListPager& listPager() const override { return m_pager; }

private:
    void send(const ListPager::Ask& ask);
    void finishLoading();

    std::shared_ptr<TableView> m_tTableView;
    std::vector<CustomAlbumOrderRecord> m_CustomAlbumOrderArr;
    ListPager m_pager;
    std::shared_ptr<PrivateAlbumService> m_PrivateAlbumServ;
};

}
