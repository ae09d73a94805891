// How test failures print points, sizes and rectangles.
#pragma once

#include "platform/foundation/Geometry.h"

#include <ostream>

namespace vorlo {

// Prints geometry values in GoogleTest failure messages through PrintTo overloads, found by
// argument-dependent lookup in the types' own namespace; a Rect shows its origin, then its size.
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << "(" << s.width << " x " << s.height << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) { *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")"; }

}
