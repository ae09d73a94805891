/*
 * Keeps one serial number per running key. The counter goes on rising through finish() and
 * reset(), so an old ticket cannot match a later sending of the same key.
 */
#include "core/SentOnce.h"

namespace vorlo {

std::optional<SentOnce::Ticket> SentOnce::start(const std::string& key)
{
    if (isBusy(key))
        return std::nullopt;
    Ticket ticket { key, ++m_serial };
    m_running[key] = ticket.serial;
    return ticket;
}

bool SentOnce::isCurrent(const Ticket& ticket) const
{
    auto it = m_running.find(ticket.key);
    return it != m_running.end() && it->second == ticket.serial;
}

bool SentOnce::finish(const Ticket& ticket)
{
    if (!isCurrent(ticket))
        return false;
    m_running.erase(ticket.key);
    return true;
}

}
