// LedgerSendDelegate: the delegate of one send of the app's ledger (SendLedger) made through a
// delegate-style service. The service's request holds it, not the screen, so its answer always
// ends the ledger's send and is recorded; then it goes on to the screen, held weakly, in that
// screen's scope (a screen that has been left shows nothing of it).
//
//     const bool sent = LedgerSendDelegate::send<applyAttendService>(SendLedger::key("applyDecision", applyId), weakSelf,
//         [&](applyAttendService& service) { service.handleApplyInfo(...); });
//     if (!sent) return;                         // that decision is out, from here or elsewhere
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendLedger.h"

#include <functional>
#include <memory>

namespace vorlo {

class LedgerSendDelegate : public BaseServiceDelegate {
public:
    // Runs with the answer (nullptr for a failure) before the screen hears of it, whether or not
    // the screen is still there.
    using Recorded = std::function<void(const Json* answer)>;

    static std::shared_ptr<LedgerSendDelegate> make(SendLedger::Ticket ticket, std::weak_ptr<BaseServiceDelegate> screen,
        Recorded recorded = {});

    LedgerSendDelegate(SendLedger::Ticket ticket, std::weak_ptr<BaseServiceDelegate> screen, Recorded recorded);

    // Starts the send of `key` and, when none was under way, hands `send` a fresh service of its
    // own whose delegate is this kind; false when refused.
    template<class Service, class Send>
    static bool send(const std::string& key, std::weak_ptr<BaseServiceDelegate> screen, Send send, Recorded recorded = {})
    {
        auto ticket = SendLedger::shared().start(key);
        if (!ticket)
            return false;
        // The service holds its delegate weakly until its request is out, which then holds both.
        auto delegate = make(*ticket, std::move(screen), std::move(recorded));
        auto service = std::make_shared<Service>(delegate);
        send(*service);
        return true;
    }

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    // Ends the send; false for a stray answer.
    bool end(const Json* answer);

    SendLedger::Ticket m_ticket;
    std::weak_ptr<BaseServiceDelegate> m_screen;
    Recorded m_recorded;
};

}
