/*
 * Passes an answer or a failure through end() before the screen hears of it. An answer whose
 * ticket is no longer current is dropped there, so it reaches neither the recorder nor the screen.
 */
#include "core/network/LedgerSendDelegate.h"

#include "platform/ui/ScreenScope.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace vorlo {

std::shared_ptr<LedgerSendDelegate> LedgerSendDelegate::make(SendLedger::Ticket ticket, std::weak_ptr<BaseServiceDelegate> screen,
    Recorded recorded)
{
    return std::make_shared<LedgerSendDelegate>(std::move(ticket), std::move(screen), std::move(recorded));
}

LedgerSendDelegate::LedgerSendDelegate(SendLedger::Ticket ticket, std::weak_ptr<BaseServiceDelegate> screen, Recorded recorded,
    std::shared_ptr<BaseServiceDelegate> held)
    : m_ticket(std::move(ticket))
    , m_screen(std::move(screen))
    , m_recorded(std::move(recorded))
    , m_held(std::move(held))
{
}

Responder* LedgerSendDelegate::nextResponder() const { return dynamic_cast<Responder*>(m_screen.lock().get()); }

bool LedgerSendDelegate::end(const Json* answer)
{
    if (!SendLedger::shared().isCurrent(m_ticket))
        return false;
    // The recorder runs while the send is still current, so what it stores is in place before
    // finish() ends the send; a failure finishes with a null Json.
    if (m_recorded)
        m_recorded(answer);
    SendLedger::shared().finish(m_ticket, answer ? *answer : Json());
    return true;
}

void LedgerSendDelegate::dataComplete(const Json& result, int tag)
{
    if (!end(&result))
        return;
    // The locked pointer keeps the screen alive through the call, and a screen that is no
    // Responder gives the scope a null pointer.
    if (auto screen = m_screen.lock()) {
        ScreenScope scope(dynamic_cast<const Responder*>(screen.get()));
        screen->dataComplete(result, tag);
    }
}

void LedgerSendDelegate::dataFailed(const Json& error, int tag)
{
    if (!end(nullptr))
        return;
    if (auto screen = m_screen.lock()) {
        ScreenScope scope(dynamic_cast<const Responder*>(screen.get()));
        screen->dataFailed(error, tag);
    }
}

}
