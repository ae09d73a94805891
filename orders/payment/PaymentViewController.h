// PaymentViewController: the pay-password screen. The user types the account's pay password (at
// most 6 characters) to spend score: a score-mall exchange creates its order, after which the money
// part is paid online or the result page shows; a class activity buys a recommend slot for a work.
// Only the password's MD5 digest leaves the screen; it is never logged or kept. One tap sends once:
// the screen is busy until the answer, a created order has spent the typed password (it is
// cleared, and a later confirmation goes on to that order's payment instead of making another),
// and leaving the stack clears the password and the busy state.
//
//     auto payment = std::make_shared<PaymentViewController>(true, orderDic);   // a PayOrderInfo
#pragma once

#include "core/BaseServiceDelegate.h"
#include "core/SentOnce.h"
#include "widgets/BaseViewController.h"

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
    bool isThreadRunning() const { return m_pay.isBusy(); }

    // The nib's outlets.
    std::shared_ptr<View> scoreView;
    std::shared_ptr<Label> payScore;
    std::shared_ptr<View> inputPwdView;
    std::shared_ptr<TextField> pwdTextField;
    std::shared_ptr<Button> payButton;
    std::shared_ptr<Button> forgetButton;

private:
    void payOrder(const std::string& digest, const SentOnce::Ticket& ticket);
    void payScoreMallOrder(const std::string& digest, const SentOnce::Ticket& ticket);
    void orderAnswered(const SentOnce::Ticket& ticket, const Json* answer);
    void buyRecommendSlot(const std::string& digest, const SentOnce::Ticket& ticket);
    // Ends the sending of `ticket`; false for a stray answer (the screen has left its stack since).
    bool endBusy(const SentOnce::Ticket& ticket);
    // Opens the online payment of the order this screen created.
    void openCharge();
    // The screen has left its stack: nothing typed or under way stays.
    void forget();

    Json m_orderDic;
    SentOnce m_pay;
    // The recommend slot's sending, whose answer comes through the service delegate.
    std::optional<SentOnce::Ticket> m_slotTicket;
    // An order was created here with money still to pay (its id is in the dictionary).
    bool m_orderCreated { false };
    std::shared_ptr<ActivityView> m_checkProgress;
    std::shared_ptr<ActivityService> m_activityService;
    std::unique_ptr<DismissKeyboard> m_dismissKeyboard;
};

}
