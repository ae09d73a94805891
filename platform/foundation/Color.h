// Color: RGBA with components from 0 to 1, made as screens name them (RGB 0 to 255, white level).
#pragma once

#include <cstdint>

namespace vorlo {

struct Color {
    double red { 0 };
    double green { 0 };
    double blue { 0 };
    double alpha { 0 };

    // Made with parentheses as with braces, on every compiler the project builds with.
    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a)
        : red(r)
        , green(g)
        , blue(b)
        , alpha(a)
    {
    }
    bool operator==(const Color&) const = default;

    static constexpr Color rgb(double r255, double g255, double b255, double alpha = 1.0)
    {
        return { r255 / 255.0, g255 / 255.0, b255 / 255.0, alpha };
    }
    static constexpr Color white(double level, double alpha = 1.0) { return { level, level, level, alpha }; }
    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color whiteColor() { return { 1, 1, 1, 1 }; }

    Color withAlpha(double a) const { return { red, green, blue, a }; }
    bool isClear() const { return alpha <= 0; }
    // 0xRRGGBBAA, rounded, for dumps and comparisons.
    std::uint32_t rgba32() const
    {
        auto c = [](double v) { return static_cast<std::uint32_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5); };
        return (c(red) << 24) | (c(green) << 16) | (c(blue) << 8) | c(alpha);
    }
};

}
