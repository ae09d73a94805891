// format(): the one printf-style formatter, with the platform's semantics for "%@" (any value as its
// description) beside the C conversions ("%d", "%ld", "%02ld", "%.2f", "%.d", "%x", "%s", "%%").
//
//     format("%@-%@\n", start, end);           // "08:00-17:30\n"
//     format("/backgroundTask%ld%ld.plist", userId, userType);
//
// A wrong argument kind never crashes: a number conversion reads a text argument's leading number,
// a text conversion prints a number as "%@" would, a missing argument prints nothing, extra ones
// are ignored, and an unknown conversion is copied as it stands.
#pragma once

#include "platform/foundation/Json.h"

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorlo {

// One argument of format(). It refers to the caller's text or Json, so it lives only for the call.
class FormatArg {
public:
    enum class Kind { Text, Signed, Unsigned, Float, Double, JsonValue, Null };

    FormatArg(std::string_view text)
        : m_kind(Kind::Text)
        , m_text(text)
    {
    }
    FormatArg(const std::string& text)
        : FormatArg(std::string_view(text))
    {
    }
    // A null C string prints as "(null)", as the platform prints a missing object.
    FormatArg(const char* text)
        : m_kind(text ? Kind::Text : Kind::Null)
        , m_text(text ? std::string_view(text) : std::string_view())
    {
    }
    FormatArg(std::nullptr_t)
        : m_kind(Kind::Null)
    {
    }
    template <std::integral T>
    FormatArg(T value)
        : m_kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned)
        , m_integer(static_cast<unsigned long long>(value))
    {
    }
    // A float keeps its own shortest form for "%@" (10.7f prints "10.7", not its double's digits).
    FormatArg(float value)
        : m_kind(Kind::Float)
        , m_double(value)
    {
    }
    FormatArg(double value)
        : m_kind(Kind::Double)
        , m_double(value)
    {
    }
    FormatArg(const Json& value)
        : m_kind(Kind::JsonValue)
        , m_json(&value)
    {
    }

    Kind kind() const { return m_kind; }
    // The text that "%@" prints.
    std::string description() const;
    // The value that the integer and floating conversions print.
    long long signedValue() const;
    unsigned long long unsignedValue() const;
    double doubleValue() const;

    // Json arrays and objects print through the Json readers' "%@" text once they register it here;
    // until then they print as compact JSON. Text, numbers, booleans (1 and 0) and null ("<null>")
    // print with the platform's rule without it.
    using JsonDescriber = std::string (*)(const Json&);
    static void setJsonDescriber(JsonDescriber describer);

private:
    Kind m_kind { Kind::Null };
    std::string_view m_text;
    unsigned long long m_integer { 0 };
    double m_double { 0 };
    const Json* m_json { nullptr };
};

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(fmt, {});
    } else {
        const FormatArg list[] = { FormatArg(args)... };
        return formatArgs(fmt, list);
    }
}

}
