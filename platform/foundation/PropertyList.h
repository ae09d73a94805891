// PropertyList: property lists (XML or binary) read into Json and written as XML. Dictionaries,
// arrays, strings, integers, reals and booleans map to the same Json kinds; data maps to a Json
// binary value; a date maps to the marked object {"$date": seconds since 1970} (see date()).
//
//     std::optional<Json> tasks = PropertyList::read(path);     // none when missing or corrupt
//     PropertyList::write(Json { { "when", PropertyList::date(1.7e9) } }, path);
#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class PropertyList {
public:
    // The root of the file at `path`, or none when it is missing, unreadable or not a property list
    // (or one nested deeper than json::maxDepth).
    static std::optional<Json> read(const std::filesystem::path& path);
    // Reads XML or binary property-list bytes.
    static std::optional<Json> parse(std::string_view bytes);

    // The XML text of `value`, or none when it holds something a property list cannot: a null, or a
    // date outside the format's range (1901 to 2038 around the year 2001 epoch), or nests deeper than
    // json::maxDepth.
    static std::optional<std::string> toXml(const Json& value);
    // Writes the XML text atomically (temporary file, fsync, rename); false when nothing was written.
    static bool write(const Json& value, const std::filesystem::path& path);

    // The Json form of a date: {"$date": seconds since 1970-01-01 UTC}. Binary lists keep microseconds,
    // XML ones whole seconds. A dictionary of that one key with a number is always taken for a date.
    static Json date(double secondsSince1970);
    static bool isDate(const Json& value);
    static double dateSeconds(const Json& value);

    static constexpr const char* dateKey = "$date";
};

}
