#include "core/network/RecordChanges.h"

#include "core/network/ResponseEnvelope.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoopResets.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>

namespace vorlo {
namespace {

std::string nameOf(const std::string& kind) { return "RecordChanged:" + kind; }

}

RecordChanges::Change::Change(std::string kind, const Json& id, What what, Json values)
    : kind(std::move(kind))
    , id(id.is_string() ? id.get<std::string>() : json::text(id))
    , what(what)
    , values(std::move(values))
{
}

RecordChanges& RecordChanges::shared()
{
    static RecordChanges road;
    // A main loop started again is a new run of the app: nothing told in the last one is owed.
    static std::uint64_t loopResets = runLoopResetCount();
    if (loopResets != runLoopResetCount()) {
        loopResets = runLoopResetCount();
        road.forget();
    }
    return road;
}

void RecordChanges::tell(const Change& change)
{
    // One change of a record and kind is remembered once, at the place of its last telling.
    std::erase_if(m_told, [&](const Change& told) { return told.kind == change.kind && told.id == change.id && told.what == change.what; });
    m_told.push_back(change);
    if (m_told.size() > kRemembered)
        m_told.pop_front();
    // The center is held here: a hearer may let its token go while it is told.
    auto hearers = m_hearers;
    hearers->post(nameOf(change.kind), change.id, { { "what", static_cast<int>(change.what) }, { "values", change.values } });
}

void RecordChanges::replay(const std::string& kind, const Hearer& hearer) const
{
    // A copy: the hearer may tell or forget while it is run.
    const std::deque<Change> told = m_told;
    for (const Change& change : told)
        if (change.kind == kind)
            hearer(change);
}

ObserverToken RecordChanges::hear(const std::string& kind, Hearer hearer)
{
    return m_hearers->addObserver(nameOf(kind), [kind, hearer = std::move(hearer)](const Notification& note) {
        const Change change(kind, note.object, static_cast<What>(json::integerValue(note.userInfo, "what")), json::member(note.userInfo, "values"));
        hearer(change);
    });
}

std::function<void(const Json* answer)> RecordChanges::toldOnSuccess(std::vector<Change> changes)
{
    return [changes = std::move(changes)](const Json* answer) {
        if (!answer || !ResponseEnvelope::hasSuccessResult(*answer))
            return;
        for (const Change& change : changes)
            shared().tell(change);
    };
}

std::vector<RecordChanges::Change> RecordChanges::eachOf(const std::string& kind, const std::string& ids, What what, const Json& values)
{
    std::vector<Change> changes;
    std::istringstream list(ids);
    for (std::string id; std::getline(list, id, ',');)
        if (!id.empty())
            changes.emplace_back(kind, id, what, values);
    return changes;
}

}
