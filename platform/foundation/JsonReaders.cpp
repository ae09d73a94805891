/*
 * Parses JSON text and reads values out of it leniently: a reader looks at the type the value
 * really has and falls back to null, zero, false or a marker text when it does not fit. The
 * overloads taking a key fetch the value through member and pass it to the reader for a plain
 * value. Numbers in texts are read from the longest usable prefix. Descriptions are built by
 * functions that call each other recursively and append to one shared string, with limits on both
 * depth and length.
 */
#include "platform/foundation/JsonReaders.h"

#include "platform/foundation/Saturating.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vorlo::json {

namespace {

// What `member` and `at` give for a value that is not there: a plain null, so that a copy of it
// stays valid JSON when it is put into a request body.
const Json& missingValue()
{
    // One shared null, built on first use and alive until the program ends, so member and at can
    // return references to it.
    static const Json missing;
    return missing;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Counts the digits starting at i; an i at or past the end gives 0, so callers may pass i + 1
// unchecked.
std::size_t digitsAt(std::string_view text, std::size_t i)
{
    std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - start;
}

long long integerPrefix(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = !text.empty() && text[0] == '-';
    // Only one sign is taken: "+-5" stops at the '-' and gives 0.
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    long long value = 0;
    for (std::size_t i = 0; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. With value
        // 922337203685477580, digit 7 still fits and gives LLONG_MAX, while digit 8 lowers the
        // bound to 922337203685477579 and the result clamps. The text of LLONG_MIN itself also
        // takes this exit, since its magnitude does not fit.
        if (value > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The longest prefix of the form [+-]digits[.digits][e[+-]digits] with at least one mantissa digit.
double doublePrefix(std::string_view text)
{
    text = skipBlanks(text);
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    std::size_t mantissa = digitsAt(text, i);
    i += mantissa;
    if (i < text.size() && text[i] == '.') {
        std::size_t fraction = digitsAt(text, i + 1);
        // Digits on both sides of the point count together, so ".5" and "5." are numbers but "."
        // alone is 0.
        mantissa += fraction;
        i += 1 + fraction;
    }
    if (mantissa == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        // The exponent is taken only when digits follow: "2e+" reads as 2, while "1.5e3x" ends at
        // i = 5 and gives 1500.
        if (std::size_t exponent = digitsAt(text, j))
            i = j + exponent;
    }
    // std::from_chars accepts a leading '-' but not a '+', so the plus is left out.
    std::size_t sign = text[0] == '+' ? 1 : 0;
    std::string_view number = text.substr(sign, i - sign);
    double value = 0;
    // Out of range covers both too large and too small and leaves value unset, so the result is
    // chosen here: "1e-999" gives 0 and "-1e999" gives -HUGE_VAL.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
        std::size_t e = number.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        return tiny ? 0.0 : (number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

bool textBoolValue(std::string_view text)
{
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    // Leading zeros go first so the next character decides: "007" is true, "-0" runs empty and is
    // false, "0.5" stops at the point and is false.
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string doubleText(double value)
{
    char buffer[64];
    // The shortest form that reads back to the same double fits well within 64 characters. No
    // terminator is written, so the end comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Texts inside a collection are quoted unless they are made only of letters, digits and "_.$/".
std::string quotedInCollection(const std::string& text)
{
    // An empty text starts as not plain, so it prints as a visible pair of quotes.
    bool plain = !text.empty();
    for (unsigned char c : text)
        plain = plain && (std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/');
    if (plain)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

void describe(const Json& value, int depth, std::string& out);

// Only texts inside a collection get quotes; a text described on its own goes through describe as
// it is.
void describeElement(const Json& value, int depth, std::string& out)
{
    if (value.is_string())
        out += quotedInCollection(value.get_ref<const std::string&>());
    else
        describe(value, depth, out);
}

void describeCollection(const Json& value, int depth, std::string& out)
{
    bool isArray = value.is_array();
    // depth counts the enclosing collections, 0 for the outermost, so this also bounds the
    // recursion.
    if (depth >= maxDepth) {
        out += isArray ? "(...)" : "{...}";
        return;
    }
    const std::string indent(4 * (depth + 1), ' ');
    out += isArray ? "(\n" : "{\n";
    std::size_t index = 0;
    // Stops adding elements once the text is long enough. The last one may overshoot, and the
    // brackets are still closed; description then cuts the excess.
    for (auto it = value.begin(); it != value.end() && out.size() < maxDescriptionBytes; ++it, ++index) {
        out += indent;
        if (!isArray) {
            out += quotedInCollection(it.key());
            out += " = ";
        }
        describeElement(*it, depth + 1, out);
        // Dictionary entries each end in ";", whereas array elements have "," only between them.
        if (!isArray)
            out += ";";
        else if (index + 1 < value.size())
            out += ",";
        out += "\n";
    }
    out += std::string(4 * depth, ' ');
    out += isArray ? ")" : "}";
}

void describe(const Json& value, int depth, std::string& out)
{
    switch (value.type()) {
    case Json::value_t::string:
        out += value.get_ref<const std::string&>();
        break;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<long long>());
        break;
    // Kept apart from the signed case, because a value above LLONG_MAX would print as negative
    // there.
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<unsigned long long>());
        break;
    case Json::value_t::number_float:
        out += doubleText(value.get<double>());
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "1" : "0";
        break;
    case Json::value_t::null:
        out += "<null>";
        break;
    case Json::value_t::array:
    case Json::value_t::object:
        describeCollection(value, depth, out);
        break;
    case Json::value_t::binary:
        out.append("{length = ").append(std::to_string(value.get_binary().size())).append("}");
        break;
    case Json::value_t::discarded:
        out += "(null)";
        break;
    }
}

// Whether the brackets of `text`, outside its strings, open deeper than `limit` levels. Text that is
// not JSON may be misread here; the parse refuses it anyway.
bool textNestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets after it are
            // not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Returns at the first bracket past the limit: with limit 1, "[[" stops at the second
            // one.
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Cuts `text` to at most `limit` bytes, before a UTF-8 sequence that the cut would split, and marks
// the cut with "…".
void cutDescription(std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return;
    std::size_t end = limit;
    // Bytes of the form 10xxxxxx continue a sequence. If a three-byte character starts at 4 and
    // the limit is 5, end steps back to 4 and the whole character goes. The mark is added on top
    // of the limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text += "\u2026";
}

}

Json parse(std::string_view text)
{
    // Checked on the raw text, so nesting that is too deep is refused before any value is built.
    if (textNestsDeeperThan(text, maxDepth))
        return Json(Json::value_t::discarded);
    // The final false turns exceptions off: malformed text gives a discarded value instead.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

bool deeperThan(const Json& value, int depth)
{
    // An explicit stack instead of recursion, so deep values cannot exhaust the call stack. For
    // [[1]] and depth 1, the outer array at level 0 passes and the inner one at level 1 returns
    // true.
    std::vector<std::pair<const Json*, int>> pending { { &value, 0 } };
    while (!pending.empty()) {
        auto [next, level] = pending.back();
        pending.pop_back();
        if (!next->is_structured())
            continue;
        if (level + 1 > depth)
            return true;
        for (const Json& element : *next)
            pending.emplace_back(&element, level + 1);
    }
    return false;
}

const Json& member(const Json& value, std::string_view key)
{
    if (!value.is_object())
        return missingValue();
    // The result refers into value, so it must not outlive it or a change that removes the
    // element.
    auto it = value.find(key);
    return it == value.end() ? missingValue() : *it;
}

const Json& at(const Json& value, std::size_t index)
{
    if (!value.is_array() || index >= value.size())
        return missingValue();
    return value[index];
}

bool isNull(const Json& value)
{
    return value.is_null() || value.is_discarded();
}

long long integerValue(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<long long>();
    case Json::value_t::number_unsigned: {
        auto number = value.get<unsigned long long>();
        // Clamps first, as a larger unsigned number would not fit the signed result.
        return number > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(number);
    }
    case Json::value_t::number_float:
        return saturating::integer(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return integerPrefix(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

int intValue(const Json& value)
{
    // Goes through the integer reading, so the text "1e3" gives 1 here although doubleValue gives
    // 1000.
    return saturating::toInt(integerValue(value));
}

double doubleValue(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string())
        return doublePrefix(value.get_ref<const std::string&>());
    return 0;
}

bool boolValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Compared as a double, so 0.5 is true even though integerValue gives 0 for it.
    if (value.is_number())
        return doubleValue(value) != 0;
    if (value.is_string())
        return textBoolValue(value.get_ref<const std::string&>());
    return false;
}

std::string description(const Json& value)
{
    std::string out;
    describe(value, 0, out);
    cutDescription(out, maxDescriptionBytes);
    return out;
}

long long integerValue(const Json& dictionary, std::string_view key) { return integerValue(member(dictionary, key)); }
int intValue(const Json& dictionary, std::string_view key) { return intValue(member(dictionary, key)); }
double doubleValue(const Json& dictionary, std::string_view key) { return doubleValue(member(dictionary, key)); }
bool boolValue(const Json& dictionary, std::string_view key) { return boolValue(member(dictionary, key)); }
std::string description(const Json& dictionary, std::string_view key)
{
    // member returns null both for an absent key and for a stored null, so absence has to be
    // tested separately.
    if (!dictionary.is_object() || !dictionary.contains(key))
        return "(null)";
    return description(member(dictionary, key));
}

std::string text(const Json& dictionary, std::string_view key) { return text(member(dictionary, key)); }

// Nulls are caught before description, which would print them as "<null>" or "(null)".
std::string text(const Json& value) { return isNull(value) ? std::string() : description(value); }

}
