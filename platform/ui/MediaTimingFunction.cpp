/*
 * Maps a time fraction to an animated fraction along a cubic Bezier. The curve gives x and y as
 * functions of a parameter, so valueAt() first solves x for the given time and then evaluates y at
 * the same parameter. Both axes share bezier(), which has the end points 0 and 1 built in.
 */
#include "platform/ui/MediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

// Only the x coordinates are clamped, so 1.5 becomes 1, while y may lie outside 0..1.
MediaTimingFunction::MediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : m_c1x(std::clamp(c1x, 0.0, 1.0))
    , m_c1y(c1y)
    , m_c2x(std::clamp(c2x, 0.0, 1.0))
    , m_c2y(c2y)
{
}

MediaTimingFunction MediaTimingFunction::functionWithName(Name name)
{
    switch (name) {
    case Name::Linear:
        return { 0, 0, 1, 1 };
    case Name::EaseIn:
        return { 0.42, 0, 1, 1 };
    case Name::EaseOut:
        return { 0, 0, 0.58, 1 };
    case Name::EaseInEaseOut:
        return { 0.42, 0, 0.58, 1 };
    case Name::Default:
        return { 0.25, 0.1, 0.25, 1 };
    }
    return {};
}

double MediaTimingFunction::bezier(double t, double p1, double p2) const
{
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double MediaTimingFunction::bezierSlope(double t, double p1, double p2) const
{
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

double MediaTimingFunction::valueAt(double x) const
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // x(t) is monotonic because the control points' x stay within 0..1: Newton first, bisection
    // when the slope is too flat.
    double t = x;
    // With EaseIn and x = 0.5 the first pass has error 0.1575 and slope 1.185, which moves t to
    // about 0.367.
    for (int i = 0; i < 8; ++i) {
        double error = bezier(t, m_c1x, m_c2x) - x;
        double slope = bezierSlope(t, m_c1x, m_c2x);
        if (std::fabs(error) < 1e-7)
            return bezier(t, m_c1y, m_c2y);
        if (std::fabs(slope) < 1e-6)
            break;
        t -= error / slope;
    }
    // Restarts from x, since Newton may have left t far off; lo and hi bracket the solution from
    // here on.
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        double value = bezier(t, m_c1x, m_c2x);
        if (std::fabs(value - x) < 1e-9)
            break;
        (value < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(t, m_c1y, m_c2y);
}

}
