/*
 * Takes a row out of a JSON array and can put it back later. The context that remove() returns is
 * all the state the two share: restore() reads the row and its index from it.
 */
#include "notices/NoticeRows.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlo {

std::optional<Json> NoticeRows::remove(Json& rows, const Json& noticeId)
{
    if (!rows.is_array() || json::isNull(noticeId))
        return std::nullopt;
    auto at = std::find_if(rows.begin(), rows.end(),
        [&](const Json& record) { return json::integerValue(record, "id") == json::integerValue(noticeId); });
    if (at == rows.end())
        return std::nullopt;
    // The row is copied before the erase, which invalidates the iterator.
    Json context = { { "deletedNotice", *at }, { "deletedIndex", static_cast<long long>(at - rows.begin()) } };
    rows.erase(at);
    return context;
}

bool NoticeRows::restore(Json& rows, const Json& context)
{
    const Json& removed = json::member(context, "deletedNotice");
    if (!removed.is_object() || !rows.is_array())
        return false;
    // A list reloaded meanwhile that holds the notice again keeps it where the server put it.
    const long long id = json::integerValue(removed, "id");
    if (std::any_of(rows.begin(), rows.end(), [id](const Json& record) { return json::integerValue(record, "id") == id; }))
        return false;
    // Negative indexes become 0 before the unsigned cast would make them huge. Index 4 in a list
    // of 2 rows becomes 2, the end.
    auto index = std::min<std::size_t>(static_cast<std::size_t>(std::max(0LL, json::integerValue(context, "deletedIndex"))), rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), removed);
    return true;
}

}
