#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <climits>

using namespace vorlo;

namespace {

struct NumberCase {
    Json value;
    long long integer;
    double real;
    bool flag;
};

}

TEST(JsonReaders, NumbersOfValuesAndTexts)
{
    const NumberCase cases[] = {
        { 12, 12, 12.0, true },
        { -7, -7, -7.0, true },
        { 0, 0, 0.0, false },
        { 12.7, 12, 12.7, true },
        { -12.7, -12, -12.7, true },
        { 0.25, 0, 0.25, true },
        { true, 1, 1.0, true },
        { false, 0, 0.0, false },
        { "12abc", 12, 12.0, true },
        { "abc", 0, 0.0, false },
        { "  42", 42, 42.0, true },
        { "\t\n-3x", -3, -3.0, true },
        { "+8", 8, 8.0, true },
        { "12.7", 12, 12.7, true },
        { "1.5e3x", 1, 1500.0, true },
        { "1e", 1, 1.0, true },
        { ".5", 0, 0.5, false },
        { "-", 0, 0.0, false },
        { "", 0, 0.0, false },
        { "0", 0, 0.0, false },
        { "007", 7, 7.0, true },
        { "YES", 0, 0.0, true },
        { "true", 0, 0.0, true },
        { "no", 0, 0.0, false },
        { "99999999999999999999", LLONG_MAX, 1e20, true },
        { "-99999999999999999999", LLONG_MIN, -1e20, true },
        { 1e30, LLONG_MAX, 1e30, true },
        { nullptr, 0, 0.0, false },
        { Json::array({ 1 }), 0, 0.0, false },
        { Json::object({ { "a", 1 } }), 0, 0.0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(json::integerValue(c.value), c.integer);
        EXPECT_DOUBLE_EQ(json::doubleValue(c.value), c.real);
        EXPECT_EQ(json::boolValue(c.value), c.flag);
    }
}

TEST(JsonReaders, HugeUnsignedAndIntClamp)
{
    EXPECT_EQ(json::integerValue(Json(18446744073709551615ull)), LLONG_MAX);
    EXPECT_EQ(json::intValue(Json(5000000000ll)), INT_MAX);
    EXPECT_EQ(json::intValue(Json("-5000000000")), INT_MIN);
    EXPECT_EQ(json::intValue(Json("33 apples")), 33);
    EXPECT_EQ(json::doubleValue(Json("1e999")), HUGE_VAL);
    EXPECT_EQ(json::doubleValue(Json("1e-999")), 0.0);
}

TEST(JsonReaders, DescriptionAsPercentAtPrints)
{
    const std::pair<Json, std::string> cases[] = {
        { "text", "text" },
        { "", "" },
        { 42, "42" },
        { -3, "-3" },
        { 18446744073709551615ull, "18446744073709551615" },
        { 3.0, "3" },
        { 0.1, "0.1" },
        { 2.5, "2.5" },
        { 1e20, "1e+20" },
        { 123456789.0, "123456789" },
        { true, "1" },
        { false, "0" },
        { nullptr, "<null>" },
        { Json::array(), "(\n)" },
        { Json::array({ 1, "a b" }), "(\n    1,\n    \"a b\"\n)" },
        { Json::object({ { "k", "v" }, { "n", Json::array({ 2 }) } }), "{\n    k = v;\n    n = (\n        2\n    );\n}" },
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(json::description(value), text);
    }
}

TEST(JsonReaders, MissingIsNullAndPrintsDifferentlyFromJsonNull)
{
    Json answer = Json::parse(R"({"a":null,"b":"","c":{"d":[10,"20"]},"s":"x"})");
    EXPECT_TRUE(json::isNull(json::member(answer, "a")));
    EXPECT_TRUE(json::isNull(json::member(answer, "missing")));
    EXPECT_FALSE(json::isNull(json::member(answer, "b")));
    EXPECT_EQ(json::description(answer, "a"), "<null>");
    EXPECT_EQ(json::description(answer, "missing"), "(null)");
    EXPECT_EQ(json::description(Json("not a dictionary"), "a"), "(null)");
    Json body = { { "copied", json::member(answer, "missing") } };
    EXPECT_EQ(body.dump(), R"({"copied":null})");
    EXPECT_EQ(json::integerValue(json::at(json::member(json::member(answer, "c"), "d"), 1)), 20);
}

TEST(JsonReaders, TextToShowIsEmptyForMissingAndNull)
{
    Json answer = Json::parse(R"({"a":null,"b":"","n":12,"d":1.5,"s":"名字"})");
    const std::pair<const char*, std::string> cases[] = { { "a", "" }, { "missing", "" }, { "b", "" }, { "n", "12" }, { "d", "1.5" },
        { "s", "名字" } };
    for (const auto& [key, shown] : cases)
        EXPECT_EQ(json::text(answer, key), shown) << key;
    EXPECT_EQ(json::text(Json::array({ 1 }), "a"), "");
}

TEST(JsonReaders, AccessNeverThrowsOnWrongShapes)
{
    const Json shapes[] = { nullptr, 5, "text", Json::array({ 1, 2 }), Json::object({ { "x", 1 } }), Json(Json::value_t::discarded) };
    for (const Json& shape : shapes) {
        SCOPED_TRACE(shape.dump());
        EXPECT_NO_THROW({
            EXPECT_TRUE(json::isNull(json::member(shape, "nope")));
            EXPECT_TRUE(json::isNull(json::at(shape, 7)));
            EXPECT_TRUE(json::isNull(json::member(json::at(json::member(shape, "a"), 0), "b")));
            EXPECT_EQ(json::integerValue(shape, "nope"), 0);
            EXPECT_EQ(json::doubleValue(shape, "nope"), 0.0);
            EXPECT_FALSE(json::boolValue(shape, "nope"));
        });
    }
    EXPECT_EQ(json::integerValue(json::at(Json::array({ 1, 2 }), 1)), 2);
    EXPECT_EQ(json::intValue(Json::object({ { "x", "9" } }), "x"), 9);
}

namespace {

// `depth` arrays inside each other around a 1.
std::string nestedArrays(int depth)
{
    return std::string(std::size_t(depth), '[') + "1" + std::string(std::size_t(depth), ']');
}

}

TEST(JsonReaders, ParsingRefusesNestingDeeperThanTheLimit)
{
    const std::pair<std::string, bool> cases[] = {
        { nestedArrays(1), true },
        { nestedArrays(json::maxDepth), true },
        { nestedArrays(json::maxDepth + 1), false },
        { std::string(100000, '['), false },
        { "{\"a\":" + nestedArrays(json::maxDepth - 1) + "}", true },
        { "{\"a\":" + nestedArrays(json::maxDepth) + "}", false },
        // Brackets inside texts are no nesting, escaped quotes included.
        { "[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]", true },
        { "not json", false },
        { "[1,2", false },
    };
    for (const auto& [text, taken] : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        Json value = json::parse(text);
        EXPECT_EQ(!value.is_discarded(), taken);
        if (taken) {
            EXPECT_FALSE(json::deeperThan(value));
        }
    }
    EXPECT_EQ(json::parse(R"({"a":[1,{"b":"["}]})"), Json::parse(R"({"a":[1,{"b":"["}]})"));
}

TEST(JsonReaders, DeeperThanCountsCollectionsOnly)
{
    Json value = 5;
    EXPECT_FALSE(json::deeperThan(value, 0));
    for (int depth = 1; depth <= 200; ++depth) {
        Json around = Json::array();
        around.push_back(std::move(value));
        value = std::move(around);
        ASSERT_TRUE(json::deeperThan(value, depth - 1)) << depth;
        ASSERT_FALSE(json::deeperThan(value, depth)) << depth;
    }
}

TEST(JsonReaders, DescriptionStopsAtTheDepthLimitAndItsLength)
{
    Json deep = 1;
    for (int i = 0; i < 1000; ++i) {
        Json around = Json::array();
        around.push_back(std::move(deep));
        deep = std::move(around);
    }
    std::string shown = json::description(deep);
    EXPECT_LE(shown.size(), json::maxDescriptionBytes + 3);
    EXPECT_NE(shown.find("(...)"), std::string::npos);

    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i)
        wide.push_back("第" + std::to_string(i) + "项");
    shown = json::description(wide);
    ASSERT_GT(shown.size(), json::maxDescriptionBytes);
    EXPECT_LE(shown.size(), json::maxDescriptionBytes + 3);
    EXPECT_TRUE(shown.ends_with("\u2026"));
    EXPECT_TRUE(shown.starts_with("(\n    \"\u7b2c0\u9879\",\n"));

    Json longText = std::string(json::maxDescriptionBytes, 'x') + "尾";
    EXPECT_EQ(json::description(longText), std::string(json::maxDescriptionBytes, 'x') + "\u2026") << "never half a character";
}
