/*
 * Checks the digests, AES-128-CBC, Base64 and the random source against published vectors, round
 * trips and expected failures. Hex vectors become bytes once, in constants that several cipher
 * tests share. One test also runs the system's openssl command over files in a test folder, to
 * compare the cipher with an independent implementation in both directions. The random tests are
 * statistical, with bounds wide enough that a chance failure is very unlikely.
 */
#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Random.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace vorlo;

namespace {

// Takes two digits per byte, so "2b7e" gives 0x2b and 0x7e. A single digit left at the end is
// dropped, and a pair that does not start with a hex digit makes std::stoi throw.
Bytes fromHex(std::string_view hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Copies count bytes starting at from; from + count must not exceed the size, since the iterators
// are not checked.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// NIST SP 800-38A, F.2.1 and F.2.2 (CBC-AES128).
const Bytes nistKey = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes nistIv = fromHex("000102030405060708090a0b0c0d0e0f");
// The adjacent literals join into one string of four 16-byte blocks, 64 bytes in all.
const Bytes nistPlain = fromHex("6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710");
const Bytes nistCipher = fromHex("7649abac8119b246cee98e9b12e9197d" "5086cb9b507219ee95db113a917678b2"
                                 "73bed6b8e3c1743b7116e69e22229516" "3ff1caa1681fac09120eca307586e1a7");

// A file that cannot be opened reads as empty Bytes, the same as an empty file.
Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the data has reached the
// file before another process opens it.
void writeFile(const std::filesystem::path& path, const Bytes& data)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Runs the system's openssl enc over a file and gives its output, or none when it fails.
std::optional<Bytes> opensslEnc(const test::TestEnvironment& env, const Bytes& input, const char* keyHex, const char* ivHex, bool decrypt)
{
    // The names are fixed, so each call overwrites the last one's files; the result is read into
    // memory before returning.
    auto in = env.root() / "openssl.in", out = env.root() / "openssl.out";
    writeFile(in, input);
    // With -K and -iv openssl takes the hex as the raw key and IV and derives nothing from a
    // password. It pads with PKCS#7 by default, which is what makes its output comparable with
    // ours.
    std::string command = std::string("/usr/bin/openssl enc -aes-128-cbc") + (decrypt ? " -d" : "") + " -K " + keyHex + " -iv " + ivHex
        + " -in '" + in.string() + "' -out '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    return readFile(out);
}

}

TEST(Md5, Rfc1321Suite)
{
    // MD5 works in 64-byte blocks, with at least 9 bytes of padding and length at the end. The
    // last two inputs, of 62 and 80 bytes, therefore run into a second block.
    const std::map<std::string, std::string> suite = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& [input, digest] : suite)
        EXPECT_EQ(md5Hex(input), digest) << input;
    // The raw digest has 16 bytes; the hex form has two characters for each.
    EXPECT_EQ(md5("abc").size(), 16u);
    EXPECT_EQ(md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(Sha256, StandardVectors)
{
    // The longest input has 56 bytes, which leaves no room for the padding and length in its
    // 64-byte block, so a second block is hashed.
    const std::map<std::string, std::string> suite = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
    };
    for (const auto& [input, digest] : suite)
        EXPECT_EQ(sha256Hex(input), digest) << input;
}

TEST(Aes128Cbc, NistEncryptionVectorPlusOnePaddingBlock)
{
    AesResult sealed = Aes128Cbc::encrypt(nistPlain, nistKey, nistIv);
    ASSERT_TRUE(sealed.ok());
    ASSERT_EQ(sealed.data.size(), 80u); // PKCS#7 adds a whole block to a whole number of blocks
    // In CBC a block depends only on itself and the blocks before it, so the added padding block
    // leaves the first 64 bytes equal to the vector.
    EXPECT_EQ(slice(sealed.data, 0, 64), nistCipher);
}

TEST(Aes128Cbc, NistDecryptionVector)
{
    // F.2.2's ciphertext carries no padding; with the padding block of our encryption it reads back.
    Bytes padded = nistCipher;
    // The padding block was chained to the last NIST ciphertext block, so it decrypts properly
    // only when it directly follows that block.
    Bytes tail = slice(Aes128Cbc::encrypt(nistPlain, nistKey, nistIv).data, 64, 16);
    padded.insert(padded.end(), tail.begin(), tail.end());
    AesResult opened = Aes128Cbc::decrypt(padded, nistKey, nistIv);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.data, nistPlain);
    // The NIST plaintext ends in 0x10, which would claim sixteen padding bytes, but the byte
    // before it is 0x37. Looking at the last byte alone would accept this input; all the padding
    // bytes have to be compared.
    EXPECT_EQ(Aes128Cbc::decrypt(nistCipher, nistKey, nistIv).error, AesError::BadPadding);
}

TEST(Aes128Cbc, LengthsFollowThePadding)
{
    Bytes key = Aes128Cbc::blockFromText("pqrvbnmtyuiwexcz"), iv = Aes128Cbc::blockFromText("7158461584615847");
    for (std::size_t n : { 0u, 1u, 15u, 16u, 17u, 100u }) {
        AesResult sealed = Aes128Cbc::encrypt(Bytes(n, 'x'), key, iv);
        ASSERT_TRUE(sealed.ok());
        // Padding adds 1 to 16 bytes and never zero: 15 bytes seal to 16, but 16 seal to 32, and
        // even empty input gives one block.
        EXPECT_EQ(sealed.data.size(), 16 * (n / 16 + 1)) << n;
        EXPECT_EQ(Aes128Cbc::decrypt(sealed.data, key, iv).data, Bytes(n, 'x')) << n;
    }
    // Sixteen bytes seal to 32, and Base64 writes these as 11 groups of four characters, 44 in
    // all.
    EXPECT_EQ(base64Encode(Aes128Cbc::encrypt(Bytes(16, 'x'), key, iv).data).size(), 44u);
}

TEST(Aes128Cbc, FailuresAreReported)
{
    Bytes key = nistKey, iv = nistIv;
    // This text has 15 bytes, so it seals to a single block; taking 15 bytes of that below leaves
    // an incomplete block.
    Bytes sealed = Aes128Cbc::encrypt(bytesOf(R"({"orderNo":"1"})"), key, iv).data;
    EXPECT_EQ(Aes128Cbc::encrypt(nistPlain, Bytes(15, 1), iv).error, AesError::InvalidKeyLength);
    // A 32-byte key is valid for AES-256, but this cipher takes 16 bytes only.
    EXPECT_EQ(Aes128Cbc::encrypt(nistPlain, Bytes(32, 1), iv).error, AesError::InvalidKeyLength);
    EXPECT_EQ(Aes128Cbc::decrypt(sealed, key, Bytes(8, 0)).error, AesError::InvalidIvLength);
    // Padding makes even an empty plaintext 16 bytes long, so empty ciphertext cannot be a sealed
    // message.
    EXPECT_EQ(Aes128Cbc::decrypt(Bytes(), key, iv).error, AesError::InvalidLength);
    EXPECT_EQ(Aes128Cbc::decrypt(slice(sealed, 0, 15), key, iv).error, AesError::InvalidLength);
    Bytes wrongKey = key;
    wrongKey[0] ^= 1;
    AesResult wrong = Aes128Cbc::decrypt(sealed, wrongKey, iv);
    // This wrong key breaks the padding (as most do), and a failure hands out no data.
    EXPECT_EQ(wrong.error, AesError::BadPadding);
    EXPECT_TRUE(wrong.data.empty());
}

TEST(Aes128Cbc, KeyBlocksFromText)
{
    // Short text is filled with zero bytes up to 16, and text beyond 16 bytes is cut off without
    // an error.
    EXPECT_EQ(Aes128Cbc::blockFromText("abc"), (Bytes { 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(Aes128Cbc::blockFromText("0123456789abcdefXYZ"), bytesOf("0123456789abcdef"));
}

TEST(Aes128Cbc, AgreesWithTheOpensslCommandBothWays)
{
    test::TestEnvironment env;
    // These are nistKey and nistIv again, as hex for the command line. Both pairs have to stay
    // equal or the comparison fails.
    const char* keyHex = "2b7e151628aed2a6abf7158809cf4f3c";
    const char* ivHex = "000102030405060708090a0b0c0d0e0f";
    // The inputs are an ordinary message, an empty one, and exactly two blocks, which gain a whole
    // block of padding.
    for (const std::string& text : { std::string(R"({"amount":"0.01","channel":"alipay","orderNo":"2026"})"), std::string(), std::string(32, 'z') }) {
        Bytes plain = bytesOf(text);
        Bytes ours = Aes128Cbc::encrypt(plain, nistKey, nistIv).data;
        auto theirs = opensslEnc(env, plain, keyHex, ivHex, false);
        ASSERT_TRUE(theirs) << "openssl enc failed";
        // With key, IV and padding fixed, CBC has just one possible output, so the bytes can be
        // compared directly.
        EXPECT_EQ(ours, *theirs) << text;
        auto back = opensslEnc(env, ours, keyHex, ivHex, true);
        ASSERT_TRUE(back) << "openssl enc -d failed";
        EXPECT_EQ(*back, plain) << text;
        EXPECT_EQ(Aes128Cbc::decrypt(*theirs, nistKey, nistIv).data, plain) << text;
    }
}

TEST(Base64, Rfc4648Vectors)
{
    const std::map<std::string, std::string> vectors = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(textOf(*decoded), plain);
    }
    // Every byte value goes through once, so encoding must not treat zero or bytes above 127
    // specially.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
    // The 16 bits split into the values 62, 63 and 60, which are '+', '/' and '8'; this covers the
    // two symbols that the URL-safe alphabet replaces.
    EXPECT_EQ(base64Encode(Bytes { 0xFB, 0xFF }), "+/8=");
}

TEST(Base64, RejectsBadInput)
{
    // "Zh==" and "Zm9=" have proper length and padding but set bits that belong to no byte.
    // Accepting them would give several encodings for the same data, as "Zg==" already stands for
    // "f".
    for (const char* text : { "Zg=", "Zg", "Zm9vY", "Zm9v\n", "Zm 9v", "Zm9-", "Zm9_", "=Zm9", "Zg==Zg==", "Z===", "====", "Zh==", "Zm9=" })
        EXPECT_FALSE(base64Decode(text)) << text;
}

TEST(Base64, UnpaddedDecodingOnlyForgivesTheMissingPadding)
{
    // "Zm9vY" leaves a single character over, six bits, too few for a byte. Padding may be
    // complete or absent, but not partial as in "Zm9vYg=", and spare bits must still be zero.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        { "Zm9vYg", "foob" }, { "Zm9vYmE", "fooba" }, { "Zm9vYg==", "foob" }, { "Zm9v", "foo" }, { "", "" },
        { "Zm9vY", std::nullopt }, { "Zm9vYg=", std::nullopt }, { "Zh", std::nullopt }, { "Zm 9v", std::nullopt }, { "Zm9v!", std::nullopt },
    };
    for (const auto& [text, plain] : cases) {
        auto decoded = base64DecodeUnpadded(text);
        // Mapping the bytes to an optional string lets a refusal and a decoded text be compared in
        // one step, so empty text stays distinct from no result.
        EXPECT_EQ(decoded ? std::optional(textOf(*decoded)) : std::nullopt, plain) << text;
    }
}

TEST(Random, StaysInRangeAndReachesBothEnds)
{
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // Both bounds are inclusive, so exactly the seven integers from -3 to 3 can appear.
        std::int64_t value = Random::uniform(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u); // each value's chance of never showing is below 1e-130
    EXPECT_EQ(Random::uniform(5, 5), 5);
    // Bounds given in reverse order still yield a value between them.
    std::int64_t swapped = Random::uniform(10, 1);
    EXPECT_TRUE(swapped >= 1 && swapped <= 10);
    EXPECT_EQ(Random::bytes(33).size(), 33u);
    EXPECT_NE(Random::bytes(16), Random::bytes(16));
}

TEST(Random, IsRoughlyUniform)
{
    // With 20000 draws over 10 buckets, 2000 are expected in each. A bucket with 2100 adds 100 *
    // 100 / 2000 = 5 to the sum.
    constexpr int buckets = 10, draws = 20000;
    int counts[buckets] = {};
    for (int i = 0; i < draws; ++i)
        ++counts[Random::uniform(0, buckets - 1)];
    double chiSquare = 0;
    for (int count : counts)
        chiSquare += (count - draws / buckets) * (count - draws / buckets) / double(draws / buckets);
    EXPECT_LT(chiSquare, 40.0); // 9 degrees of freedom: exceeded with odds below 1 in 100000
}
