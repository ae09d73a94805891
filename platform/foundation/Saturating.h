// Saturating: arithmetic for numbers that come from outside (server answers, stored values), defined
// for every value they can hold. Sums, differences and products stop at the ends of the range instead
// of overflowing, a double becomes an integer clamped to the range (NaN gives 0), and a count or a
// size is clamped into the range that the code can afford before anything is sized by it.
//
//     long long ends = saturating::add(startTime, leftTime);                  // LLONG_MAX, no overflow
//     int pages = saturating::clamp(json::integerValue(answer, "pageNum"), 0, kMaxPages);
//     long long yuan = saturating::integer(amount);                           // 1e308 gives LLONG_MAX
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

namespace vorlo::saturating {

inline constexpr long long add(long long a, long long b)
{
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return sum;
}

inline constexpr long long subtract(long long a, long long b)
{
    long long difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return difference;
}

inline constexpr long long multiply(long long a, long long b)
{
    long long product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) == (b < 0) ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return product;
}

// `value` within [low, high], in the type of the bounds (low <= high), signed or not: the
// comparisons are of the values, never of their bits.
template <std::integral T>
constexpr T clamp(long long value, T low, T high)
{
    if (std::cmp_less(value, low))
        return low;
    if (std::cmp_greater(value, high))
        return high;
    return static_cast<T>(value);
}

// A double truncated toward zero, clamped to the range of long long; NaN gives 0.
inline long long integer(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<long long>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// The same into the range of int.
inline int toInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Any integer into the range of int, unsigned ones above LLONG_MAX included.
template <std::integral T>
constexpr int toInt(T value)
{
    if (std::cmp_greater(value, std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (std::cmp_less(value, std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}
