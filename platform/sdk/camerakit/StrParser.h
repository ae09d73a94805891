// StrParser: the camera kit's string scanner. A cursor over a private copy of a text with
// case-insensitive search (to the end of the text or within the current line), white-space skipping,
// copying up to a delimiter set, and number reading with an error flag.
//
//     StrParser scan(message);
//     if (scan.locate("Session:") >= 0) { scan.skip(8); scan.skipSpace(); ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlo {

class StrParser {
public:
    StrParser() = default;
    explicit StrParser(std::string_view text) { attach(text); }

    // Replaces the text with a copy of `text` and resets the cursor.
    void attach(std::string_view text);
    void reset() { m_pos = 0; }
    const std::string& text() const { return m_text; }
    std::size_t pos() const { return m_pos; }
    void setPos(std::size_t pos) { m_pos = pos < m_text.size() ? pos : m_text.size(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    std::string_view rest() const { return std::string_view(m_text).substr(m_pos); }
    // The character at the cursor, or 0 at the end.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void skip(std::size_t count) { setPos(m_pos + count); }

    // Case-insensitive search from the cursor to the end; moves the cursor to the match and returns
    // its position, or returns -1 and leaves the cursor.
    long locate(std::string_view what);
    // The same, limited to the current line (up to the next CR or LF).
    long locateInLine(std::string_view what);
    // Skips spaces and tabs (and, with `lines`, CR and LF too); returns how many.
    std::size_t skipSpace(bool lines = false);
    // Copies from the cursor up to the first character of `delimiters` (or the end), at most
    // `limit` characters; the cursor stops on the delimiter. Returns the copy.
    std::string copyUntil(std::string_view delimiters, std::size_t limit = std::string::npos);
    // Reads a decimal (or, with `hex`, hexadecimal) unsigned number at the cursor; sets the error
    // flag when no digit is there.
    std::uint64_t readUnsigned(bool hex = false);
    double readDouble();
    bool error() const { return m_error; }
    void clearError() { m_error = false; }

    static bool startsWithNoCase(std::string_view text, std::string_view prefix);
    static std::size_t findNoCase(std::string_view text, std::string_view what, std::size_t from = 0);

private:
    std::string m_text;
    std::size_t m_pos { 0 };
    bool m_error { false };
};

}
