/*
 * Checks how an RTSP client answers Basic and Digest challenges. Credentials and a challenge go
 * in, setChallenge() selects the scheme or refuses, and authorization() builds the header value
 * for one method and URI. Digest values are parsed back into fields, so the tests do not depend on
 * field order. The object keeps state between calls: the nonce count rises with each value built
 * and belongs to the current nonce.
 */
#include "platform/sdk/camerakit/auth/RtspAuthorization.h"

#include <gtest/gtest.h>

namespace vorlo::test {

namespace {

RtspAuthorization mufasa(std::string_view challenge)
{
    RtspAuthorization auth;
    auth.setCredentials("Mufasa", "Circle Of Life");
    // The client nonce is part of the hash when qop is used, so it is fixed here to make the
    // expected response reproducible.
    auth.setCnonceSource([] { return std::string("0a4f113b"); });
    EXPECT_TRUE(auth.setChallenge(challenge));
    return auth;
}

// Cuts off the seven characters of "Digest " before parsing. An empty value fails the expectation
// and then makes substr() throw, because position 7 lies past its end.
std::map<std::string, std::string> fieldsOf(const std::string& value)
{
    EXPECT_TRUE(value.starts_with("Digest ")) << value;
    return RtspAuthorization::parseParameters(std::string_view(value).substr(7));
}

// The qop list has a comma inside its quotes, which must not be taken for the end of the
// parameter.
const char* kRfcChallenge = "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                            "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

}

TEST(RtspAuthorization, DigestMatchesTheRfc2617Example)
{
    auto auth = mufasa(kRfcChallenge);
    EXPECT_EQ(auth.type(), RtspAuthorization::Type::Digest);
    EXPECT_EQ(auth.qop(), "auth");
    auto fields = fieldsOf(auth.authorization("GET", "/dir/index.html"));
    // This value only comes out for the first use of the nonce, since the count 00000001 is hashed
    // along with the client nonce.
    EXPECT_EQ(fields["response"], "6629fae49393a05397450978507c4ef1");
    EXPECT_EQ(fields["username"], "Mufasa");
    EXPECT_EQ(fields["realm"], "testrealm@host.com");
    EXPECT_EQ(fields["nonce"], "dcd98b7102dd2f0e8b11d0f600bfb0c093");
    EXPECT_EQ(fields["uri"], "/dir/index.html");
    EXPECT_EQ(fields["qop"], "auth");
    EXPECT_EQ(fields["nc"], "00000001");
    EXPECT_EQ(fields["cnonce"], "0a4f113b");
    EXPECT_EQ(fields["opaque"], "5ccc069c403ebaf9f0171e9517f40e41");
}

TEST(RtspAuthorization, NonceCountGrowsAndRestartsWithANewNonce)
{
    auto auth = mufasa(kRfcChallenge);
    auth.authorization("DESCRIBE", "rtsp://10.0.0.5/live");
    EXPECT_EQ(fieldsOf(auth.authorization("SETUP", "rtsp://10.0.0.5/live/trackID=0"))["nc"], "00000002");
    // Repeating the challenge with the same nonce must not restart the count, so the third value
    // carries 3. A different nonce, as in the next challenge, starts again at 1.
    ASSERT_TRUE(auth.setChallenge(kRfcChallenge));
    EXPECT_EQ(fieldsOf(auth.authorization("PLAY", "rtsp://10.0.0.5/live"))["nc"], "00000003");
    ASSERT_TRUE(auth.setChallenge("Digest realm=\"r\", nonce=\"fresh\", qop=auth"));
    EXPECT_EQ(fieldsOf(auth.authorization("PLAY", "rtsp://10.0.0.5/live"))["nc"], "00000001");
}

TEST(RtspAuthorization, DigestWithoutQopUsesTheShortForm)
{
    auto auth = mufasa("Digest realm=\"IP Camera\", nonce=\"abc123\", algorithm=MD5");
    std::string value = auth.authorization("DESCRIBE", "rtsp://10.0.0.5:554/live");
    auto fields = fieldsOf(value);
    std::string ha1 = RtspAuthorization::md5Hex("Mufasa:IP Camera:Circle Of Life");
    std::string ha2 = RtspAuthorization::md5Hex("DESCRIBE:rtsp://10.0.0.5:554/live");
    // Without qop the hash covers only the user part, the nonce and the request part, with no
    // count or client nonce.
    EXPECT_EQ(fields["response"], RtspAuthorization::md5Hex(ha1 + ":abc123:" + ha2));
    // Uses count() because operator[] would insert the missing field as an empty string.
    EXPECT_EQ(fields.count("nc"), 0u);
    EXPECT_EQ(fields.count("cnonce"), 0u);
    EXPECT_EQ(fields["algorithm"], "MD5");
}

TEST(RtspAuthorization, BasicIsUserAndPasswordInBase64)
{
    RtspAuthorization auth;
    auth.setCredentials("Aladdin", "open sesame");
    ASSERT_TRUE(auth.setChallenge("Basic realm=\"WallyWorld\""));
    EXPECT_EQ(auth.type(), RtspAuthorization::Type::Basic);
    // The encoded text is "Aladdin:open sesame".
    EXPECT_EQ(auth.authorization("OPTIONS", "rtsp://h/"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(RtspAuthorization, RefusesChallengesItCannotAnswer)
{
    struct Case {
        const char* what;
        const char* challenge;
    };
    // Offering only auth-int is refused because that mode also hashes the message body, while
    // authorization() is given just a method and a URI.
    const Case cases[] = {
        { "unknown scheme", "Negotiate abc" },
        { "digest without nonce", "Digest realm=\"r\"" },
        { "another algorithm", "Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256" },
        { "only auth-int", "Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"" },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        RtspAuthorization auth;
        auth.setCredentials("u", "p");
        EXPECT_FALSE(auth.setChallenge(c.challenge)) << c.what;
        // A refused challenge leaves no scheme selected, so the value stays empty even though
        // credentials are set.
        EXPECT_EQ(auth.type(), RtspAuthorization::Type::None) << c.what;
        EXPECT_EQ(auth.authorization("DESCRIBE", "rtsp://h/"), "") << c.what;
    }
}

TEST(RtspAuthorization, NoUserGivesNoValue)
{
    RtspAuthorization auth;
    // The challenge is accepted without credentials; only building the value comes out empty.
    ASSERT_TRUE(auth.setChallenge("Basic realm=\"x\""));
    EXPECT_EQ(auth.authorization("DESCRIBE", "rtsp://h/"), "");
}

TEST(RtspAuthorization, QuotesInTheUserNameCannotAddFields)
{
    RtspAuthorization auth;
    // Written as it stands, the quote would end the username field and start a second response
    // field. It has to be escaped, so that parsing returns the whole name and the real 32-digit
    // MD5 response.
    auth.setCredentials("eve\", response=\"0", "pw");
    ASSERT_TRUE(auth.setChallenge("Digest realm=\"r\", nonce=\"n\""));
    auto fields = fieldsOf(auth.authorization("DESCRIBE", "rtsp://h/"));
    EXPECT_EQ(fields["username"], "eve\", response=\"0");
    EXPECT_NE(fields["response"], "0");
    EXPECT_EQ(fields["response"].size(), 32u);
}

TEST(RtspAuthorization, ParsesUnquotedAndEscapedParameters)
{
    // Parameter names come back in lower case with the spaces around them dropped, while values
    // keep their case and lose their escapes.
    auto p = RtspAuthorization::parseParameters(" Realm = \"a \\\"b\\\" c\" ,nonce=xyz,stale=FALSE");
    EXPECT_EQ(p["realm"], "a \"b\" c");
    EXPECT_EQ(p["nonce"], "xyz");
    EXPECT_EQ(p["stale"], "FALSE");
}

}
