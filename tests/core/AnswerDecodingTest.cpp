/*
 * Checks how answer text is tested for valid UTF-8, parsed, and percent-decoded value by value.
 * Decoding comes after parsing, so decoded quotes or braces stay inside their text and cannot
 * alter the structure.
 */
#include "core/network/AnswerDecoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlo {
namespace {

TEST(AnswerDecodingTest, Utf8Validity)
{
    // The refused ones are, in order: a byte UTF-8 never uses, an overlong form, a cut-off
    // character, a surrogate, a code point above U+10FFFF and a continuation byte on its own.
    const std::pair<std::string, bool> cases[] = { { "", true }, { "abc", true }, { "家长", true }, { "\xF0\x9F\x98\x80", true },
        { "\xFF", false }, { "\xC0\xAF", false }, { "\xE5\xAE", false }, { "\xED\xA0\x80", false },
        { "\xF4\x90\x80\x80", false }, { "a\x80", false } };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(AnswerDecoding::isValidUtf8(text), valid) << text;
}

TEST(AnswerDecodingTest, DecodesTextsButNeverStructure)
{
    Json answer = AnswerDecoding::parse(R"({"result":0,"list":[{"t":"%7B%22result%22%3A5%7D"},"a%2Bb",3,null],"k%41":"x"})");
    Json decoded = AnswerDecoding::percentDecodedStrings(answer);
    EXPECT_EQ(decoded.at("result"), 0);
    EXPECT_EQ(decoded.at("list").at(0).at("t"), "{\"result\":5}");
    EXPECT_EQ(decoded.at("list").at(1), "a+b");
    EXPECT_EQ(decoded.at("list").at(2), 3);
    EXPECT_TRUE(decoded.at("list").at(3).is_null());
    // Keys keep their percent signs; only text values are decoded.
    EXPECT_EQ(decoded.at("k%41"), "x");
    EXPECT_TRUE(AnswerDecoding::parse("").is_discarded());
    EXPECT_TRUE(AnswerDecoding::parse("{\"a\":\"\xFF\"}").is_discarded());
}

TEST(AnswerDecodingTest, DecodingAValueBuiltDeeperLeavesItsDeepLevelsAlone)
{
    // Built by moves: a copy of a deep value recurses once per level.
    auto nested = [](int depth) {
        Json value = "%41";
        for (int i = 0; i < depth; ++i) {
            Json around = Json::array();
            around.push_back(std::move(value));
            value = std::move(around);
        }
        return value;
    };
    Json both = Json::array();
    both.push_back("%41");
    // The shallow "%41" becomes "A", while the one under 300 arrays must come back unchanged.
    both.push_back(nested(300));
    Json decoded = AnswerDecoding::percentDecodedStrings(std::move(both));
    EXPECT_EQ(decoded.at(0), "A");
    EXPECT_EQ(decoded.at(1), nested(300));
}

}
}
