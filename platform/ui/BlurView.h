// BlurView: blurs whatever is drawn beneath it, its own background included, with a blur of
// `blurRadius` points over the real pixels of the picture being drawn. Its subviews draw sharp on
// top. A dynamic view blurs anew on every frame (this is always so here: it keeps no snapshot).
//
//     auto blur = std::make_shared<BlurView>(section->bounds());
//     blur->setBlurRadius(15);
//     blur->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
//     section->insertSubviewAbove(blur, background);
#pragma once

#include "platform/ui/View.h"

#include <cstdint>

namespace vorlo {

class BlurView : public View {
public:
    explicit BlurView(const Rect& frame = {});

    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius);
    bool isDynamic() const { return m_dynamic; }
    void setDynamic(bool dynamic) { m_dynamic = dynamic; }

    void drawRect(cairo_t* cr, const Rect& rect) const override;

    // Blurs a rectangle of 32-bit pixels in place (three box passes each way, which approach a
    // Gaussian of the radius); `stride` is in bytes. Exposed for tests.
    static void blurPixels(std::uint8_t* pixels, int width, int height, int stride, int x, int y, int w, int h, double radiusPixels);

private:
    double m_blurRadius { 15 };
    bool m_dynamic { true };
};

}
