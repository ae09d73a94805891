/*
 * Checks encoding and decoding against known pairs and pins down which malformed texts the decoder
 * refuses.
 */
#include "platform/sdk/camerakit/media/Base64.h"

#include <gtest/gtest.h>

namespace vorlo::test {

TEST(Base64, EncodesAndDecodesTheRfcVectors)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(std::string_view(plain)), encoded);
        auto decoded = Base64::decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, DecodingIsStrict)
{
    // In order: a foreign character, a lone character with too few bits for a byte, excess
    // padding, data after padding, and a space.
    for (const char* bad : { "Zm9v!", "Z", "Zm9vY===", "Zg=a", "Zm 9v" })
        EXPECT_FALSE(Base64::decode(bad)) << bad;
    // Missing padding is tolerated, unlike wrong padding.
    auto unpadded = Base64::decode("Zm9vYg");
    ASSERT_TRUE(unpadded);
    EXPECT_EQ(std::string(unpadded->begin(), unpadded->end()), "foob");
}

}
