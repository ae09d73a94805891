// VLOrderDetailViewController: a score-mall order's detail (lottery prize, rush buy, exchange);
// a lottery prize is completed in the order confirmation, the others paid online.
#pragma once

#include "orders/details/OrderDetailScreen.h"
#include "orders/records/OrderDetailDelegates.h"

#include "widgets/screens/ScreenRoles.h"

namespace vorlo {

class VLOrderDetailViewController : public OrderDetailScreen, public MallOrderDetailScreen {
public:
    explicit VLOrderDetailViewController(Json orderInfo);

    void setDelegate(std::weak_ptr<VLOrderDetailViewDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    void initViews() override;
    bool isPendingOrder() const override;
    std::string paidAmountText(const Json& detail) const override;
    void setUpButtons() override;
    void goToPay() override;
    bool showsCountdownLabel() const override;
    void tellCancelled() override;

private:
    std::weak_ptr<VLOrderDetailViewDelegate> m_delegate;
};

}
