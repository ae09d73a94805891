// JsonReaders: read server answers, plists and defaults with the platform's value semantics. None of
// them throws: a missing key, a JSON null or a value of another type reads as null, 0 or false.
//
//     long long count = json::integerValue(answer, "count");   // 12 for 12, 12.7, "12abc"; 0 for "abc"
//     std::string name = json::description(json::member(answer, "name"));
#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlo::json {

// The deepest nesting of arrays and dictionaries taken from outside (answers, messages, stored
// lists): every reader and walker of such values stays within it, so none can exhaust the stack.
inline constexpr int maxDepth = 128;
// The longest text description() gives; a longer one ends with "…".
inline constexpr std::size_t maxDescriptionBytes = 64 * 1024;

// The JSON value of `text`, or a discarded value when it is not JSON or nests arrays and
// dictionaries deeper than maxDepth.
Json parse(std::string_view text);
// Whether arrays and dictionaries nest in `value` deeper than `depth` levels (a scalar has none).
bool deeperThan(const Json& value, int depth = maxDepth);

// The value under `key` of a dictionary, or a null value when `value` is no dictionary or lacks it
// (a plain JSON null: copying it into a body keeps the body valid).
const Json& member(const Json& value, std::string_view key);
// The element at `index` of an array, or a null value when `value` is no array or too short.
const Json& at(const Json& value, std::size_t index);

// Missing (as `member` gives it) or the JSON null (or a discarded parse). The empty text is not null
// here.
bool isNull(const Json& value);

// A number's value (doubles truncated toward zero, clamped to the range), a bool's 1 or 0, or the
// prefix parse of a text ("  12abc" gives 12, "abc" gives 0). Anything else gives 0.
long long integerValue(const Json& value);
int intValue(const Json& value);
// Like integerValue, with a decimal prefix ("1.5e3x" gives 1500).
double doubleValue(const Json& value);
// Numbers: not zero. Texts: after blanks, an optional sign and leading zeros, one of Y y T t 1-9.
bool boolValue(const Json& value);

// The text of a value as "%@" prints it: texts as they are, integers without ".0", doubles in their
// shortest form, true and false as 1 and 0, null as "<null>", arrays as "(\n    1,\n    2\n)" and
// dictionaries as "{\n    key = value;\n}". Collections below maxDepth print as "(...)", and the
// text is cut at maxDescriptionBytes.
std::string description(const Json& value);

long long integerValue(const Json& dictionary, std::string_view key);
int intValue(const Json& dictionary, std::string_view key);
double doubleValue(const Json& dictionary, std::string_view key);
bool boolValue(const Json& dictionary, std::string_view key);
// Like the others, except that an absent key prints "(null)", as "%@" prints nothing, where a null
// the server sent prints "<null>".
std::string description(const Json& dictionary, std::string_view key);
// The text to show of the value under `key`: as description prints it, or the empty text when the
// key is absent or the value null.
std::string text(const Json& dictionary, std::string_view key);
// The same for a value itself (a query parameter taken from the session record, say).
std::string text(const Json& value);

}
