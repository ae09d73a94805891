/*
 * Finds the two neighbouring colour stops around a position on the gradient line and blends them
 * linearly; positions outside the stops take the nearest end colour.
 */
#include "platform/ui/GradientLayer.h"

#include <algorithm>

namespace vorlo {

Color GradientLayer::colorAt(double fraction) const
{
    if (m_colors.empty())
        return Color::clear();
    std::size_t n = m_colors.size();
    auto location = [&](std::size_t i) {
        // Without one location per colour the stops are spaced evenly: three colours sit at 0, 0.5
        // and 1.
        if (m_locations.size() == n)
            return m_locations[i];
        return n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (fraction <= location(0))
        return m_colors.front();
    for (std::size_t i = 1; i < n; ++i) {
        double a = location(i - 1), b = location(i);
        if (fraction <= b) {
            // Between stops at 0 and 0.5, a fraction of 0.25 gives f = 0.5.
            double f = b > a ? (fraction - a) / (b - a) : 1.0;
            const Color &c0 = m_colors[i - 1], &c1 = m_colors[i];
            return { c0.red + (c1.red - c0.red) * f, c0.green + (c1.green - c0.green) * f,
                c0.blue + (c1.blue - c0.blue) * f, c0.alpha + (c1.alpha - c0.alpha) * f };
        }
    }
    return m_colors.back();
}

}
