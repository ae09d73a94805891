// HeldSend: a screen's one send of the app's ledger (SendLedger) that may run steps of its own
// (checks, uploads) before the request that makes the change. The screen holds it from the tap; the
// request that makes the change takes it over (handOver() for SendLedger::post, delegateFor() for
// a delegate-style service), and that request's answer ends it whatever the screen does. A screen
// that goes before it hands its send over ends it, so no key stays busy with nobody to end it.
//
//     if (!m_save.start(SendLedger::key("albumAdd", schoolId))) return;   // that save is out
//     ...uploads answered to the screen...
//     auto delegate = m_save.delegateFor(weakSelf);
//     if (!delegate) return;                     // the send was ended meanwhile (a failed step)
//     std::make_shared<PhotoService>(delegate)->addAlbum(...);
#pragma once

#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorlo {

class HeldSend {
public:
    HeldSend() = default;
    HeldSend(const HeldSend&) = delete;
    HeldSend& operator=(const HeldSend&) = delete;
    ~HeldSend()
    {
        if (m_ticket && !m_handedOver)
            SendLedger::shared().finish(*m_ticket);
    }

    // Begins the send of `key`: false while that key is out, or this one's send.
    bool start(const std::string& key)
    {
        if (isRunning())
            return false;
        m_ticket = SendLedger::shared().start(key);
        m_handedOver = false;
        return m_ticket.has_value();
    }
    // Ends the send this holds (nothing when its request's answer already has): true, or false
    // when it holds none, so a stray answer ends nothing.
    bool finish()
    {
        if (!m_ticket)
            return false;
        SendLedger::shared().finish(*std::exchange(m_ticket, std::nullopt));
        m_handedOver = false;
        return true;
    }
    // A send began here and has not been finished here.
    bool isHeld() const { return m_ticket.has_value(); }
    // The held send is still under way in the ledger.
    bool isRunning() const { return m_ticket && SendLedger::shared().isCurrent(*m_ticket); }
    // The held send, taken over by the request that makes the change; nothing when none is held.
    std::optional<SendLedger::Ticket> handOver()
    {
        m_handedOver = m_ticket.has_value();
        return m_ticket;
    }
    // The delegate of the request that makes the change (see LedgerSendDelegate), or nullptr when
    // none is held. A service holds its delegate weakly: keep it in a local until the request is out.
    std::shared_ptr<LedgerSendDelegate> delegateFor(std::weak_ptr<BaseServiceDelegate> screen, LedgerSendDelegate::Recorded recorded = {})
    {
        auto ticket = handOver();
        if (!ticket)
            return nullptr;
        return LedgerSendDelegate::make(*ticket, std::move(screen), std::move(recorded));
    }
    // The same, where a successful answer that finds the screen gone runs `toldWhenGone` (what the
    // screen would have told the screens that show what it changed).
    std::shared_ptr<LedgerSendDelegate> delegateTellingWhenGone(std::weak_ptr<BaseServiceDelegate> screen, std::function<void()> toldWhenGone)
    {
        return delegateFor(screen, [screen, told = std::move(toldWhenGone)](const Json* answer) {
            if (told && screen.expired() && answer && ResponseEnvelope::hasSuccessResult(*answer))
                told();
        });
    }

private:
    std::optional<SendLedger::Ticket> m_ticket;
    bool m_handedOver { false };
};

}
