// DiscountCouponPage: the base of the coupon chooser's two pages: a table of the coupons of the
// order's product type that the server counts as usable ("couponType" 0) or not (1) for the order's
// amount ("app/creditMall/getCanUsedCouponList", asked once, when the page loads). As a child page it
// takes its own back and right buttons out of the bar, so the chooser's stay.
#pragma once

#include "mall/coupons/CouponRecords.h"

#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace vorlo {

class TableView;

class DiscountCouponPage : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    explicit DiscountCouponPage(int couponType);
    ~DiscountCouponPage() override;

    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setAmount(double amount) { m_amount = amount; }
    double amount() const { return m_amount; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;

    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::vector<VLCanUsedCoupon>& discountArray() const { return m_discountArray; }

protected:
    // The table's height within the page's view.
    virtual double tableHeight(double pageHeight) const { return pageHeight; }
    virtual const char* emptyText() const = 0;
    // A record made from a reply item, before it is appended.
    virtual void prepare(VLCanUsedCoupon&) { }
    // After a successful reply has been taken and the table reloaded.
    virtual void pageTaken() { }

    std::vector<VLCanUsedCoupon> m_discountArray;

private:
    void getCouponList();
    void listAnswered(const Json* answer);

    int m_couponType;
    int m_type { 0 };
    double m_amount { 0 };
    std::shared_ptr<TableView> m_tableView;
};

}
