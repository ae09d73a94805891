// SentOnce: the rule of an action that spends score or money, creates or pays an order, claims a
// prize or publishes: it is sent once per confirmation. start() answers a Ticket, or nothing while
// the same action (for the same record, when a key names one) is under way; finish() ends it when
// its answer or failure comes. A control drawn again (a reloaded or reused row) reads isBusy() for
// its enabled state, so no reload enables it before the answer. The ticket names one sending: the
// answer of an abandoned one (a payment return of an earlier charge) is told apart by isCurrent(),
// and reset() (a screen leaving its stack) makes every sending under way stray.
//
//     SentOnce m_exchange;                                   // a member of the screen
//     void confirmTapped()
//     {
//         auto ticket = m_exchange.start();
//         if (!ticket) return;                               // the first tap's request is out
//         button->setEnabled(false);
//         send(..., [weak, ticket = *ticket](const Json& answer) { ...->answered(ticket, answer); });
//     }
//     void answered(const SentOnce::Ticket& ticket, const Json& answer)
//     {
//         if (!m_exchange.finish(ticket)) return;            // a stray answer
//         ...
//     }
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vorlo {

class SentOnce {
public:
    struct Ticket {
        std::string key;
        std::uint64_t serial { 0 };
    };

    // Begins the action for `key` (the record it acts on; empty for a screen's one action), or
    // nothing while that action is under way.
    std::optional<Ticket> start(const std::string& key = {});
    // The answer (or failure) of `ticket` came: true, ending the action, when it is the sending
    // under way; false for a stray one, which changes nothing.
    bool finish(const Ticket& ticket);
    // Ends the action under way for `key`, whichever sending it is: for a screen whose answers come
    // through one delegate and carry no ticket. True when one was under way (after a reset, none is).
    bool finishCurrent(const std::string& key = {}) { return m_running.erase(key) > 0; }
    bool isCurrent(const Ticket& ticket) const;
    bool isBusy(const std::string& key = {}) const { return m_running.count(key) > 0; }
    bool isAnyBusy() const { return !m_running.empty(); }
    // Nothing is under way any more: every answer still to come is stray.
    void reset() { m_running.clear(); }

private:
    std::map<std::string, std::uint64_t> m_running;
    std::uint64_t m_serial { 0 };
};

}
