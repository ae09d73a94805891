/*
 * Pairs weakly held controls with busy tests and sets each control's enabled state from its test.
 * One ledger observer, added by the first effective watch(), redraws the whole list at every start
 * or end of a send.
 */
#include "core/network/SendBusyWatch.h"

#include "core/network/SendLedger.h"

#include "platform/ui/Control.h"

#include <algorithm>

namespace vorlo {

void SendBusyWatch::watch(const std::shared_ptr<Control>& control, Busy busy)
{
    if (!control || !busy)
        return;
    auto same = std::find_if(m_watched->begin(), m_watched->end(), [&](const Watched& watched) { return watched.control.lock() == control; });
    if (same != m_watched->end())
        same->busy = std::move(busy);
    else
        m_watched->push_back({ control, std::move(busy) });
    if (!m_sends.isActive()) {
        std::weak_ptr<List> watched = m_watched;
        // The observer captures the list weakly instead of `this`, so it never touches a watch
        // that has gone.
        m_sends = SendLedger::shared().observeSends([watched](const std::string&) {
            if (auto list = watched.lock())
                draw(*list);
        });
    }
    draw(*m_watched);
}

void SendBusyWatch::redraw() const { draw(*m_watched); }

void SendBusyWatch::draw(const List& watched)
{
    for (const auto& [weak, busy] : watched) {
        if (auto control = weak.lock())
            control->setEnabled(!busy());
    }
}

}
