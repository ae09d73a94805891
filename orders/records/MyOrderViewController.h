// MyOrderViewController: the score mall's exchange records (exchanged gifts, lottery prizes, rush
// buys), counting down pending orders; its back button returns to the mall.
#pragma once

#include "orders/records/RecordListScreen.h"
#include "widgets/screens/ScreenRoles.h"

namespace vorlo {

class MyOrderViewController : public RecordListScreen, public MallOrderListScreen {
public:
    MyOrderViewController();

    void backClick() override;

protected:
    bool loadsFromViewLoad() const override { return true; }
    void setUpTable(TableView& table) override;
    std::shared_ptr<TableViewCell> rowFor(TableView& table, const Json& record, int row) override;
    double rowHeight(const Json& record) const override;
    void openDetail(const Json& record) override;
};

}
