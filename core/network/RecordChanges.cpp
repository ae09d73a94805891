#include "core/network/RecordChanges.h"

#include "core/network/ResponseEnvelope.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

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
    return road;
}

void RecordChanges::tell(const Change& change)
{
    // The center is held here: a hearer may let its token go while it is told.
    auto hearers = m_hearers;
    hearers->post(nameOf(change.kind), change.id, { { "what", static_cast<int>(change.what) }, { "values", change.values } });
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
