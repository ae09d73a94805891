// CheckServiceOrdderViewController: the last screen before a service package is paid. It shows the
// package (an online-video package with its period, kind 2, or a custom-album package with its photo
// count, kind 4) and its note, takes one coupon, and on confirm opens the online payment for the
// sum due or, when a coupon covers the whole price, places the order at once as a free charge with
// an empty channel and shows the result page.
//
//     auto confirm = std::make_shared<CheckServiceOrdderViewController>(package, 2);
//     navigation->pushViewController(confirm, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendLedger.h"
#include "core/protocols/UseDiscountDelegate.h"
#include "orders/confirm/CouponLine.h"
#include "widgets/screens/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class ChargeService;
class ImageView;
class Label;

class CheckServiceOrdderViewController : public BaseViewController, public BaseServiceDelegate, public UseDiscountDelegate {
public:
    static constexpr const char* kNibName = "CheckServiceOrdderViewController";
    static constexpr const char* kPageName = "确认订单";
    enum OrderKind { VideoPackage = 2, AlbumPackage = 4 };
    static constexpr double kVideoCouponTop = 215;
    static constexpr double kAlbumCouponTop = 130;

    CheckServiceOrdderViewController(Json orderInfo, int orderType);
    ~CheckServiceOrdderViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void useDiscount();
    void UseDiscountPassValue(int couponId) override;
    void checkButtonClickAction();
    void createOrder();
    // The coupon product type of the order kind: 1 a video package, 2 a custom-album package.
    static int couponTypeOf(int orderType) { return orderType == VideoPackage ? 1 : 2; }

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const Json& serviceInfoDic() const { return m_serviceInfoDic; }
    int orderType() const { return m_orderType; }
    double payMoneyAmount() const { return m_payMoneyAmount; }
    // Placing this kind of package's order (a send of the app's ledger): busy from the confirm to
    // its answer, from this confirmation or another.
    bool isThreadRunning() const;
    const CouponLine& coupons() const { return m_coupons; }
    const std::shared_ptr<Label>& noteLabel() const { return m_noteLabel; }

    // The nib's outlets.
    std::shared_ptr<View> videoProductView;
    std::shared_ptr<Label> comboName;
    std::shared_ptr<Label> price;
    std::shared_ptr<Label> startTime;
    std::shared_ptr<Label> endTime;
    std::shared_ptr<ImageView> productLogo;
    std::shared_ptr<View> albumProductView;
    std::shared_ptr<Label> albumName;
    std::shared_ptr<Label> albumPrice;
    std::shared_ptr<ImageView> albumLogo;
    std::shared_ptr<View> checkView;
    std::shared_ptr<Label> orderPrice;
    std::shared_ptr<Button> checkButton;

private:
    void couponsAnswered(const Json* answer);
    void initUiView();
    void showDue();
    // The confirm is off while the order is out and comes back when it ends.
    void showBusy(bool busy);

    Json m_serviceInfoDic;
    Json m_givenPackagePrice;
    int m_orderType;
    double m_payMoneyAmount { 0 };
    CouponLine m_coupons;
    ObserverToken m_orderWatch;
    std::shared_ptr<ActivityView> m_checkProgress;
    std::shared_ptr<Label> m_noteLabel;
};

}
