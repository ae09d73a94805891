#include "platform/ui/HtmlText.h"

#include "platform/ui/text/Utf16.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vorlo::HtmlText {

namespace {

constexpr std::size_t kMaxTagName = 16;
constexpr std::size_t kMaxEntity = 12;
// The scale of the text's font for h1 ... h6, as browsers size them.
constexpr std::array<double, 6> kHeadingScale { 2.0, 1.5, 1.17, 1.0, 0.83, 0.67 };

// Tags that stand on lines of their own, with a blank line around them.
bool isSpacedBlock(std::string_view name)
{
    static constexpr std::array<std::string_view, 11> names { "p", "ul", "ol", "dl", "table", "blockquote", "pre", "form", "hr",
        "figure", "address" };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tags that start and end a line.
bool isBlock(std::string_view name)
{
    static constexpr std::array<std::string_view, 15> names { "div", "li", "tr", "dt", "dd", "section", "article", "header",
        "footer", "nav", "main", "aside", "center", "caption", "figcaption" };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tags that may stand in the head without ending it.
bool isHeadTag(std::string_view name)
{
    static constexpr std::array<std::string_view, 9> names { "head", "meta", "link", "title", "style", "script", "base",
        "noscript", "template" };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tags whose content is raw text that is never shown.
bool isDroppedRawText(std::string_view name) { return name == "script" || name == "style" || name == "title"; }

int headingLevel(std::string_view name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' ? name[1] - '0' : 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The character of a numeric reference's digits; U+FFFD for none, zero, a surrogate or beyond Unicode.
char32_t numericCharacter(std::string_view digits, int base)
{
    if (digits.empty())
        return 0xFFFD;
    char32_t value = 0;
    for (char c : digits) {
        int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && lower(c) >= 'a' && lower(c) <= 'f' ? lower(c) - 'a' + 10 : -1;
        if (digit < 0)
            return 0xFFFD;
        value = value * base + digit;
        if (value > 0x10FFFF)
            return 0xFFFD;
    }
    return value == 0 || (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD : value;
}

// The character of the entity "&body;"; none for an unknown name.
std::optional<char32_t> entityCharacter(std::string_view body)
{
    if (body.size() > 1 && body[0] == '#') {
        if (lower(body[1]) == 'x')
            return numericCharacter(body.substr(2), 16);
        return numericCharacter(body.substr(1), 10);
    }
    static constexpr std::array<std::pair<std::string_view, char32_t>, 6> named { { { "amp", U'&' }, { "lt", U'<' },
        { "gt", U'>' }, { "quot", U'"' }, { "apos", U'\'' }, { "nbsp", U'\u00A0' } } };
    for (const auto& [name, character] : named)
        if (body == name)
            return character;
    return std::nullopt;
}

// Builds the text as it is read: white space waits until a character follows on the same line, and
// line ends wait until text follows, so no block leaves a blank line at the start or the end.
class Builder {
public:
    explicit Builder(const Font& font)
        : m_font(font)
    {
    }

    bool full() const { return m_bytes >= kMaxTextBytes; }
    bool preformatted() const { return m_pre; }

    void put(char32_t c)
    {
        startCharacter();
        std::size_t before = m_run.size();
        appendUtf8(m_run, c);
        m_bytes += m_run.size() - before;
    }
    // One ASCII byte of text that is not markup.
    void putByte(char byte)
    {
        startCharacter();
        m_run.push_back(byte);
        ++m_bytes;
    }
    // The bytes of one well-formed UTF-8 character.
    void putCharacter(std::string_view bytes)
    {
        startCharacter();
        m_run.append(bytes);
        m_bytes += bytes.size();
    }
    void space()
    {
        if (m_breaks == 0)
            m_space = true;
    }
    // A line end of its own (br, or a line end in pre); blank lines follow from several.
    void lineEnd()
    {
        ++m_breaks;
        m_space = false;
    }
    // At least `count` line ends before the text that follows.
    void block(int count)
    {
        m_breaks = std::max(m_breaks, count);
        m_space = false;
    }
    void setHeading(int level) { m_heading = level; }
    void setPreformatted(bool pre) { m_pre = pre; }

    AttributedString finish()
    {
        flush();
        return std::move(m_text);
    }

private:
    // Writes the white space and line ends that wait for a character, in the run of its style.
    void startCharacter()
    {
        if (m_breaks > 0 && m_any) {
            flushIfStyleChanges(false);
            std::size_t count = std::min(static_cast<std::size_t>(m_breaks), kMaxTextBytes - m_bytes);
            m_run.append(count, '\n');
            m_bytes += count;
        } else if (m_space && m_any) {
            flushIfStyleChanges(m_heading > 0);
            m_run.push_back(' ');
            ++m_bytes;
        }
        m_breaks = 0;
        m_space = false;
        m_any = true;
        flushIfStyleChanges(m_heading > 0);
    }
    void flushIfStyleChanges(bool heading)
    {
        int level = heading ? m_heading : 0;
        if (level != m_runLevel) {
            flush();
            m_runLevel = level;
        }
    }
    void flush()
    {
        if (m_run.empty())
            return;
        Font font = m_runLevel > 0 ? Font::boldSystemFont(m_font.pointSize() * kHeadingScale[static_cast<std::size_t>(m_runLevel - 1)]) : m_font;
        m_text.append(m_run, TextAttributes::withFont(font));
        m_run.clear();
    }

    Font m_font;
    AttributedString m_text;
    std::string m_run;
    int m_runLevel { 0 };
    int m_heading { 0 };
    int m_breaks { 0 };
    bool m_space { false };
    bool m_any { false };
    bool m_pre { false };
    std::size_t m_bytes { 0 };
};

// Reads the page from start to end once; `m_at` only moves forward.
class Reader {
public:
    Reader(std::string_view html, const Font& font)
        : m_html(html.substr(0, kMaxHtmlBytes))
        , m_out(font)
    {
    }

    AttributedString read()
    {
        while (m_at < m_html.size() && !m_out.full()) {
            char c = m_html[m_at];
            if (c == '<')
                markup();
            else if (c == '&')
                entity();
            else
                text(c);
        }
        return m_out.finish();
    }

private:
    void text(char c)
    {
        ++m_at;
        if (isSpace(c)) {
            if (!m_out.preformatted())
                m_out.space();
            else if (c == '\n')
                m_out.lineEnd();
            else if (c != '\r')
                m_out.put(U' ');
            return;
        }
        // Text ends the head, as an HTML parser ends it.
        m_inHead = false;
        if (static_cast<unsigned char>(c) < 0x80) {
            m_out.putByte(c);
            return;
        }
        // A character goes whole; a byte that starts none is shown as U+FFFD, and counted as the
        // three bytes it then takes.
        const std::size_t length = utf8SequenceLength(m_html, m_at - 1);
        if (length == 0) {
            m_out.put(0xFFFD);
            return;
        }
        m_out.putCharacter(m_html.substr(m_at - 1, length));
        m_at += length - 1;
    }

    void entity()
    {
        // Looked for only as far as the longest entity, so a page of "&" costs no more than its length.
        const std::string_view name = m_html.substr(m_at + 1, kMaxEntity + 1);
        if (std::size_t end = name.find(';'); end != std::string_view::npos) {
            if (auto character = entityCharacter(name.substr(0, end))) {
                m_at += end + 2;
                m_inHead = false;
                m_out.put(*character);
                return;
            }
        }
        text('&');
    }

    void markup()
    {
        std::string_view rest = m_html.substr(m_at);
        if (rest.starts_with("<!--")) {
            skipPast("-->", 4);
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
            skipPast(">", 2);
        } else if (rest.size() > 1 && (isLetter(rest[1]) || (rest[1] == '/' && rest.size() > 2 && isLetter(rest[2])))) {
            tag();
        } else {
            text('<');
        }
    }

    // Moves past the next `end` after `from` bytes; an unterminated one takes the rest of the page.
    void skipPast(std::string_view end, std::size_t from)
    {
        std::size_t found = m_html.find(end, m_at + from);
        m_at = found == std::string_view::npos ? m_html.size() : found + end.size();
    }

    void tag()
    {
        bool closing = m_html[m_at + 1] == '/';
        std::size_t at = m_at + (closing ? 2 : 1);
        std::string name;
        for (; at < m_html.size() && (isLetter(m_html[at]) || (m_html[at] >= '0' && m_html[at] <= '9')); ++at) {
            if (name.size() <= kMaxTagName)
                name.push_back(lower(m_html[at]));
        }
        // The attributes, with quoted values that may hold ">".
        for (; at < m_html.size() && m_html[at] != '>'; ++at) {
            if (m_html[at] == '"' || m_html[at] == '\'') {
                at = m_html.find(m_html[at], at + 1);
                if (at == std::string_view::npos)
                    break;
            }
        }
        if (at == std::string_view::npos || at >= m_html.size()) {
            m_at = m_html.size();
            return;
        }
        bool selfClosing = m_html[at - 1] == '/';
        m_at = at + 1;
        if (closing)
            close(name);
        else
            open(name, selfClosing);
    }

    void open(const std::string& name, bool selfClosing)
    {
        if (name == "head") {
            m_inHead = true;
        } else if (name == "body" || !isHeadTag(name)) {
            m_inHead = false;
        }
        if (isDroppedRawText(name) && !selfClosing) {
            skipRawText(name);
            return;
        }
        if (m_inHead)
            return;
        if (name == "br") {
            m_out.lineEnd();
        } else if (int level = headingLevel(name)) {
            m_out.block(2);
            m_out.setHeading(level);
        } else if (isSpacedBlock(name)) {
            m_out.block(2);
            if (name == "pre")
                m_out.setPreformatted(true);
        } else if (isBlock(name)) {
            m_out.block(1);
        } else if (name == "td" || name == "th") {
            m_out.space();
        }
    }

    void close(const std::string& name)
    {
        if (name == "head" || name == "body" || name == "html") {
            m_inHead = false;
            return;
        }
        if (m_inHead && isHeadTag(name))
            return;
        m_inHead = false;
        if (headingLevel(name)) {
            m_out.block(2);
            m_out.setHeading(0);
        } else if (isSpacedBlock(name)) {
            m_out.block(2);
            if (name == "pre")
                m_out.setPreformatted(false);
        } else if (isBlock(name)) {
            m_out.block(1);
        }
    }

    // Moves to the end tag of the raw text element `name` (the rest of the page when it has none).
    void skipRawText(const std::string& name)
    {
        const std::string end = "</" + name;
        for (std::size_t at = m_at; at + end.size() <= m_html.size(); ++at) {
            if (m_html[at] != '<')
                continue;
            bool same = true;
            for (std::size_t i = 1; i < end.size() && same; ++i)
                same = lower(m_html[at + i]) == end[i];
            if (same) {
                m_at = at;
                return;
            }
        }
        m_at = m_html.size();
    }

    std::string_view m_html;
    std::size_t m_at { 0 };
    bool m_inHead { false };
    Builder m_out;
};

}

AttributedString attributedText(std::string_view html, const Font& font)
{
    return Reader(html, font).read();
}

std::vector<std::string> lineTexts(const TextLayout& layout)
{
    std::vector<std::string> lines;
    const std::u16string& units = layout.text().units();
    for (const TextLine& line : layout.lines()) {
        std::u16string text;
        for (const TextRange& range : line.visible)
            text.append(units, range.location, range.length);
        while (!text.empty() && (text.back() == u' ' || text.back() == u'\n'))
            text.pop_back();
        lines.push_back(toUtf8(text));
    }
    return lines;
}

}
