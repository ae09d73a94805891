// VLRecordController: the time-album order records, counting down unpaid orders; it loads page 1
// again when it appears after a successful payment.
#pragma once

#include "orders/records/RecordListScreen.h"
#include "widgets/screens/ScreenRoles.h"

namespace vorlo {

class VLRecordController : public RecordListScreen, public AlbumOrderListScreen {
public:
    VLRecordController();

    void viewWillAppear(bool animated) override;

protected:
    Rect tableFrame() const override;
    void setUpTable(TableView& table) override;
    std::shared_ptr<TableViewCell> rowFor(TableView& table, const Json& record, int row) override;
    double rowHeight(const Json& record) const override;
    void openDetail(const Json& record) override;
};

}
