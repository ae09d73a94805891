// TextRange: a location and a length in UTF-16 code units, as the platform's ranges count text;
// its text form is "{location, length}".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

struct TextRange {
    std::size_t location { 0 };
    std::size_t length { 0 };
    bool operator==(const TextRange&) const = default;

    std::size_t end() const { return location + length; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }
    bool intersects(const TextRange& other) const { return location < other.end() && other.location < end(); }

    std::string toString() const;
    // "{3, 5}" (spaces optional); none for anything else.
    static std::optional<TextRange> fromString(std::string_view text);
};

}
