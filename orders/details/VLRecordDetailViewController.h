// VLRecordDetailViewController: a time-album order's detail; an unpaid order counts down while the
// screen shows and is paid online by its amount in fen.
#pragma once

#include "orders/details/OrderDetailScreen.h"
#include "orders/records/OrderDetailDelegates.h"

#include "widgets/screens/ScreenRoles.h"

namespace vorlo {

class VLRecordDetailViewController : public OrderDetailScreen, public AlbumOrderDetailScreen {
public:
    explicit VLRecordDetailViewController(Json recordInfo);

    void setDelegate(std::weak_ptr<VLRecordDetailViewDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    void initViews() override;
    bool isPendingOrder() const override;
    std::string paidAmountText(const Json& detail) const override;
    bool showsExpress() const override;
    void goToPay() override;
    Color closedStatusColor() const override { return Color::white(2.0 / 3.0); }
    bool loadsOnFirstAppearance() const override { return true; }
    bool stopsOnLeavingView() const override { return true; }
    void tellCancelled() override;

private:
    std::weak_ptr<VLRecordDetailViewDelegate> m_delegate;
};

}
