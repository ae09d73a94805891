// Geometry: points, sizes, rects, edge insets and affine transforms in points, as screens and
// pictures measure them.
#pragma once

#include <algorithm>
#include <cmath>

namespace vorlo {

struct Point {
    double x { 0 };
    double y { 0 };

    constexpr Point() = default;
    constexpr Point(double px, double py)
        : x(px)
        , y(py)
    {
    }
    bool operator==(const Point&) const = default;
};

struct Size {
    double width { 0 };
    double height { 0 };

    constexpr Size() = default;
    constexpr Size(double w, double h)
        : width(w)
        , height(h)
    {
    }
    bool operator==(const Size&) const = default;
    // A zero or negative side is enough to make a size empty, so Size(-5, 10) is empty.
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r)
        : top(t)
        , left(l)
        , bottom(b)
        , right(r)
    {
    }
    bool operator==(const EdgeInsets&) const = default;
};

// The size may be negative: width() and height() return it as stored, while minX() to maxY() sort
// the two edges. Rect(10, 0, -4, 5) has minX 6 and maxX 10.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h)
        : origin { x, y }
        , size { w, h }
    {
    }
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return { midX(), midY() }; }
    bool isEmpty() const { return size.isEmpty(); }

    // The low edges are inside and the high edges outside, so a point on the border of two
    // adjoining rects belongs to one of them: (0, 0, 10, 10) holds (0, 0) but not (10, 5).
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const
    {
        // The strict comparisons mean that rects sharing just an edge do not intersect, and an
        // empty rect intersects nothing.
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() && r.minY() < maxY();
    }
    Rect intersection(const Rect& r) const
    {
        if (!intersects(r))
            return {};
        // The overlap runs from the larger low edge to the smaller high edge: (0, 0, 10, 10) and
        // (6, 4, 10, 10) give (6, 4, 4, 6).
        double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        return { x0, y0, x1 - x0, y1 - y0 };
    }
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    // Each side moves in, so the size loses twice the amount; negative amounts grow the rect.
    // Nothing is clamped: a width of 10 inset by 6 becomes -2, which isEmpty() reports as empty.
    Rect insetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy }; }
    Rect inset(const EdgeInsets& e) const
    {
        return { origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom };
    }
};

// [a b 0; c d 0; tx ty 1], applied to row vectors as the platform's graphics do.
struct AffineTransform {
    // The defaults are the identity. A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty.
    double a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static AffineTransform translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static AffineTransform rotation(double radians)
    {
        double cs = std::cos(radians), sn = std::sin(radians);
        return { cs, sn, -sn, cs, 0, 0 };
    }

    // The comparison is exact, so a full turn from rotation() does not count as identity once sine
    // has left a rounding residue.
    bool isIdentity() const { return *this == AffineTransform {}; }
    // this, then `t`.
    AffineTransform concat(const AffineTransform& t) const
    {
        // Order matters: scale(2, 2).concat(translation(10, 0)) takes x = 1 to 12, doubling first
        // and moving after.
        return { a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
            tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty };
    }
    // These three put the new step before the existing transform: scale(2, 2).translated(10, 0)
    // takes x = 1 to 11 and then to 22.
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
    // The identity's inverse when the transform cannot be inverted, as the platform does.
    AffineTransform inverted() const
    {
        double det = a * d - b * c;
        if (det == 0)
            return *this;
        // Scale 2 with translation (10, 20) has determinant 4 and inverts to scale 0.5 with
        // translation (-5, -10).
        return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // A size has no position, so the translation is left out. A rotation can make a side negative.
    Size apply(Size s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }
    // The bounding box of the transformed rect.
    Rect apply(const Rect& r) const
    {
        // Point is spelled out because bare braces would fit the Point and Size overloads equally.
        // All four corners are needed, since a rotation can make any of them the extreme one.
        Point p[4] = { apply(Point { r.minX(), r.minY() }), apply(Point { r.maxX(), r.minY() }),
            apply(Point { r.minX(), r.maxY() }), apply(Point { r.maxX(), r.maxY() }) };
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return { x0, y0, x1 - x0, y1 - y0 };
    }
};

}
