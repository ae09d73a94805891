/*
 * Splits a URL text into its parts, resolves references against an absolute base and puts the
 * parts back together. Parsing cuts from the outside in: fragment, query, scheme, authority, and
 * what is left is the path. Separate flags record which parts were present, so an empty query or
 * fragment is told apart from a missing one and survives the round trip. Dot segments are removed
 * during resolving, not during parsing.
 */
#include "platform/foundation/Url.h"

#include "platform/foundation/Text.h"

#include <cctype>

namespace vorlo {

namespace {

bool isSchemeText(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Refuses blanks, control characters and DEL. Bytes of 0x80 and above pass, so unencoded UTF-8 is
// accepted.
bool hasForbiddenCharacter(std::string_view text)
{
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Removes "." and ".." segments as a resolver must, so "/a/b/../c" becomes "/a/c".
std::string removeDotSegments(std::string_view input)
{
    std::string out;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Leaves the second slash in place as the start of the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            auto slash = out.rfind('/');
            // Takes the last segment off the output along with its slash. With nothing left to
            // remove the output just stays empty, so "/a/../../b" becomes "/b".
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Searching from position 1 keeps a leading slash with its segment and makes each pass
            // consume at least one character.
            auto next = input.find('/', 1);
            auto segment = input.substr(0, next);
            out.append(segment);
            input.remove_prefix(segment.size());
        }
    }
    return out;
}

// The reference replaces what follows the base's last slash: "/a/b" with "c" gives "/a/c". A base
// with a host but no path gets the slash added, so the host and the path do not run together.
std::string mergePaths(const Url& base, const std::string& referencePath)
{
    if (base.hasAuthority() && base.path().empty())
        return "/" + referencePath;
    auto slash = base.path().rfind('/');
    if (slash == std::string::npos)
        return referencePath;
    return base.path().substr(0, slash + 1) + referencePath;
}

}

std::optional<Url> Url::parse(std::string_view text)
{
    if (hasForbiddenCharacter(text))
        return std::nullopt;
    Url url;
    // The fragment goes first because it may itself contain "?", and the query goes before the
    // scheme and the path so that its colons and slashes are not mistaken for theirs.
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        url.m_fragment = text.substr(hash + 1);
        url.m_hasFragment = true;
        text = text.substr(0, hash);
    }
    if (auto mark = text.find('?'); mark != std::string_view::npos) {
        url.m_query = text.substr(mark + 1);
        url.m_hasQuery = true;
        text = text.substr(0, mark);
    }
    // A colon before any slash ends a scheme; "a/b:c" is a relative path.
    if (auto colon = text.find(':'); colon != std::string_view::npos && colon < text.find('/')) {
        // A bad scheme fails the whole parse; "1a:b" is not taken as a relative path.
        if (!isSchemeText(text.substr(0, colon)))
            return std::nullopt;
        url.m_scheme = lowerCase(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        auto end = text.find('/');
        if (!url.parseAuthority(text.substr(0, end)))
            return std::nullopt;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    url.m_path = text;
    return url;
}

bool Url::parseAuthority(std::string_view authority)
{
    m_hasAuthority = true;
    // The last "@" ends the user info, while the first colon inside it ends the user name, so a
    // password may contain both characters.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        auto userInfo = authority.substr(0, at);
        m_hasUserInfo = true;
        auto colon = userInfo.find(':');
        m_user = userInfo.substr(0, colon);
        if (colon != std::string_view::npos) {
            m_password = userInfo.substr(colon + 1);
            m_hasPassword = true;
        }
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    // A bracketed host such as "[::1]" has colons of its own, so the port is looked for only after
    // the closing bracket. The brackets stay part of `m_host`, which lets authorityText() write it
    // back unchanged.
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        m_host = authority.substr(0, close + 1);
        auto rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return false;
        if (!rest.empty())
            portText = rest.substr(1);
    } else {
        auto colon = authority.find(':');
        m_host = authority.substr(0, colon);
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
        if (m_host.find_first_of("[]") != std::string::npos)
            return false;
    }
    if (portText.empty())
        return true; // "host:" has an empty port, which means the scheme's usual one
    // Five digits at most keep the sum below within an int; 99999 is then refused by the range
    // test.
    if (portText.size() > 5)
        return false;
    int port = 0;
    for (char c : portText) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        port = port * 10 + (c - '0');
    }
    if (port > 65535)
        return false;
    m_port = port;
    return true;
}

std::string Url::queryString(const QueryItems& items)
{
    std::string out;
    for (const auto& [key, value] : items) {
        // Tests the output rather than an index; even an item with an empty key and value writes
        // "=", so the separator is never missed.
        if (!out.empty())
            out.push_back('&');
        out += percentEncode(key);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

int Url::effectivePort() const
{
    if (m_port)
        return *m_port;
    // A plain comparison is enough, as parse() stores the scheme in lower case.
    if (m_scheme == "http")
        return 80;
    if (m_scheme == "https")
        return 443;
    return -1;
}

std::optional<Url> Url::resolve(std::string_view reference) const
{
    auto parsed = parse(reference);
    if (!parsed)
        return std::nullopt;
    return resolve(*parsed);
}

// Needs an absolute base. The result starts as a copy of the reference and takes from the base
// only what the reference lacks, so the fragment is always the reference's own.
std::optional<Url> Url::resolve(const Url& reference) const
{
    if (!isAbsolute())
        return std::nullopt;
    Url target = reference;
    if (reference.isAbsolute()) {
        target.m_path = removeDotSegments(reference.m_path);
        return target;
    }
    target.m_scheme = m_scheme;
    if (reference.m_hasAuthority) {
        target.m_path = removeDotSegments(reference.m_path);
        return target;
    }
    // User info, host and port are taken over together, so the base's credentials go only with the
    // base's own host.
    target.m_user = m_user;
    target.m_password = m_password;
    target.m_hasPassword = m_hasPassword;
    target.m_hasUserInfo = m_hasUserInfo;
    target.m_host = m_host;
    target.m_port = m_port;
    target.m_hasAuthority = m_hasAuthority;
    if (reference.m_path.empty()) {
        target.m_path = m_path;
        if (!reference.m_hasQuery) {
            target.m_query = m_query;
            target.m_hasQuery = m_hasQuery;
        }
    } else if (reference.m_path.starts_with('/')) {
        target.m_path = removeDotSegments(reference.m_path);
    } else {
        target.m_path = removeDotSegments(mergePaths(*this, reference.m_path));
    }
    return target;
}

Url Url::withQueryItems(const QueryItems& items) const
{
    if (items.empty())
        return *this;
    Url url = *this;
    // Existing parameters are kept and the new ones follow them. The query is stored apart from
    // the fragment, so they land before any "#".
    if (!url.m_query.empty())
        url.m_query.push_back('&');
    url.m_query += queryString(items);
    url.m_hasQuery = true;
    return url;
}

std::string Url::authorityText(bool withCredentials) const
{
    std::string out;
    if (withCredentials && m_hasUserInfo) {
        out = m_user;
        if (m_hasPassword)
            out += ":" + m_password;
        out.push_back('@');
    }
    out += m_host;
    if (m_port)
        out += ":" + std::to_string(*m_port);
    return out;
}

std::string Url::toString() const
{
    std::string out;
    if (!m_scheme.empty())
        out = m_scheme + ":";
    if (m_hasAuthority)
        out += "//" + authorityText(true);
    out += m_path;
    if (m_hasQuery)
        out += "?" + m_query;
    if (m_hasFragment)
        out += "#" + m_fragment;
    return out;
}

// Leaves out user info, query and fragment, the parts where passwords and tokens tend to travel;
// the path is written in full.
std::string Url::loggable() const
{
    std::string out;
    if (!m_scheme.empty())
        out = m_scheme + ":";
    if (m_hasAuthority)
        out += "//" + authorityText(false);
    return out + m_path;
}

}
