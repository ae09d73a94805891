#include "platform/foundation/Format.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vorlo;

namespace {
struct Case {
    std::string got;
    std::string expected;
};
}

TEST(Format, ConversionsTable)
{
    const Case cases[] = {
        { format("%@", "abc"), "abc" },
        { format("%@", std::string("中文")), "中文" },
        { format("%@", 12), "12" },
        { format("%@", 1.5), "1.5" },
        { format("%@", 3.0), "3" },
        { format("%@", 107000 / 10000.0f), "10.7" }, // a float prints its own digits
        { format("%.2f", 10.7f), "10.70" },
        { format("%@", nullptr), "(null)" },
        { format("%@", static_cast<const char*>(nullptr)), "(null)" },
        { format("%@-%@\n", "08:00", "17:30"), "08:00-17:30\n" },
        { format("%@%@activityLastUpdateTime", 1234, 0), "12340activityLastUpdateTime" },
        { format("%ld", 1234L), "1234" },
        { format("%d", -5), "-5" },
        { format("%lld", -9223372036854775807LL - 1), "-9223372036854775808" },
        { format("%lu", 18446744073709551615ULL), "18446744073709551615" },
        { format("%ld亿", 3L), "3亿" },
        { format("%02ld", 7L), "07" },
        { format("%02ld", 123L), "123" },
        { format("%02ld%02ld", 2026L, 1L), "202601" },
        { format("%.2f", 3.14159), "3.14" },
        { format("%.2f", 2.005), "2.00" },
        { format("%.d", 0), "" },
        { format("%.d", 5), "5" },
        { format("%%"), "%" },
        { format("100%%!"), "100%!" },
        { format("%s", "x"), "x" },
        { format("%02x", 10), "0a" },
        { format("%02X:%02X", 171, 1), "AB:01" },
        { format("%5@|", "ab"), "   ab|" },
        { format("%-5@|", "ab"), "ab   |" },
        { format("%3@|", "中文"), " 中文|" },
        { format("%*d", 4, 7), "   7" },
        { format("%c", 65), "A" },
        { format("%e", 12345.0), "1.234500e+04" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Format, WrongArgumentKindsNeverCrash)
{
    const Case cases[] = {
        { format("%d", "12abc"), "12" },
        { format("%d", " -7"), "-7" },
        { format("%d", "abc"), "0" },
        { format("%ld", 3.9), "3" },
        { format("%ld", 1e300), "9223372036854775807" },
        { format("%.2f", 2), "2.00" },
        { format("%.1f", "2.25x"), "2.2" },
        { format("%s", 42), "42" },
        { format("%d", nullptr), "0" },
        { format("%d and %d", 1), "1 and " }, // missing arguments print nothing
        { format("%d", 1, 2, 3), "1" }, // extra arguments are ignored
        { format("%k %", 1), "%k %" }, // unknown or cut-off conversions stay
        { format("%1$@", "a"), "%1$@" }, // positional arguments are not taken
        { format("%999999999d", 1).size() == 100000 ? std::string("clamped") : std::string("huge"), "clamped" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Format, JsonValuesPrintAsTheirDescription)
{
    Json answer = Json::parse(R"({"id":12,"big":18446744073709551615,"score":2.50,"name":"园","ok":true,"gone":null,"list":[1]})");
    EXPECT_EQ(format("%@", answer["id"]), "12");
    EXPECT_EQ(format("%@", answer["big"]), "18446744073709551615");
    EXPECT_EQ(format("%@", answer["score"]), "2.5");
    EXPECT_EQ(format("%@", answer["name"]), "园");
    EXPECT_EQ(format("%@", answer["ok"]), "1");
    EXPECT_EQ(format("%@", answer["gone"]), "<null>");
    EXPECT_EQ(format("%ld", answer["id"]), "12");
    EXPECT_EQ(format("%ld", answer["name"]), "0");
    EXPECT_EQ(format("%.1f", answer["score"]), "2.5");
    EXPECT_EQ(format("%@", answer["list"]), "[1]");
}

TEST(Format, ContainersUseTheRegisteredDescriber)
{
    FormatArg::setJsonDescriber([](const Json& value) { return "(" + std::to_string(value.size()) + " items)"; });
    Json list = Json::array({ 1, 2 });
    std::string got = format("%@", list);
    FormatArg::setJsonDescriber(nullptr);
    EXPECT_EQ(got, "(2 items)");
    EXPECT_EQ(format("%@", list), "[1,2]");
}
