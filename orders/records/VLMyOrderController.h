// VLMyOrderController: my orders, every order of the user, narrowed to one kind by the filter in
// its header; rows, countdown, cancel and pay as the record lists. It loads page 1 of all kinds
// again when it appears after a successful payment.
//
//     navigation->pushViewController(std::make_shared<VLMyOrderController>(), true);
#pragma once

#include "orders/records/OrderListScreen.h"
#include "orders/records/VLOrderTypeSelectView.h"

#include "widgets/screens/ScreenRoles.h"

namespace vorlo {

class Button;
class ImageView;
class Label;

class VLMyOrderController : public OrderListScreen, public OrderTypeSelectViewDelegate, public OrderCentreScreen {
public:
    VLMyOrderController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The filter closes with the screen: it lies over the whole window.
    void viewWillDisappear(bool animated) override;

    void typeDidSelected(int type, const std::string& title) override;
    // The filter button's action.
    void classifyClick();

    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;

    const std::shared_ptr<Label>& recordLabel() const { return m_recordLabel; }
    const std::shared_ptr<Label>& totalLabel() const { return m_totalLabel; }
    const std::shared_ptr<Button>& filterButton() const { return m_filterButton; }
    const std::shared_ptr<ImageView>& classifyBtn() const { return m_classifyBtn; }
    const std::shared_ptr<VLOrderTypeSelectView>& typeView() const { return m_typeView; }
    const std::shared_ptr<View>& noDataView() const { return m_noDataView; }

protected:
    void setUpTable(TableView& table) override;
    std::shared_ptr<TableViewCell> rowFor(TableView& table, const Json& record, int row) override;
    double rowHeight(const Json& record) const override;
    void openDetail(const Json& record) override;
    void showTotal(long long total) override;
    void showEmpty() override;
    void hideEmpty() override;

private:
    void createHeadView();
    void showFilterTitle(const std::string& title);

    std::shared_ptr<View> m_headView;
    std::shared_ptr<Label> m_recordLabel;
    std::shared_ptr<Button> m_filterButton;
    std::shared_ptr<Label> m_totalLabel;
    std::shared_ptr<ImageView> m_classifyBtn;
    std::shared_ptr<View> m_noDataView;
    std::shared_ptr<VLOrderTypeSelectView> m_typeView;
};

}
