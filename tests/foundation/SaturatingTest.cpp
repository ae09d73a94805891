#include "platform/foundation/Saturating.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>

using namespace vorlo;

namespace {

struct Pair {
    long long a;
    long long b;
    long long sum;
    long long difference;
    long long product;
};

}

// The values a server answer can hold at the ends of the range, and the sane ones, which keep their
// plain results.
TEST(Saturating, SumsDifferencesAndProductsStopAtTheEnds)
{
    const Pair cases[] = {
        { 3, 4, 7, -1, 12 },
        { -3, 4, 1, -7, -12 },
        { 1465000000, 5400, 1465005400, 1464994600, 7911000000000 },
        { 2000000000, 2000000000, 4000000000, 0, 4000000000000000000 },
        { LLONG_MAX, 1, LLONG_MAX, LLONG_MAX - 1, LLONG_MAX },
        { LLONG_MAX, -1, LLONG_MAX - 1, LLONG_MAX, -LLONG_MAX },
        { LLONG_MAX, LLONG_MAX, LLONG_MAX, 0, LLONG_MAX },
        { LLONG_MIN, -1, LLONG_MIN, LLONG_MIN + 1, LLONG_MAX },
        { LLONG_MIN, 1, LLONG_MIN + 1, LLONG_MIN, LLONG_MIN },
        { LLONG_MIN, LLONG_MIN, LLONG_MIN, 0, LLONG_MAX },
        { LLONG_MIN, LLONG_MAX, -1, LLONG_MIN, LLONG_MIN },
        { LLONG_MAX, LLONG_MIN, -1, LLONG_MAX, LLONG_MIN },
        { 0, LLONG_MIN, LLONG_MIN, LLONG_MAX, 0 },
        { 2000000000, LLONG_MAX, LLONG_MAX, LLONG_MIN + 2000000001, LLONG_MAX },
        { -2000000000, LLONG_MAX, LLONG_MAX - 2000000000, LLONG_MIN, LLONG_MIN },
        { 3, LLONG_MAX / 2, 4611686018427387906, -4611686018427387900, LLONG_MAX },
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        EXPECT_EQ(saturating::add(c.a, c.b), c.sum);
        EXPECT_EQ(saturating::add(c.b, c.a), c.sum);
        EXPECT_EQ(saturating::subtract(c.a, c.b), c.difference);
        EXPECT_EQ(saturating::multiply(c.a, c.b), c.product);
        EXPECT_EQ(saturating::multiply(c.b, c.a), c.product);
    }
}

TEST(Saturating, DoublesBecomeIntegersWithinTheRange)
{
    const struct {
        double value;
        long long integer;
        int small;
    } cases[] = {
        { 0, 0, 0 },
        { 12.7, 12, 12 },
        { -12.7, -12, -12 },
        { 2000000000.0, 2000000000, 2000000000 },
        { 3000000000.0, 3000000000, INT_MAX },
        { -3000000000.0, -3000000000, INT_MIN },
        { 9223372036854775807.0, LLONG_MAX, INT_MAX },
        { -9223372036854775808.0, LLONG_MIN, INT_MIN },
        { 1e308, LLONG_MAX, INT_MAX },
        { -1e308, LLONG_MIN, INT_MIN },
        { HUGE_VAL, LLONG_MAX, INT_MAX },
        { -HUGE_VAL, LLONG_MIN, INT_MIN },
        { std::nan(""), 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturating::integer(c.value), c.integer);
        EXPECT_EQ(saturating::toInt(c.value), c.small);
    }
}

TEST(Saturating, CountsAreClampedIntoTheirRange)
{
    const struct {
        long long value;
        int count;
        int small;
    } cases[] = {
        { 0, 0, 0 },
        { 12, 12, 12 },
        { 10000, 10000, 10000 },
        { 10001, 10000, 10001 },
        { 2000000000, 10000, 2000000000 },
        { 3000000000, 10000, INT_MAX },
        { LLONG_MAX, 10000, INT_MAX },
        { -1, 0, -1 },
        { LLONG_MIN, 0, INT_MIN },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturating::clamp(c.value, 0, 10000), c.count);
        EXPECT_EQ(saturating::toInt(c.value), c.small);
    }
    static_assert(saturating::clamp(-5LL, std::size_t { 0 }, std::size_t { 9 }) == 0u);
    static_assert(saturating::add(LLONG_MAX, 1) == LLONG_MAX);
}

// Unsigned bounds and values compare as the numbers they are, not as their bits read signed.
TEST(Saturating, UnsignedTypesClampByValue)
{
    constexpr std::uint64_t kHuge = (std::uint64_t { 1 } << 63) + 5;
    EXPECT_EQ(saturating::toInt(kHuge), INT_MAX);
    EXPECT_EQ(saturating::toInt(std::numeric_limits<std::uint64_t>::max()), INT_MAX);
    EXPECT_EQ(saturating::toInt(std::uint32_t { 4294967295u }), INT_MAX);
    EXPECT_EQ(saturating::toInt(std::uint16_t { 7 }), 7);
    EXPECT_EQ(saturating::clamp<std::size_t>(5, 0, SIZE_MAX), 5u);
    EXPECT_EQ(saturating::clamp<std::size_t>(LLONG_MAX, 0, SIZE_MAX), static_cast<std::size_t>(LLONG_MAX));
    EXPECT_EQ(saturating::clamp<std::size_t>(-1, 0, SIZE_MAX), 0u);
    EXPECT_EQ(saturating::clamp<std::uint32_t>(4294967298LL, 0, UINT32_MAX), UINT32_MAX);
    EXPECT_EQ(saturating::clamp<std::uint8_t>(-3, 2, 9), 2u);
    static_assert(saturating::clamp<std::uint64_t>(7, 0, UINT64_MAX) == 7u);
}
