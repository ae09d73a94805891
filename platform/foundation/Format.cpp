/*
 * Formats text in the manner of printf, with "%@" added, from arguments that carry their own type.
 * formatArgs() copies the plain text, parses each conversion, and hands it with the next argument
 * to render(). There the conversion letter decides which view of the argument is used: signed,
 * unsigned, floating or descriptive. A mismatch between letter and argument therefore converts the
 * value instead of misreading memory.
 */
#include "platform/foundation/Format.h"

#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorlo {

namespace {

// Null until one is set; nested JSON is then dumped as compact text.
std::atomic<FormatArg::JsonDescriber> s_jsonDescriber { nullptr };

std::string_view skipLeadingBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    return text.substr(i);
}

// The leading decimal integer of a text (blanks and a sign allowed), clamped; 0 when there is none.
long long leadingInteger(std::string_view text)
{
    text = skipLeadingBlanks(text);
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    // The sign is removed by hand because from_chars takes no '+', and no '-' for an unsigned
    // type. Without leading digits the magnitude stays 0, so "abc" gives 0 and "-12px" gives -12.
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    (void)end;
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // The lowest long long has a magnitude one above max, so it also takes this path and still
    // comes out exact.
    if (error == std::errc::result_out_of_range || magnitude > max)
        return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
}

double leadingDouble(std::string_view text)
{
    text = skipLeadingBlanks(text);
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    // Keeps out "inf" and "nan", which from_chars would accept as numbers.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return 0;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

// A parsed conversion: "%", flags, width, precision, length modifiers and the conversion letter.
struct Conversion {
    std::string flags;
    // For width and precision, -1 means that none was given.
    int width { -1 };
    int precision { -1 };
    bool widthFromArgument { false };
    bool precisionFromArgument { false };
    char letter { 0 };
    std::size_t length { 0 }; // bytes of the whole conversion in the format
};

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }
bool isLengthModifier(char c) { return c == 'h' || c == 'l' || c == 'q' || c == 'L' || c == 'z' || c == 't' || c == 'j'; }

int readNumber(std::string_view fmt, std::size_t& i)
{
    int value = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        // The cap is applied at every digit, so the product cannot overflow an int however long
        // the number is.
        value = std::min(value * 10 + (fmt[i] - '0'), 100000);
        ++i;
    }
    return value;
}

// Parses the conversion that starts at fmt[start] == '%'; letter stays 0 when it is malformed.
Conversion parseConversion(std::string_view fmt, std::size_t start)
{
    Conversion c;
    std::size_t i = start + 1;
    while (i < fmt.size() && isFlag(fmt[i]))
        c.flags.push_back(fmt[i++]);
    if (i < fmt.size() && fmt[i] == '*') {
        c.widthFromArgument = true;
        ++i;
    } else {
        std::size_t before = i;
        int width = readNumber(fmt, i);
        // A leading '0' has already been taken as a flag: "%05d" has the flag "0" and width 5.
        c.width = i > before ? width : -1;
    }
    if (i < fmt.size() && fmt[i] == '.') {
        ++i;
        if (i < fmt.size() && fmt[i] == '*') {
            c.precisionFromArgument = true;
            ++i;
        } else {
            // A point without digits means precision 0, as in printf: "%.f" prints no decimals.
            c.precision = readNumber(fmt, i);
        }
    }
    // Length modifiers are skipped, since the argument knows its own type and render() adds the
    // one it needs.
    while (i < fmt.size() && isLengthModifier(fmt[i]))
        ++i;
    if (i < fmt.size() && std::string_view("diouxXcfFeEgGaAs@%").find(fmt[i]) != std::string_view::npos)
        c.letter = fmt[i++];
    // At least 1, for the '%' itself, so the loop in formatArgs() always advances.
    c.length = i - start;
    return c;
}

std::string printfText(const std::string& directive, auto value)
{
    // The first call only measures. The size leaves out the terminator, so the buffer gets one
    // byte more and is cut back afterwards.
    int size = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), directive.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

std::string padded(std::string text, const Conversion& c)
{
    // Width counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit, so width 3
    // adds two spaces.
    std::size_t units = utf16Length(text);
    if (c.width <= 0 || units >= static_cast<std::size_t>(c.width))
        return text;
    std::string fill(static_cast<std::size_t>(c.width) - units, ' ');
    return c.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

std::string render(const Conversion& c, const FormatArg& arg)
{
    // The directive is rebuilt with a length modifier that fits the value passed: "%05d" becomes
    // "%05lld", and 42 prints as "00042".
    std::string directive = "%" + c.flags;
    if (c.width >= 0)
        directive += std::to_string(c.width);
    if (c.precision >= 0) {
        directive.push_back('.');
        directive += std::to_string(c.precision);
    }
    switch (c.letter) {
    case 'd':
    case 'i':
        return printfText(directive + "lld", arg.signedValue());
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return printfText(directive + "ll" + c.letter, arg.unsignedValue());
    case 'c': {
        char ch = static_cast<char>(arg.signedValue());
        // A zero character gives no text at all, not even padding.
        return ch ? padded(std::string(1, ch), c) : std::string();
    }
    case 's':
    case '@':
        return padded(arg.description(), c);
    default:
        // Only the floating letters arrive here: parseConversion() admits no others, and
        // formatArgs() handles '%' itself.
        return printfText(directive + c.letter, arg.doubleValue());
    }
}

}

std::string FormatArg::description() const
{
    switch (m_kind) {
    case Kind::Text:
        return std::string(m_text);
    case Kind::Signed:
        // Signed values share the unsigned field, so the cast restores their sign.
        return toText(static_cast<long long>(m_integer));
    case Kind::Unsigned:
        return toText(m_integer);
    case Kind::Float:
        // Narrowed back first, because 0.1f widened to double is about 0.10000000149.
        return toText(static_cast<float>(m_double));
    case Kind::Double:
        return toText(m_double);
    case Kind::Null:
        return "(null)";
    case Kind::JsonValue:
        break;
    }
    const Json& json = *m_json;
    switch (json.type()) {
    case Json::value_t::string:
        return json.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return toText(json.get<long long>());
    case Json::value_t::number_unsigned:
        return toText(json.get<unsigned long long>());
    case Json::value_t::number_float:
        return toText(json.get<double>());
    case Json::value_t::boolean:
        return json.get<bool>() ? "1" : "0";
    case Json::value_t::null:
    case Json::value_t::discarded:
        return "<null>";
    default:
        // Arrays and objects come here.
        if (auto describer = s_jsonDescriber.load())
            return describer(json);
        // Invalid UTF-8 is replaced, where the default handler would throw.
        return json.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

long long FormatArg::signedValue() const
{
    switch (m_kind) {
    case Kind::Text:
        return leadingInteger(m_text);
    case Kind::Signed:
    case Kind::Unsigned:
        return static_cast<long long>(m_integer);
    case Kind::Float:
    case Kind::Double:
        return saturating::integer(m_double);
    case Kind::Null:
        return 0;
    case Kind::JsonValue:
        break;
    }
    // Also true for unsigned JSON numbers.
    if (m_json->is_number_integer())
        return m_json->get<long long>();
    if (m_json->is_number_float())
        return saturating::integer(m_json->get<double>());
    if (m_json->is_boolean())
        return m_json->get<bool>() ? 1 : 0;
    if (m_json->is_string())
        return leadingInteger(m_json->get_ref<const std::string&>());
    return 0;
}

unsigned long long FormatArg::unsignedValue() const
{
    if (m_kind == Kind::Unsigned || (m_kind == Kind::JsonValue && m_json->is_number_unsigned()))
        return m_kind == Kind::Unsigned ? m_integer : m_json->get<unsigned long long>();
    // Negative values wrap: -1 becomes 18446744073709551615.
    return static_cast<unsigned long long>(signedValue());
}

double FormatArg::doubleValue() const
{
    switch (m_kind) {
    case Kind::Text:
        return leadingDouble(m_text);
    case Kind::Signed:
        return static_cast<double>(static_cast<long long>(m_integer));
    case Kind::Unsigned:
        return static_cast<double>(m_integer);
    case Kind::Float:
    case Kind::Double:
        return m_double;
    case Kind::Null:
        return 0;
    case Kind::JsonValue:
        break;
    }
    if (m_json->is_number())
        return m_json->get<double>();
    if (m_json->is_string())
        return leadingDouble(m_json->get_ref<const std::string&>());
    // Booleans give 1 or 0; null, arrays and objects give 0.
    return static_cast<double>(signedValue());
}

void FormatArg::setJsonDescriber(JsonDescriber describer)
{
    s_jsonDescriber.store(describer);
}

// Arguments are used strictly in order, with '*' taking its own first: "%*.*f" with 8, 2 and
// 3.14159 gives "3.14" after four spaces.
std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args)
{
    std::string out;
    std::size_t next = 0;
    // The clamp bounds the padding and keeps the later negation of a width within int.
    auto takeInt = [&](int fallback) { return next < args.size() ? static_cast<int>(std::clamp<long long>(args[next++].signedValue(), -100000, 100000)) : fallback; };
    for (std::size_t i = 0; i < fmt.size();) {
        std::size_t percent = fmt.find('%', i);
        out.append(fmt.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
        if (percent == std::string_view::npos)
            break;
        Conversion c = parseConversion(fmt, percent);
        i = percent + c.length;
        if (c.letter == 0) {
            // A malformed conversion is copied as it stands and uses no argument: "100%" keeps its
            // sign.
            out.append(fmt.substr(percent, c.length));
            continue;
        }
        if (c.letter == '%') {
            out.push_back('%');
            continue;
        }
        if (c.widthFromArgument) {
            c.width = takeInt(-1);
            if (c.width < 0) {
                // A negative width means left alignment, so -6 becomes the flag '-' and width 6.
                c.flags.push_back('-');
                c.width = -c.width;
            }
        }
        if (c.precisionFromArgument)
            c.precision = std::max(takeInt(-1), -1);
        // A conversion without an argument left writes nothing: "%d-%d" with only 3 gives "3-".
        // Surplus arguments are ignored.
        if (next < args.size())
            out.append(render(c, args[next++]));
    }
    return out;
}

}
