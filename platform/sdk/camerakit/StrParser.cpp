/*
 * Scans text with a cursor over its own copy, so the caller's buffer may go away after attach().
 * The searches move the cursor only on a match, while the copying and reading calls move it past
 * what they consume. A failed number read sets an error flag that stays set until attach() or
 * clearError(), so several reads can be checked once at the end.
 */
#include "platform/sdk/camerakit/StrParser.h"

#include <cctype>
#include <cstdlib>

namespace vorlo {

namespace {

// The cast matters because tolower() is undefined for negative char values other than EOF.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

void StrParser::attach(std::string_view text)
{
    m_text.assign(text);
    m_pos = 0;
    m_error = false;
}

bool StrParser::startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

std::size_t StrParser::findNoCase(std::string_view text, std::string_view what, std::size_t from)
{
    if (what.empty())
        return from <= text.size() ? from : std::string_view::npos;
    // The sum is compared instead of subtracting the sizes, which would wrap when the searched
    // text is longer than the text.
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        if (lower(text[i]) == lower(what[0]) && startsWithNoCase(text.substr(i), what))
            return i;
    }
    return std::string_view::npos;
}

long StrParser::locate(std::string_view what)
{
    std::size_t found = findNoCase(m_text, what, m_pos);
    if (found == std::string_view::npos)
        return -1;
    m_pos = found;
    return static_cast<long>(found);
}

long StrParser::locateInLine(std::string_view what)
{
    std::size_t end = m_text.find_first_of("\r\n", m_pos);
    // The view starts at the beginning of the text, not at the cursor, so that found is a position
    // in the whole text. With "A: 1\r\nB: 2" and the cursor at 0 the view is "A: 1", and a search
    // for "B" fails.
    std::string_view line = std::string_view(m_text).substr(0, end == std::string::npos ? m_text.size() : end);
    std::size_t found = findNoCase(line, what, m_pos);
    if (found == std::string_view::npos)
        return -1;
    m_pos = found;
    return static_cast<long>(found);
}

std::size_t StrParser::skipSpace(bool lines)
{
    std::size_t start = m_pos;
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == ' ' || c == '\t' || (lines && (c == '\r' || c == '\n')))
            ++m_pos;
        else
            break;
    }
    return m_pos - start;
}

std::string StrParser::copyUntil(std::string_view delimiters, std::size_t limit)
{
    std::size_t end = m_text.find_first_of(delimiters, m_pos);
    if (end == std::string::npos)
        end = m_text.size();
    std::size_t count = end - m_pos;
    // The limit shortens the copy but not the cursor's move: with delimiter ";" and limit 3,
    // "abcdef;x" returns "abc" and leaves the cursor at 6.
    std::string out = m_text.substr(m_pos, count < limit ? count : limit);
    m_pos = end;
    return out;
}

std::uint64_t StrParser::readUnsigned(bool hex)
{
    std::uint64_t value = 0;
    std::size_t start = m_pos;
    int digit;
    while (m_pos < m_text.size() && (digit = digitValue(m_text[m_pos], hex)) >= 0) {
        // Hexadecimal "1F" gives 1, then 1 * 16 + 15 = 31. Values beyond 64 bits wrap around
        // without setting the error flag.
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        ++m_pos;
    }
    if (m_pos == start)
        m_error = true;
    return value;
}

double StrParser::readDouble()
{
    // strtod() needs the terminating zero that c_str() supplies. It also skips leading white
    // space, line breaks included, and the cursor moves over that too.
    const char* begin = m_text.c_str() + m_pos;
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin) {
        m_error = true;
        return 0;
    }
    m_pos += static_cast<std::size_t>(end - begin);
    return value;
}

}
