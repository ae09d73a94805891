// SendLedger: the app's one ledger of the requests under way that change the server (an order, a
// payment, a rush buy, a claim, a decision, a delete or a cancel). Each is keyed by what it changes,
// the action and its record ("orderCreate:<productId>", "applyDecision:<applyId>"), so a second
// send of a key under way is refused whichever screen asks, and the ledger outlives every screen:
// an answer is recorded (a created order's id, a refresh mark) even when its screen has gone.
// Observers hear each key end with its answer, so a control drawn again (a reused row, a screen
// opened later) reads isBusy() and shows busy until then; a control drawn through SendBusyWatch
// follows every start and end by itself. Main loop only.
//
//     auto ticket = SendLedger::shared().start(SendLedger::key("fetchScore"));
//     if (!ticket) return;                       // the same claim is out, from here or elsewhere
//     button->setEnabled(false);
//     SendLedger::post(*ticket, "app/homePage/fetchScore", data, [weak](const Json* answer) {
//         ...record what the server did...       // runs whether or not the screen is still there
//         if (auto self = weak.lock()) self->answered(answer);   // shown through the leaving rule
//     });
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vorlo {

class SendLedger {
public:
    struct Ticket {
        std::string key;
        std::uint64_t serial { 0 };
    };
    // The answer, or nullptr when the request failed.
    using Answered = std::function<void(const Json* answer)>;
    using Observer = std::function<void(const std::string& key, const Json& answer)>;

    // The app's ledger, one for the run.
    static SendLedger& shared();
    // A fresh ledger: every send of the old one is stray. The shared ledger starts afresh by itself
    // when the main loop has dropped its pending tasks (their answers would never come).
    static void reset();

    // The key of `action` on `record` ("orderCancel:91001"); the action alone when no record.
    static std::string key(const std::string& action, const std::string& record = {});
    static std::string key(const std::string& action, const Json& record);

    // Begins the send of `key`, or nothing while one is under way.
    std::optional<Ticket> start(const std::string& key);
    // The answer of `ticket` came (nullptr for a failure): true, ending the send and telling the
    // observers, when it is the send under way; false for a stray one, which changes nothing.
    bool finish(const Ticket& ticket, const Json& answer = nullptr);
    bool isBusy(const std::string& key) const { return m_running.count(key) > 0; }
    bool isCurrent(const Ticket& ticket) const;

    // Hears every send that ends, after the ledger has let its key go.
    [[nodiscard]] ObserverToken observe(Observer observer);
    // Hears every send that starts or ends, with its key, after the ledger has taken it in or let it
    // go (an end is heard here before observe()'s observers hear it).
    [[nodiscard]] ObserverToken observeSends(std::function<void(const std::string& key)> observer);

    // Posts `data` to `path` as the send of `ticket`. The request holds `answered`, so it runs
    // whatever screen has gone, after the ledger has ended the send, in the scope of the screen
    // that sent it (what it would show, a left screen drops). A stray answer runs nothing.
    static void post(const Ticket& ticket, const std::string& path, const Json& data, Answered answered);

    SendLedger() = default;
    SendLedger(const SendLedger&) = delete;
    SendLedger& operator=(const SendLedger&) = delete;

private:
    std::map<std::string, std::uint64_t> m_running;
    std::uint64_t m_serial { 0 };
    std::shared_ptr<NotificationCenter> m_observers { NotificationCenter::create() };
};

}
