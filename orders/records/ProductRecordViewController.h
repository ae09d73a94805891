// ProductRecordViewController: the order records of the value-added services (online video and
// custom album packages), shown only: no countdown, no buttons.
#pragma once

#include "orders/records/RecordListScreen.h"

namespace vorlo {

class ProductRecordViewController : public RecordListScreen {
public:
    ProductRecordViewController();

protected:
    bool countsDown() const override { return false; }
    void setUpTable(TableView& table) override;
    std::shared_ptr<TableViewCell> rowFor(TableView& table, const Json& record, int row) override;
    double rowHeight(const Json&) const override { return 140; }
    void openDetail(const Json& record) override;
};

}
