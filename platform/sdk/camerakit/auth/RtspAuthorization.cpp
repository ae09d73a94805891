/*
 * Builds the Authorization value for RTSP requests from a server's Basic or Digest challenge.
 * setChallenge() parses the challenge and stores its fields, and authorization() combines them
 * with the credentials for one method and URI. Both the credentials and an accepted challenge must
 * be set first, otherwise the result is empty. The nonce count is carried from request to request,
 * so a Digest value with qop must be built anew for each one.
 */
#include "platform/sdk/camerakit/auth/RtspAuthorization.h"

#include "platform/foundation/Base64.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>

namespace vorlo {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void skipSpaces(std::string_view text, std::size_t& at)
{
    // Commas are skipped too, so list separators and empty list items need no handling in
    // parseParameters().
    while (at < text.size() && (isSpace(text[at]) || text[at] == ','))
        ++at;
}

std::string randomCnonce()
{
    unsigned char bytes[8];
    // 8 random bytes make 16 hex digits. On failure the empty result makes digest() return no
    // value, so a predictable cnonce is never sent.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    std::string out;
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        out += hex;
    }
    return out;
}

// A quoted-string with '"' and '\' escaped, so that a user name cannot end the field early.
std::string quotedString(std::string_view value)
{
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Picks "auth" from a qop list such as "auth,auth-int"; empty when not offered.
std::string chooseQop(std::string_view list)
{
    std::size_t at = 0;
    // The position may equal the size after a trailing comma; substr() still accepts it and yields
    // a last empty item.
    while (at <= list.size()) {
        std::size_t end = list.find(',', at);
        std::string_view item = list.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        while (!item.empty() && isSpace(item.front()))
            item.remove_prefix(1);
        while (!item.empty() && isSpace(item.back()))
            item.remove_suffix(1);
        // The whole item is compared, so "auth-int" does not pass for "auth". In "auth-int, auth"
        // the second item matches once its leading space is trimmed.
        if (lower(item) == "auth")
            return "auth";
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return {};
}

}

// The cnonce source is held as a member and can be empty, in which case digest() calls
// randomCnonce() directly.
RtspAuthorization::RtspAuthorization()
    : m_cnonceSource(randomCnonce)
{
}

void RtspAuthorization::setCredentials(std::string user, std::string password)
{
    m_user = std::move(user);
    m_password = std::move(password);
}

std::string RtspAuthorization::md5Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An MD5 digest is 16 bytes, which gives 32 lowercase hex digits, the form that the Digest
    // hashes are built from.
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1)
        return {};
    std::string out;
    char hex[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

std::map<std::string, std::string> RtspAuthorization::parseParameters(std::string_view text)
{
    std::map<std::string, std::string> parameters;
    std::size_t at = 0;
    while (true) {
        skipSpaces(text, at);
        std::size_t equals = text.find('=', at);
        // Parsing ends at the end of the text or when no '=' is left, so trailing words without a
        // value are ignored.
        if (at >= text.size() || equals == std::string_view::npos)
            return parameters;
        std::string_view name = text.substr(at, equals - at);
        while (!name.empty() && isSpace(name.back()))
            name.remove_suffix(1);
        at = equals + 1;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        std::string value;
        if (at < text.size() && text[at] == '"') {
            // Commas and spaces inside quotes belong to the value, and a backslash makes the next
            // character literal. For realm="a,b", qop=auth the results are realm a,b and qop auth.
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                if (text[at] == '\\' && at + 1 < text.size())
                    ++at;
                value += text[at];
            }
            // Steps over the closing quote. If the quote is missing, the position ends one past
            // the size, which the checks at the top of the loop handle by returning.
            ++at;
        } else {
            while (at < text.size() && text[at] != ',' && !isSpace(text[at]))
                value += text[at++];
        }
        // Names are stored in lowercase so that lookups ignore the server's spelling; a repeated
        // name keeps its last value.
        parameters[lower(name)] = value;
    }
}

bool RtspAuthorization::setChallenge(std::string_view challenge)
{
    // The old nonce is kept for the comparison below. The type is reset before anything is parsed,
    // so a refused challenge leaves authorization() with an empty result instead of an answer to
    // the previous one.
    std::string previousNonce = std::move(m_nonce);
    m_type = Type::None;
    m_realm.clear();
    m_nonce.clear();
    m_opaque.clear();
    m_qop.clear();
    while (!challenge.empty() && isSpace(challenge.front()))
        challenge.remove_prefix(1);
    // A scheme without parameters has no space; the position is then the size, and the parameter
    // text is empty.
    std::size_t space = std::min(challenge.find(' '), challenge.size());
    std::string scheme = lower(challenge.substr(0, space));
    auto parameters = parseParameters(challenge.substr(space));
    m_realm = parameters["realm"];
    if (scheme == "basic") {
        m_type = Type::Basic;
        return true;
    }
    if (scheme != "digest")
        return false;
    // find() is used because operator[] would insert an empty entry, and a missing algorithm,
    // which means MD5, must be told from one that was given. The iterator stays valid when the
    // nonce lookups below insert into the map.
    auto algorithm = parameters.find("algorithm");
    if (algorithm != parameters.end() && lower(algorithm->second) != "md5")
        return false;
    if (parameters["nonce"].empty())
        return false;
    m_algorithmGiven = algorithm != parameters.end();
    // The count belongs to one nonce: a repeated challenge with the same nonce continues it, and a
    // new nonce starts again, so that its first request carries nc=00000001.
    if (previousNonce != parameters["nonce"])
        m_nonceCount = 0;
    m_nonce = parameters["nonce"];
    m_opaque = parameters["opaque"];
    auto qop = parameters.find("qop");
    if (qop != parameters.end()) {
        m_qop = chooseQop(qop->second);
        // A server that offers only auth-int would need the body hashed; it is not answered.
        if (m_qop.empty())
            return false;
    }
    m_type = Type::Digest;
    return true;
}

std::string RtspAuthorization::digest(std::string_view method, std::string_view uri)
{
    // The hashes take the plain user and realm; the escaping of quotedString() applies only to the
    // header fields.
    std::string ha1 = md5Hex(m_user + ":" + m_realm + ":" + m_password);
    std::string ha2 = md5Hex(std::string(method) + ":" + std::string(uri));
    std::string value = "Digest username=" + quotedString(m_user) + ", realm=" + quotedString(m_realm) + ", nonce=" + quotedString(m_nonce)
        + ", uri=" + quotedString(uri);
    // Without qop the response covers only the two hashes and the nonce, and no count or cnonce is
    // sent.
    if (m_qop.empty()) {
        value += ", response=" + quotedString(md5Hex(ha1 + ":" + m_nonce + ":" + ha2));
    } else {
        char count[9];
        // The count is raised before use and written as eight hex digits, so the tenth request has
        // 0000000a; the ninth byte holds the terminating zero.
        std::snprintf(count, sizeof count, "%08x", ++m_nonceCount);
        std::string cnonce = m_cnonceSource ? m_cnonceSource() : randomCnonce();
        if (cnonce.empty())
            return {};
        // The count, cnonce and qop hashed here must be the same as those sent in the next line,
        // because the server repeats the calculation from the fields.
        value += ", response=" + quotedString(md5Hex(ha1 + ":" + m_nonce + ":" + count + ":" + cnonce + ":" + m_qop + ":" + ha2));
        value += ", qop=" + m_qop + ", nc=" + count + ", cnonce=" + quotedString(cnonce);
    }
    if (!m_opaque.empty())
        value += ", opaque=" + quotedString(m_opaque);
    // The algorithm is returned only when the challenge named one.
    if (m_algorithmGiven)
        value += ", algorithm=MD5";
    return value;
}

// For Digest, the method and URI enter the hash, so they must be those of the request that carries
// the value. An empty user name means no credentials, and the result is empty for either scheme.
std::string RtspAuthorization::authorization(std::string_view method, std::string_view uri)
{
    if (m_user.empty())
        return {};
    switch (m_type) {
    case Type::Basic:
        return "Basic " + base64Encode(m_user + ":" + m_password);
    case Type::Digest:
        return digest(method, uri);
    case Type::None:
        break;
    }
    return {};
}

}
