// ClasslifeRecord: how the course and recipe records read an answer object: each field from the key
// of its name, as the text the value prints (a number as its digits), empty when the key is absent
// or null; keys that name no field are ignored. A field that must tell an absent key from an empty
// text reads as an optional.
//
//     model.title = ClasslifeRecord::text(object, "title");
//     model.thumbnailUrl = ClasslifeRecord::optionalText(object, "thumbnailUrl");
#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class ClasslifeRecord {
public:
    ClasslifeRecord() = delete;

    static std::string text(const Json& object, std::string_view key);
    // None for an absent key or a null value; the text otherwise (also the empty text).
    static std::optional<std::string> optionalText(const Json& object, std::string_view key);
    // The text split at ","; every entry counts, also an empty one; none for the empty text.
    static std::vector<std::string> splitPaths(const std::string& joined);
    // The picture list of a row: `thumbnails` split when present (none for the empty text), else `urls` split.
    static std::vector<std::string> pictureList(const std::optional<std::string>& thumbnails, const std::string& urls);
};

}
