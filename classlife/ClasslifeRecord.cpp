/*
 * Reads single fields of an answer object as text and cuts comma-joined picture paths into lists,
 * with no state of its own.
 */
#include "classlife/ClasslifeRecord.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"

namespace vorlo {

std::string ClasslifeRecord::text(const Json& object, std::string_view key) { return json::text(object, key); }

std::optional<std::string> ClasslifeRecord::optionalText(const Json& object, std::string_view key)
{
    if (json::isNull(json::member(object, key)))
        return std::nullopt;
    return json::text(object, key);
}

std::vector<std::string> ClasslifeRecord::splitPaths(const std::string& joined)
{
    if (joined.empty())
        return {};
    return split(joined, ",");
}

std::vector<std::string> ClasslifeRecord::pictureList(const std::optional<std::string>& thumbnails, const std::string& urls)
{
    // Presence decides, not content: an empty thumbnails text gives an empty list even when urls
    // holds paths.
    if (thumbnails)
        return splitPaths(*thumbnails);
    return splitPaths(urls);
}

}
