/*
 * Checks the AES-128-CBC and Base64 helpers against the system's openssl and against fixed lengths
 * and texts. Key and IV come from Settings, which the openssl helper reads too, so both sides seal
 * with the same values. Encryption is the layer below and takes key and IV as arguments;
 * SecurityUtil adds the settings and the Base64 text. Failures come back as empty optionals, and
 * the tests look for those. One test changes the environment and must reload Settings after each
 * change for it to count.
 */
#include "core/stores/SecurityUtil.h"

#include "core/stores/Encryption.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorlo {
namespace {

// Writes two lowercase digits per byte, the form openssl takes for -K and -iv. The loop variable
// is unsigned because a byte such as 0xe5 held in a signed char would be widened to ffffffe5, and
// the three-character buffer would keep just "ff".
std::string hexOf(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", c);
        out += pair;
    }
    return out;
}

// Runs the system's openssl enc with the key and IV settings over `input`, with -base64 -A.
std::optional<std::string> opensslEnc(const test::TestEnvironment& env, const std::string& input, bool decrypt)
{
    auto in = env.root() / "enc.in", out = env.root() / "enc.out";
    // The text travels through a file, so quotes and braces in it need no shell escaping. The
    // temporary stream is closed at the end of the statement, before openssl reads the file.
    std::ofstream(in, std::ios::binary) << input;
    std::string command = std::string("/usr/bin/openssl enc -aes-128-cbc -base64 -A") + (decrypt ? " -d" : "")
        + " -K " + hexOf(Settings::value(SettingKey::requestBodyKey)) + " -iv " + hexOf(Settings::value(SettingKey::requestBodyIv))
        + " -in " + in.string() + " -out " + out.string() + " 2>/dev/null";
    // A non-zero exit becomes an empty optional. The error text was sent to /dev/null, so a
    // failing comparison shows no reason from openssl.
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::stringstream text;
    // Streaming an empty file sets the failbit on the target, but str() still returns an empty
    // string, so an empty result is not taken for a failure.
    text << std::ifstream(out, std::ios::binary).rdbuf();
    return text.str();
}

class SecurityUtilTest : public ::testing::Test {
protected:
    test::TestEnvironment m_env;
};

TEST_F(SecurityUtilTest, MatchesOpensslBothWays)
{
    const std::string texts[] = { "", "{}", "{\"orderId\":\"2026121500001\",\"channel\":\"alipay\",\"amount\":990}",
        "0123456789abcdef", "支付金额：9.9元" };
    for (const auto& text : texts) {
        // The IV is fixed, so equal input gives equal output and the two results can be compared
        // as text. Each side then opens what the other sealed.
        auto ours = SecurityUtil::encryptAESData(text);
        ASSERT_TRUE(ours);
        EXPECT_EQ(opensslEnc(m_env, text, false), *ours) << text;
        EXPECT_EQ(opensslEnc(m_env, *ours, true), text);
        EXPECT_EQ(SecurityUtil::decryptAESData(*ours), text);
        auto theirs = opensslEnc(m_env, text, false);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(SecurityUtil::decryptAESData(*theirs), text);
    }
}

TEST_F(SecurityUtilTest, CipherAndBase64Lengths)
{
    // Padding adds 1 to 16 bytes, so a text that already fills its blocks gains a whole one: 15
    // bytes give 16, but 16 give 32 and 32 give 48.
    const std::pair<std::size_t, std::size_t> cases[] = { { 15, 16 }, { 16, 32 }, { 17, 32 }, { 31, 32 }, { 32, 48 }, { 0, 16 } };
    for (const auto& [plainLength, cipherLength] : cases) {
        std::string text(plainLength, 'x');
        auto cipher = Encryption::AES128EncryptWithKey(Bytes(text.begin(), text.end()), "pqrvbnmtyuiwexcz", "7158461584615847");
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), cipherLength) << plainLength;
        // Base64 writes four characters for every three bytes begun. For 16 bytes that is 4 * (18
        // / 3) = 24, for 32 it is 4 * (34 / 3) = 44 with the division rounded down.
        EXPECT_EQ(SecurityUtil::encryptAESData(text)->size(), 4 * ((cipherLength + 2) / 3));
    }
    EXPECT_EQ(SecurityUtil::encryptAESData("same"), SecurityUtil::encryptAESData("same"));
}

TEST_F(SecurityUtilTest, DecryptionFailuresGiveNothing)
{
    EXPECT_FALSE(SecurityUtil::decryptAESData("not base64!"));
    // Valid Base64, but it decodes to 15 bytes, which is not a whole number of 16-byte blocks.
    EXPECT_FALSE(SecurityUtil::decryptAESData(SecurityUtil::encodeBase64String("fifteen bytes!!")));
    EXPECT_FALSE(SecurityUtil::decryptAESData(""));
    auto sealed = Encryption::AES128EncryptWithKey(Bytes { 'a', 'b' }, "pqrvbnmtyuiwexcz", "7158461584615847");
    ASSERT_TRUE(sealed);
    // This key has the right length, so the failure comes from the decryption itself and not from
    // a length check.
    EXPECT_FALSE(Encryption::AES128DecryptWithKey(*sealed, "wrongwrongwrong!", "7158461584615847"));
    EXPECT_EQ(Encryption::AES128DecryptWithKey(*sealed, "pqrvbnmtyuiwexcz", "7158461584615847"), (Bytes { 'a', 'b' }));
}

TEST_F(SecurityUtilTest, KeyOrIvOfTheWrongLengthSealsNothing)
{
    const std::pair<const char*, const char*> cases[] = { { "VORLO_REQUEST_BODY_KEY", "" },
        { "VORLO_REQUEST_BODY_KEY", "pqrvbnmtyuiwexc" }, { "VORLO_REQUEST_BODY_IV", "71584615846158470" } };
    auto sealed = SecurityUtil::encryptAESData("{}");
    ASSERT_TRUE(sealed);
    for (const auto& [variable, value] : cases) {
        // Among the values tried are a key of 15 characters and an IV of 17, one to either side of
        // the required 16. The loop uses no ASSERT, so a failed check cannot leave the function
        // with the variable still set.
        setenv(variable, value, 1);
        Settings::reload();
        EXPECT_FALSE(SecurityUtil::encryptAESData("{}")) << variable << "=" << value;
        EXPECT_FALSE(SecurityUtil::decryptAESData(*sealed));
        unsetenv(variable);
        Settings::reload();
    }
    // The same sealed text as before the loop shows that the original key and IV are back in
    // force.
    EXPECT_EQ(SecurityUtil::encryptAESData("{}"), sealed);
}

TEST_F(SecurityUtilTest, Base64Family)
{
    EXPECT_EQ(SecurityUtil::encodeBase64String("家长"), "5a626ZW/");
    EXPECT_EQ(SecurityUtil::encodeBase64Data(Bytes { 0, 1, 2, 3 }), "AAECAw==");
    EXPECT_EQ(SecurityUtil::decodeBase64String("5a626ZW/"), "家长");
    EXPECT_EQ(SecurityUtil::decodeBase64Data(Bytes { 'Y', 'W', 'J', 'j' }), "abc");
    // Three characters without padding are not a full group of four, so they are refused rather
    // than decoded to two bytes.
    EXPECT_FALSE(SecurityUtil::decodeBase64String("abc"));
}

TEST_F(SecurityUtilTest, KeyAndIvNeverReachTheLog)
{
    std::string log;
    Log::setLevel(LogLevel::Debug);
    // The sink writes to a local string, so it has to be taken off before the test returns. Debug
    // level lets the most detailed lines through as well.
    Log::setSink([&](LogLevel, std::string_view, std::string_view text) { log += std::string(text) + "\n"; });
    auto sealed = SecurityUtil::encryptAESData("{\"amount\":1}");
    SecurityUtil::decryptAESData(*sealed);
    // The failing path is run too, since error messages are a likely place for settings to be
    // printed.
    SecurityUtil::decryptAESData("broken");
    Log::setSink(nullptr);
    Log::setLevel(LogLevel::Info);
    EXPECT_EQ(log.find(Settings::value(SettingKey::requestBodyKey)), std::string::npos);
    EXPECT_EQ(log.find(Settings::value(SettingKey::requestBodyIv)), std::string::npos);
}

}
}
