#include "platform/foundation/LinkDetector.h"

#include "platform/foundation/IcuSupport.h"
#include "platform/foundation/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>

namespace vorlo {

namespace {

// The detector reads the text once from each end to learn runs and boundaries, then walks it once:
// the time is linear in the text, whatever it holds. It finds what this pattern finds, tried at
// each position from the left, its first alternative first:
//
//     (?i)\b(?:(?:https?|ftp)://[URL]+
//         |www\.[LABEL]+(?:\.[LABEL]+)+(?:[/?#][URL]*)?
//         |[LABEL]+(?:\.[LABEL]+)*\.(?:com|cn|net|org|edu|gov|info|io|me|cc|tv)\b(?:[/?#][URL]*)?)
//
// with LABEL = A-Za-z0-9 and "-", URL = those and "._~:/?#[]@!$&'()*+,;=%". Only ASCII is taken into
// an address, so that text written right after it (Chinese, emoji) stays outside the link.

constexpr std::array<std::u16string_view, 11> kTopLevelDomains { u"com", u"cn", u"net", u"org", u"edu", u"gov",
    u"info", u"io", u"me", u"cc", u"tv" };

bool isLabel(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isUrl(char16_t c)
{
    static constexpr std::u16string_view more = u"._~:/?#[]@!$&'()*+,;=%";
    return isLabel(c) || more.find(c) != std::u16string_view::npos;
}

char16_t lower(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c;
}

// A word character of the regular expressions' \b: letters, marks, decimal digits, connectors and
// the two joiners.
bool isWord(UChar32 c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (c == 0x200C || c == 0x200D || u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
        return true;
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

// Characters that \b looks through, as if they were not there.
bool isTransparent(UChar32 c)
{
    return c >= 0x80 && (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) || u_charType(c) == U_FORMAT_CHAR);
}

class Scanner {
public:
    explicit Scanner(const icu::UnicodeString& text)
        : m_text(text.getBuffer(), std::size_t(text.length()))
        , m_n(m_text.size())
        , m_wordBefore(m_n + 1, false)
        , m_labelEnd(m_n + 1)
        , m_urlEnd(m_n + 1)
        , m_domainDot(m_n + 1, npos)
    {
        bool word = false;
        for (std::size_t i = 0; i < m_n;) {
            UChar32 c;
            std::size_t start = i;
            U16_NEXT(m_text.data(), i, m_n, c);
            for (std::size_t k = start; k < i; ++k)
                m_wordBefore[k] = word;
            if (!isTransparent(c))
                word = isWord(c);
        }
        m_wordBefore[m_n] = word;
        m_labelEnd[m_n] = m_urlEnd[m_n] = m_n;
        std::size_t dot = npos;
        for (std::size_t i = m_n; i-- > 0;) {
            char16_t c = m_text[i];
            m_labelEnd[i] = isLabel(c) ? m_labelEnd[i + 1] : i;
            m_urlEnd[i] = isUrl(c) ? m_urlEnd[i + 1] : i;
            if (isLabel(c))
                m_domainDot[i] = dot;
            else if (c == '.' && i > 0 && isLabel(m_text[i - 1]) && i + 1 < m_n && isLabel(m_text[i + 1]))
                dot = dot == npos && domainLength(i) > 0 ? i : dot;
            else
                dot = npos;
        }
    }

    // The end of the address that starts at `i`, or npos.
    std::size_t addressAt(std::size_t i) const
    {
        if (!boundaryAt(i))
            return npos;
        for (std::u16string_view scheme : { std::u16string_view(u"http://"), std::u16string_view(u"https://"), std::u16string_view(u"ftp://") }) {
            std::size_t after = i + scheme.size();
            if (startsWith(i, scheme) && after < m_n && isUrl(m_text[after]))
                return m_urlEnd[after];
        }
        if (startsWith(i, u"www.")) {
            std::size_t end = i + 4;
            int labels = 0;
            if (end < m_n && isLabel(m_text[end])) {
                end = m_labelEnd[end];
                while (end + 1 < m_n && m_text[end] == '.' && isLabel(m_text[end + 1])) {
                    end = m_labelEnd[end + 1];
                    ++labels;
                }
            }
            if (labels > 0)
                return withPath(end);
        }
        if (i < m_n && isLabel(m_text[i]) && m_domainDot[i] != npos) {
            std::size_t dot = m_domainDot[i];
            return withPath(dot + 1 + domainLength(dot));
        }
        return npos;
    }

    std::size_t size() const { return m_n; }
    // The characters of an address, which are all ASCII.
    std::string ascii(std::size_t from, std::size_t to) const
    {
        std::string out(to - from, ' ');
        for (std::size_t k = from; k < to; ++k)
            out[k - from] = char(m_text[k]);
        return out;
    }

    static constexpr std::size_t npos = std::size_t(-1);

private:
    bool boundaryAt(std::size_t i) const
    {
        bool word = false;
        if (i < m_n) {
            UChar32 c;
            U16_GET(m_text.data(), std::size_t(0), i, m_n, c);
            if (isTransparent(c))
                return false;
            word = isWord(c);
        }
        return word != m_wordBefore[i];
    }

    bool startsWith(std::size_t i, std::u16string_view lowerPrefix) const
    {
        if (m_n - i < lowerPrefix.size())
            return false;
        for (std::size_t k = 0; k < lowerPrefix.size(); ++k) {
            if (lower(m_text[i + k]) != lowerPrefix[k])
                return false;
        }
        return true;
    }

    // The length of the top-level domain after the dot at `dot` that a boundary ends, or 0.
    std::size_t domainLength(std::size_t dot) const
    {
        for (std::u16string_view domain : kTopLevelDomains) {
            if (startsWith(dot + 1, domain) && boundaryAt(dot + 1 + domain.size()))
                return domain.size();
        }
        return 0;
    }

    // The end of an address whose host ends at `end`, with the path that may follow it.
    std::size_t withPath(std::size_t end) const
    {
        if (end < m_n && (m_text[end] == '/' || m_text[end] == '?' || m_text[end] == '#'))
            return m_urlEnd[end];
        return end;
    }

    std::u16string_view m_text;
    std::size_t m_n;
    // Whether the last character before each position, transparent ones skipped, is a word one.
    std::vector<bool> m_wordBefore;
    // Where the run of label characters, and of address characters, that starts at each position ends.
    std::vector<std::size_t> m_labelEnd;
    std::vector<std::size_t> m_urlEnd;
    // For a label character: the last dot of its dotted run, after it, that a top-level domain follows.
    std::vector<std::size_t> m_domainDot;
};

// Punctuation that ends a sentence is not part of the address before it.
bool isTrailingPunctuation(char c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '\'';
}

}

std::vector<LinkMatch> LinkDetector::matches(std::string_view text)
{
    icu::UnicodeString units = icu_support::unicode(text);
    Scanner scanner(units);
    std::vector<LinkMatch> links;
    for (std::size_t i = 0; i < scanner.size();) {
        std::size_t end = scanner.addressAt(i);
        if (end == Scanner::npos) {
            ++i;
            continue;
        }
        TextRange range { i, end - i };
        std::string address = scanner.ascii(i, end);
        std::size_t length = range.length;
        while (!address.empty() && isTrailingPunctuation(address.back())) {
            address.pop_back();
            --length;
        }
        i = end;
        if (address.empty())
            continue;
        std::string lowered = lowerAscii(address);
        bool hasScheme = hasPrefix(lowered, "http://") || hasPrefix(lowered, "https://") || hasPrefix(lowered, "ftp://");
        links.push_back({ { range.location, length }, hasScheme ? address : "http://" + address });
    }
    return links;
}

}
