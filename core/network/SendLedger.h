// SendLedger: the app's one ledger of the requests under way that change the server (an order, a
// payment, a rush buy, a claim, a decision, a delete or a cancel). Each is keyed by what it changes,
// the action and its record ("orderCreate:<productId>", "applyDecision:<applyId>"), so a second
// send of a key under way is refused whichever screen asks, and the ledger outlives every screen:
// an answer is recorded (a created order's id, a refresh mark) even when its screen has gone.
// A send is the signed-in person's: every key is held for the person signed in when it began, so
// another person signed in later sends it on their own, and an answer that lands once its person
// has signed out frees the key and runs nothing (no record, no observer, no screen of the next
// person hears it). The app's own work whose key names its owner (a queued publish) begins with
// startForTheApp() and is answered whoever is signed in.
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
#include <utility>

namespace vorlo {

class SendLedger {
public:
    struct Ticket {
        std::string key;
        std::uint64_t serial { 0 };
        // Whose send it is: the person signed in when it began ("" for nobody), or nothing for the
        // app's own work.
        std::optional<std::string> person;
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

    // The person signed in, as the ledger holds their sends ("<userId>/<userType>"); "" for nobody.
    static std::string signedInPerson();

    // Begins the signed-in person's send of `key`, or nothing while theirs is under way.
    std::optional<Ticket> start(const std::string& key);
    // Begins the app's own send of `key`, whose key names whose record it changes: answered
    // whoever is signed in when it lands.
    std::optional<Ticket> startForTheApp(const std::string& key);
    // The answer of `ticket` came (nullptr for a failure): true, ending the send and telling the
    // observers, when it is the send under way and its person is still signed in; false for a
    // stray one, which changes nothing, and for one whose person has gone, which only frees its key.
    bool finish(const Ticket& ticket, const Json& answer = nullptr);
    // A send of `key` is out for the person signed in (or for the app).
    bool isBusy(const std::string& key) const;
    // `ticket` is the send under way of its key and its person.
    bool isCurrent(const Ticket& ticket) const;
    // The answer of `ticket` would count: it is the app's, or its person is the one signed in.
    static bool isSignedInOwn(const Ticket& ticket);

    // Hears every send that ends, after the ledger has let its key go.
    [[nodiscard]] ObserverToken observe(Observer observer);
    // Hears every send that starts or ends, with its key, after the ledger has taken it in or let it
    // go (an end is heard here before observe()'s observers hear it).
    [[nodiscard]] ObserverToken observeSends(std::function<void(const std::string& key)> observer);

    // Posts `data` to `path` as the send of `ticket`. The request holds `answered`, so it runs
    // whatever screen has gone, after the ledger has ended the send, in the scope of the screen
    // that sent it (what it would show, a left screen drops). A stray answer runs nothing, nor
    // one that lands after its person has signed out.
    static void post(const Ticket& ticket, const std::string& path, const Json& data, Answered answered);

    SendLedger() = default;
    SendLedger(const SendLedger&) = delete;
    SendLedger& operator=(const SendLedger&) = delete;

private:
    using Entry = std::pair<std::optional<std::string>, std::string>;
    static Entry entryOf(const Ticket& ticket) { return { ticket.person, ticket.key }; }
    std::optional<Ticket> begin(const std::string& key, std::optional<std::string> person);

    std::map<Entry, std::uint64_t> m_running;
    std::uint64_t m_serial { 0 };
    std::shared_ptr<NotificationCenter> m_observers { NotificationCenter::create() };
};

}
