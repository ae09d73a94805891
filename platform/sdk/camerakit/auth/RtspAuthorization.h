// RtspAuthorization: answers an RTSP server's WWW-Authenticate challenge (RFC 2617) with the
// Authorization value of a request: Basic, or Digest with MD5 and qop "auth" or none. The user's
// password and the values built here are secrets: nothing here logs them, and callers must not.
//
//     RtspAuthorization auth;
//     auth.setCredentials(user, password);
//     auth.setChallenge(wwwAuthenticate);
//     std::string value = auth.authorization("DESCRIBE", "rtsp://10.0.0.2/live");
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vorlo {

class RtspAuthorization {
public:
    enum class Type { None = 0, Basic = 1, Digest = 2 };

    RtspAuthorization();

    void setCredentials(std::string user, std::string password);
    bool hasUser() const { return !m_user.empty(); }

    // Reads a WWW-Authenticate value; false (type None) for an unknown scheme or a Digest
    // challenge without realm and nonce or with an algorithm other than MD5.
    bool setChallenge(std::string_view challenge);
    Type type() const { return m_type; }
    const std::string& realm() const { return m_realm; }
    const std::string& nonce() const { return m_nonce; }
    const std::string& opaque() const { return m_opaque; }
    const std::string& qop() const { return m_qop; }

    // The value of the Authorization header for one request, or empty when there is no user or
    // challenge. Each Digest value with qop counts up the nonce count and draws a new cnonce.
    std::string authorization(std::string_view method, std::string_view uri);

    // Where the client nonce comes from (random by default; tests give a fixed one).
    void setCnonceSource(std::function<std::string()> source) { m_cnonceSource = std::move(source); }

    static std::string md5Hex(std::string_view text);
    // The parameters of a challenge (names in lower case, quotes and escapes removed).
    static std::map<std::string, std::string> parseParameters(std::string_view text);

private:
    std::string digest(std::string_view method, std::string_view uri);

    std::string m_user;
    std::string m_password;
    Type m_type { Type::None };
    std::string m_realm;
    std::string m_nonce;
    std::string m_opaque;
    std::string m_qop;
    bool m_algorithmGiven { false };
    unsigned m_nonceCount { 0 };
    std::function<std::string()> m_cnonceSource;
};

}
