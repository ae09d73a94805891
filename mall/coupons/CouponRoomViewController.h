// CouponRoomViewController: "领券大厅", the coupons the service gives away, a page at a time
// ("app/creditMall/getCouponList"), each a ticket with its claim button ("app/creditMall/couponFetch");
// a claim's answer redraws the ticket it was for. Opened with no values by the hub and the home page.
#pragma once

#include "mall/coupons/CouponPagedScreen.h"

#include "core/network/SendLedger.h"
#include "mall/coupons/CouponRecords.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace vorlo {

class Button;
class TableView;

class CouponRoomViewController : public CouponPagedScreen, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kTitle = "领券大厅";
    static constexpr const char* kPageName = "领券大厅";

    CouponRoomViewController();
    ~CouponRoomViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The claim button of a row (its tag).
    void fatchButtonAction(Button& sender);
    void loadCouponFetchData(int row);
    // The ledger's key of the claim of `couponId`, the same from every room.
    static std::string claimKey(const Json& couponId);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& tableview() const { return m_tableview; }
    const std::vector<CouponRoomModel>& dataSource() const { return m_dataSource; }

protected:
    std::shared_ptr<ScrollView> pagedList() const override;
    std::string pagePath() const override { return "app/creditMall/getCouponList"; }
    void addPageParameters(Json& parameters, int page) const override;
    void takeRecords(const Json& records, bool replace) override;
    bool hasRows() const override { return !m_dataSource.empty(); }
    void reloadList() override;

private:
    // A claim ended, from this room or another: its coupon takes the answer's figures.
    void claimEnded(const std::string& key, const Json& answer);

    std::shared_ptr<TableView> m_tableview;
    std::vector<CouponRoomModel> m_dataSource;
    // Hears the app's ledger: a coupon's button is off while its claim is out, from any room.
    ObserverToken m_claimsWatch;
};

}
