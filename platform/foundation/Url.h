// Url: a parsed URL or relative reference (scheme, user, password, host, port, path, query, fragment),
// resolution of a relative reference against a base, and query building with every key and value
// percent-encoded. Components are kept as written (still encoded); nothing is decoded.
//
//     auto base = Url::parse("http://127.0.0.1:8080/");
//     auto url = base->resolve("app/garden/getNoticeList");   // http://127.0.0.1:8080/app/garden/getNoticeList
//     Log::info("HttpClient", "POST " + url->loggable());      // never the query or the credentials
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlo {

class Url {
public:
    using QueryItems = std::vector<std::pair<std::string, std::string>>;

    // Parses an absolute URL ("http://host/path?q#f") or a relative reference ("a/b?q", "/a",
    // "//host/a", "?q"). Gives nothing for text with spaces or control characters, a bad scheme, a
    // bad port or an unclosed IPv6 bracket.
    static std::optional<Url> parse(std::string_view text);

    // "k1=v1&k2=v2" with every key and value percent-encoded, in the order given.
    static std::string queryString(const QueryItems& items);

    const std::string& scheme() const { return m_scheme; }
    const std::string& user() const { return m_user; }
    const std::string& password() const { return m_password; }
    const std::string& host() const { return m_host; }
    // The port as written, or nothing when the URL has none.
    std::optional<int> port() const { return m_port; }
    // The port as written, else the scheme's usual one (80 for http, 443 for https), else -1.
    int effectivePort() const;
    const std::string& path() const { return m_path; }
    const std::string& query() const { return m_query; }
    bool hasQuery() const { return m_hasQuery; }
    const std::string& fragment() const { return m_fragment; }
    bool hasFragment() const { return m_hasFragment; }
    bool hasAuthority() const { return m_hasAuthority; }
    bool isAbsolute() const { return !m_scheme.empty(); }

    // Resolves a reference against this URL as a browser does (".." and "." removed); this URL must
    // be absolute. Gives nothing when it is not or when the reference does not parse.
    std::optional<Url> resolve(std::string_view reference) const;
    std::optional<Url> resolve(const Url& reference) const;

    // This URL with the items appended to its query ("&" after an existing query).
    Url withQueryItems(const QueryItems& items) const;

    std::string toString() const;
    // What a log line may show: scheme, host, port and path; no credentials, query or fragment.
    std::string loggable() const;

    bool operator==(const Url& other) const { return toString() == other.toString(); }

private:
    bool parseAuthority(std::string_view authority);
    std::string authorityText(bool withCredentials) const;

    std::string m_scheme;
    std::string m_user;
    std::string m_password;
    bool m_hasPassword { false };
    bool m_hasUserInfo { false };
    std::string m_host;
    std::optional<int> m_port;
    bool m_hasAuthority { false };
    std::string m_path;
    std::string m_query;
    bool m_hasQuery { false };
    std::string m_fragment;
    bool m_hasFragment { false };
};

}
