// ChargeViewController: pays the money part of an order online. It shows the sum due and three
// channels; a tapped channel asks the server for a charge, hands it to the payment client and
// follows the outcome, which comes back through the client's completion or, when the payment ran
// in another app, through the three payment notifications of the application delegate. From the
// tap to the outcome the payment is one send of the app's ledger, keyed by its order (sendKey), so
// a charge screen of the same order opened meanwhile asks nothing until it ends. A return counts
// only for the payment this screen opened with the payment client: leaving the screen abandons its
// open payment, and that payment's late return, like any earlier one, is not this screen's outcome.
//
//     // an existing order by id: kind 1 a score-mall order (yuan), kind 3 a time album (fen)
//     auto charge = std::make_shared<ChargeViewController>(orderId, "成长纪念册", 3990, 3);
//     // or the order itself: a PayOrderInfo or package dictionary (kinds 1, 2, 4), a time album (3)
//     auto charge = std::make_shared<ChargeViewController>(order);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendLedger.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityView;
class ChargeService;
class Label;
class TableView;
class VLTimeAlbumOrder;
struct PaymentError;

class ChargeViewController : public BaseViewController,
                             public BaseServiceDelegate,
                             public TableViewDataSource,
                             public TableViewDelegate {
public:
    static constexpr const char* kNibName = "ChargeViewController";
    static constexpr const char* kPageName = "在线支付";
    static constexpr double kTableTop = 95;
    static constexpr double kRowHeight = 70;

    enum OrderKind { ScoreMall = 1, VideoPackage = 2, TimeAlbum = 3, AlbumPackage = 4 };
    // The result page's codes.
    enum ResultCode { PackagePaid = 3, TimeAlbumPaid = 4, MallPaid = 5, PayFailed = 6 };

    struct Channel {
        const char* name;
        const char* detail;
        const char* icon;
        const char* channel;
    };
    static const std::array<Channel, 3>& channels();

    // An order the server already has, with its sum (yuan for kind 1, fen for kind 3).
    ChargeViewController(Json orderId, std::string productName, Json payMoney, int orderType);
    // The order itself: a dictionary for kinds 1, 2 and 4.
    ChargeViewController(Json orderInfo, int orderType);
    // A time-album order (kind 3).
    explicit ChargeViewController(std::shared_ptr<VLTimeAlbumOrder> order);
    ~ChargeViewController() override;

    // The sum due in yuan.
    double getRealPrice() const;
    // The sum in whole fen, rounded to the nearest.
    static std::int32_t amountInFen(double yuan);
    // The ledger's key of paying the order `orderId`, or for a package (kinds 2 and 4, whose order
    // the charge itself places) of placing the order of `package` (its record as the service
    // detail gives it: a video package by its name, months and period, an album package by its
    // name and photo count); the confirmation of a free package order shares it.
    static std::string sendKey(int orderType, const Json& orderId, const Json& package = nullptr);
    static std::string createVideoProductBodyWithName(const std::string& name, const Json& months);
    static std::string createAlbumProductBodyWithName(const std::string& name, const Json& photoNum);

    void getCertificate();
    void pay(const std::string& charge);
    void dealUserPaySuccess();
    void dealUserPayFail();
    void dealUserPayCancel();
    void backClick() override;
    // Pushes a fresh screen of the registry, not animated, on the selected tab's navigation (or `fallback`).
    static void pushOnCurrent(const std::string& className, const std::shared_ptr<NavigationController>& fallback);
    // Back from a screen of an order towards the order list `listClass`: with fewer than three screens
    // in the stack, pop and open the list on the current tab; when the screen below already shows the
    // order (`belowShowsOrder`), pop; otherwise pop to `home` (one screen when there is none) and open
    // the list.
    static void backToOrderList(const std::shared_ptr<NavigationController>& navigation, const std::string& listClass, bool belowShowsOrder,
        const std::shared_ptr<ViewController>& home);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int orderType() const { return m_orderType; }
    bool isRushBuy() const { return m_isRushBuy; }
    // Whether this order's payment is under way, from this screen or another.
    bool isThreadRunning() const { return SendLedger::shared().isBusy(chargeKey()); }
    // Whether this screen's payment is open with the payment client.
    bool isPaymentOpen() const { return m_openPayment && SendLedger::shared().isCurrent(*m_openPayment); }
    const std::string& payChannel() const { return m_payChannel; }
    const std::shared_ptr<TableView>& payTable() const { return m_payTable; }
    const std::shared_ptr<ActivityView>& checkProgress() const { return m_checkProgress; }

    // The nib's outlet.
    std::shared_ptr<Label> payPrice;

private:
    bool openedWithOrderId() const { return m_orderId.has_value(); }
    std::string chargeKey() const;
    void finishPayment(const SendLedger::Ticket& ticket, const std::string& result, const std::optional<PaymentError>& error);
    void endBusy();
    // The payment open with the client ends, with no outcome, when its screen goes.
    void abandonPayment();
    // The overlay shows while another screen's payment of this order is under way.
    void showOthersBusy();
    // The ticket of the charge being asked for, while its answer still counts.
    bool isAskingCharge() const { return m_chargeTicket && SendLedger::shared().isCurrent(*m_chargeTicket) && !m_openPayment; }
    void observe(const std::string& name, void (ChargeViewController::*handler)());
    void openResult(int code, const std::string& infoKey, bool withOrder);

    int m_orderType { ScoreMall };
    Json m_serviceInfoDic;
    std::shared_ptr<VLTimeAlbumOrder> m_timeAlbumOrder;
    std::optional<Json> m_orderId;
    std::string m_productName;
    Json m_payMoney;
    bool m_isRushBuy { false };
    std::string m_payChannel;
    // From the row tap until the outcome: the charge asked for, then the payment opened with it.
    std::optional<SendLedger::Ticket> m_chargeTicket;
    std::optional<SendLedger::Ticket> m_openPayment;
    std::shared_ptr<ActivityView> m_checkProgress;
    std::shared_ptr<TableView> m_payTable;
    std::vector<ObserverToken> m_observers;
    ObserverToken m_paymentWatch;
};

}
