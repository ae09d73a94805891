// VLProductRecordDetailController: an online-video or custom-album package order's detail, shown
// only (the service period of a video package, the express of a custom album).
#pragma once

#include "orders/details/OrderDetailScreen.h"

namespace vorlo {

class VLProductRecordDetailController : public OrderDetailScreen {
public:
    explicit VLProductRecordDetailController(Json recordInfo);

protected:
    void initViews() override;
    std::string paidAmountText(const Json& detail) const override;
    bool showsReceiver() const override { return false; }
    bool showsExpress() const override;
    bool showsPeriod() const override;
    bool usesLoading() const override { return false; }

private:
    bool isVideo() const;
};

}
