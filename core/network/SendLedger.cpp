/*
 * Tracks sends under way in a map from person and key to a serial number. start() or
 * startForTheApp() adds the entry and hands out a ticket; post() sends the request, and its answer
 * comes back through finish(), which removes the entry, tells the observers and decides whether
 * the sender's handler runs. Observers hear two notifications: one for every start or end, and one
 * carrying the answer, which is posted only when the send still counts.
 */
#include "core/network/SendLedger.h"

#include "core/network/VLBaseRequest.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoopResets.h"
#include "platform/ui/ScreenScope.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {
namespace {

const std::string kFinished = "SendLedgerFinished";
const std::string kChanged = "SendLedgerChanged";

struct SharedLedger {
    std::unique_ptr<SendLedger> ledger { std::make_unique<SendLedger>() };
    std::uint64_t loopResets { runLoopResetCount() };
};

SharedLedger& sharedLedger()
{
    static SharedLedger shared;
    return shared;
}

}

SendLedger& SendLedger::shared()
{
    // Answers come through the main loop: when its tasks were dropped, no send under way can end.
    auto& shared = sharedLedger();
    // reset() swaps the ledger inside the same static holder, so the return below yields the new
    // one. It also destroys the old ledger, so callers should call shared() each time instead of
    // keeping the reference.
    if (shared.loopResets != runLoopResetCount())
        reset();
    return *shared.ledger;
}

void SendLedger::reset()
{
    auto& shared = sharedLedger();
    shared.ledger = std::make_unique<SendLedger>();
    shared.loopResets = runLoopResetCount();
}

std::string SendLedger::key(const std::string& action, const std::string& record)
{
    return record.empty() ? action : action + ":" + record;
}

std::string SendLedger::key(const std::string& action, const Json& record)
{
    return key(action, json::text(record));
}

std::string SendLedger::signedInPerson()
{
    auto user = UserInfo::sharedUserInfo();
    const std::string id = json::text(user->userId);
    // User 7 of type 2 gives "7/2". The empty string for nobody is still a person in the map,
    // distinct from the nullopt that marks the app's own sends.
    return id.empty() ? std::string() : id + "/" + json::text(user->userType);
}

std::optional<SendLedger::Ticket> SendLedger::start(const std::string& key) { return begin(key, signedInPerson()); }

std::optional<SendLedger::Ticket> SendLedger::startForTheApp(const std::string& key) { return begin(key, std::nullopt); }

std::optional<SendLedger::Ticket> SendLedger::begin(const std::string& key, std::optional<std::string> person)
{
    // isBusy() looks at the signed-in person's entry and the app's, so a personal send and an app
    // send of one key exclude each other.
    if (isBusy(key) || m_running.count({ person, key }))
        return std::nullopt;
    Ticket ticket { key, ++m_serial, std::move(person) };
    m_running[entryOf(ticket)] = ticket.serial;
    auto observers = m_observers;
    observers->post(kChanged, key);
    return ticket;
}

bool SendLedger::isBusy(const std::string& key) const
{
    return m_running.count({ signedInPerson(), key }) > 0 || m_running.count({ std::nullopt, key }) > 0;
}

bool SendLedger::isCurrent(const Ticket& ticket) const
{
    auto it = m_running.find(entryOf(ticket));
    // The serial tells apart successive sends of one key: if serial 3 has ended and the key was
    // started again as 4, the ticket with 3 no longer matches.
    return it != m_running.end() && it->second == ticket.serial;
}

bool SendLedger::isSignedInOwn(const Ticket& ticket) { return !ticket.person || *ticket.person == signedInPerson(); }

bool SendLedger::finish(const Ticket& ticket, const Json& answer)
{
    if (!isCurrent(ticket))
        return false;
    // Settled before any observer runs, so one that changes who is signed in cannot alter the
    // outcome.
    const bool own = isSignedInOwn(ticket);
    // Erased before the posts, so an observer that reads isBusy() already sees the key free and
    // may start it again.
    m_running.erase(entryOf(ticket));
    // The center is held here: an observer may reset the ledger while it is told.
    auto observers = m_observers;
    observers->post(kChanged, ticket.key);
    if (own)
        observers->post(kFinished, ticket.key, answer);
    return own;
}

ObserverToken SendLedger::observe(Observer observer)
{
    return m_observers->addObserver(kFinished, [observer = std::move(observer)](const Notification& note) {
        observer(note.object.is_string() ? note.object.get<std::string>() : std::string(), note.userInfo);
    });
}

ObserverToken SendLedger::observeSends(std::function<void(const std::string& key)> observer)
{
    return m_observers->addObserver(kChanged, [observer = std::move(observer)](const Notification& note) {
        observer(note.object.is_string() ? note.object.get<std::string>() : std::string());
    });
}

void SendLedger::post(const Ticket& ticket, const std::string& path, const Json& data, Answered answered)
{
    auto sender = ScreenScope::capture();
    // Both request callbacks copy `end`; the shared pointer lets the copies use one handler
    // object.
    auto done = std::make_shared<Answered>(std::move(answered));
    auto end = [ticket, sender, done](const Json* answer) {
        // finish() comes first, so the key is free when the handler runs. Observers receive a
        // failure as null JSON, while the handler receives nullptr.
        if (!shared().finish(ticket, answer ? *answer : Json()))
            return;
        ScreenScope scope(sender);
        if (*done)
            (*done)(answer);
    };
    VLBaseRequest::requestDictionaryWithPostURL(path, data,
        [end](const Json& answer) { end(&answer); },
        [end] { end(nullptr); });
}

}
