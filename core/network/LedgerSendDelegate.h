// LedgerSendDelegate: the delegate of one send of the app's ledger (SendLedger) made through a
// delegate-style service. The service's request holds it, not the screen, so its answer always
// ends the ledger's send and is recorded; then it goes on to the screen, held weakly, in that
// screen's scope (a screen that has been left shows nothing of it). Its next responder is that
// screen, so what the service shows itself for the send (the failure's message) runs in that
// scope too. A screen's own delegate made
// for the request (a CarriedAnswer, which holds the screen weakly) goes through sendCarried(), which
// holds it for as long as the request.
//
//     const bool sent = LedgerSendDelegate::send<applyAttendService>(SendLedger::key("applyDecision", applyId), weakSelf,
//         [&](applyAttendService& service) { service.handleApplyInfo(...); });
//     if (!sent) return;                         // that decision is out, from here or elsewhere
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendLedger.h"

#include "platform/ui/Responder.h"

#include <functional>
#include <memory>

namespace vorlo {

class LedgerSendDelegate : public BaseServiceDelegate, public Responder {
public:
    // Runs with the answer (nullptr for a failure) before the screen hears of it, whether or not
    // the screen is still there.
    using Recorded = std::function<void(const Json* answer)>;

    static std::shared_ptr<LedgerSendDelegate> make(SendLedger::Ticket ticket, std::weak_ptr<BaseServiceDelegate> screen,
        Recorded recorded = {});

    // `held`, when there is one, lives as long as this.
    LedgerSendDelegate(SendLedger::Ticket ticket, std::weak_ptr<BaseServiceDelegate> screen, Recorded recorded,
        std::shared_ptr<BaseServiceDelegate> held = nullptr);

    // Starts the send of `key` and, when none was under way, hands `send` a fresh service of its
    // own whose delegate is this kind; false when refused.
    template<class Service, class Send>
    static bool send(const std::string& key, std::weak_ptr<BaseServiceDelegate> screen, Send send, Recorded recorded = {})
    {
        return sendHolding<Service>(key, std::move(screen), nullptr, send, std::move(recorded));
    }
    // The same, where the answer goes on through `carrier`, a delegate made for this request that
    // holds its screen weakly (a CarriedAnswer): the delegate holds the carrier, so it lives as
    // long as the request.
    template<class Service, class Send>
    static bool sendCarried(const std::string& key, std::shared_ptr<BaseServiceDelegate> carrier, Send send, Recorded recorded = {})
    {
        std::weak_ptr<BaseServiceDelegate> screen = carrier;
        return sendHolding<Service>(key, std::move(screen), std::move(carrier), send, std::move(recorded));
    }

    Responder* nextResponder() const override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    template<class Service, class Send>
    static bool sendHolding(const std::string& key, std::weak_ptr<BaseServiceDelegate> screen, std::shared_ptr<BaseServiceDelegate> held,
        Send& send, Recorded recorded)
    {
        auto ticket = SendLedger::shared().start(key);
        if (!ticket)
            return false;
        // The service holds its delegate weakly until its request is out, which then holds both.
        auto delegate = std::make_shared<LedgerSendDelegate>(*ticket, std::move(screen), std::move(recorded), std::move(held));
        auto service = std::make_shared<Service>(delegate);
        send(*service);
        return true;
    }

    // Ends the send; false for a stray answer.
    bool end(const Json* answer);

    SendLedger::Ticket m_ticket;
    std::weak_ptr<BaseServiceDelegate> m_screen;
    Recorded m_recorded;
    std::shared_ptr<BaseServiceDelegate> m_held;
};

}
