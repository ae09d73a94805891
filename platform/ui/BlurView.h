// BlurView: a view that blurs what is drawn beneath it within its bounds, on the real pixels of the
// surface it is rendered into (three box passes, close to a Gaussian of the radius), afresh every
// time it is drawn, so it follows whatever changes under it and its own size.
//
//     auto blur = std::make_shared<BlurView>(background->frame());
//     blur->setBlurRadius(15);
//     section->insertSubviewAbove(blur, background);
#pragma once

#include "platform/ui/View.h"

namespace vorlo {

class BlurView : public View {
public:
    explicit BlurView(const Rect& frame = {});

    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius);

    void drawRect(cairo_t* cr, const Rect& rect) const override;

    // Blurs the pixels of an ARGB32 buffer inside the box (x0, y0)-(x1, y1), in device pixels.
    static void blurPixels(unsigned char* data, int stride, int x0, int y0, int x1, int y1, int radius);

private:
    double m_blurRadius { 15 };
};

}
