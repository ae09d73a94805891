// PaymentViewController: the pay-password screen. The user types the account's pay password (at
// most 6 characters) to spend score: a score-mall exchange creates its order, after which the money
// part is paid online or the result page shows; a class activity buys a recommend slot for a work.
// Only the password's MD5 digest leaves the screen; it is never logged or kept. The order's send
// goes through the app's ledger, once per product until its answer whichever screen asks; its
// answer is recorded even after this screen has gone (the order lists refresh, and the
// confirmation below learns the order, going on to its payment instead of making another). A
// created order has spent the typed password, and leaving the stack clears it.
//
//     auto payment = std::make_shared<PaymentViewController>(true, orderDic);   // a PayOrderInfo
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendLedger.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace vorlo {

class ActivityService;
class ActivityView;
class Button;
class DismissKeyboard;
class Label;

class PaymentViewController : public BaseViewController, public BaseServiceDelegate, public TextFieldDelegate {
public:
    static constexpr const char* kNibName = "PaymentViewController";
    static constexpr const char* kPageName = "订单支付积分";
    static constexpr std::size_t kPasswordLimit = 6;

    // The flag has no effect (every caller passes true).
    PaymentViewController(bool scoreIsEnoughForPay, Json extraData);
    ~PaymentViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didMoveToParentViewController(ViewController* parent) override;

    void payButtonClickAction();
    void forgetPayPwdClickAction();

    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The score shown: the slot's price, the score part, or the whole score of the exchange.
    static long long shownScore(const Json& orderDic);

    const Json& orderDic() const { return m_orderDic; }
    // Whether this order's send is out in the app's ledger, from this screen or an earlier one.
    bool isThreadRunning() const;
    // The ledger's key of the send that an order dictionary makes.
    static std::string sendKey(const Json& orderDic);

    // The nib's outlets.
    std::shared_ptr<View> scoreView;
    std::shared_ptr<Label> payScore;
    std::shared_ptr<View> inputPwdView;
    std::shared_ptr<TextField> pwdTextField;
    std::shared_ptr<Button> payButton;
    std::shared_ptr<Button> forgetButton;

private:
    std::string sendKey() const;
    void payOrder(const std::string& digest, const SendLedger::Ticket& ticket);
    void payScoreMallOrder(const std::string& digest, const SendLedger::Ticket& ticket);
    void orderAnswered(const Json* answer);
    void buyRecommendSlot(const std::string& digest, const SendLedger::Ticket& ticket);
    // The send has ended: the loading box goes.
    void endBusy();
    // Opens the online payment of the order this screen created.
    void openCharge();
    // The screen has left its stack: nothing typed or under way stays.
    void forget();

    Json m_orderDic;
    // The recommend slot's sending, whose answer comes through the service delegate (the service
    // holds this screen until then).
    std::optional<SendLedger::Ticket> m_slotTicket;
    // An order was created here with money still to pay (its id is in the dictionary).
    bool m_orderCreated { false };
    std::shared_ptr<ActivityView> m_checkProgress;
    std::shared_ptr<ActivityService> m_activityService;
    std::unique_ptr<DismissKeyboard> m_dismissKeyboard;
};

}
