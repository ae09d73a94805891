// MediaTimingFunction: the cubic Bezier pacing curve of an animation, from (0,0) to (1,1) through two
// control points, as layer animations and view animation curves use it.
#pragma once

namespace vorlo {

class MediaTimingFunction {
public:
    enum class Name { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

    MediaTimingFunction() = default;
    MediaTimingFunction(double c1x, double c1y, double c2x, double c2y);
    static MediaTimingFunction functionWithName(Name name);

    // The animated fraction at the time fraction `t` (0 to 1); may leave 0..1 for overshooting curves.
    double valueAt(double t) const;

    double c1x() const { return m_c1x; }
    double c1y() const { return m_c1y; }
    double c2x() const { return m_c2x; }
    double c2y() const { return m_c2y; }

private:
    double bezier(double t, double p1, double p2) const;
    double bezierSlope(double t, double p1, double p2) const;

    double m_c1x { 0 };
    double m_c1y { 0 };
    double m_c2x { 1 };
    double m_c2y { 1 };
};

}
