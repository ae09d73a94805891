// QXFrame: shorthand accessors of a view's frame, in points. A setter replaces that one component
// and keeps the other three.
#pragma once

#include "platform/ui/View.h"

namespace vorlo {

struct QXFrame {
    static double x(const View& view) { return view.frame().x(); }
    static double y(const View& view) { return view.frame().y(); }
    static double w(const View& view) { return view.frame().width(); }
    static double h(const View& view) { return view.frame().height(); }

    static void setX(View& view, double x) { Rect f = view.frame(); f.origin.x = x; view.setFrame(f); }
    static void setY(View& view, double y) { Rect f = view.frame(); f.origin.y = y; view.setFrame(f); }
    static void setW(View& view, double w) { Rect f = view.frame(); f.size.width = w; view.setFrame(f); }
    static void setH(View& view, double h) { Rect f = view.frame(); f.size.height = h; view.setFrame(f); }
};

}
