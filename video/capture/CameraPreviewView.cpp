/*
 * Paints a fixed picture that tells the two cameras apart: a white disc on blue for the front one,
 * seven vertical colour bars otherwise.
 */
#include "video/capture/CameraPreviewView.h"

#include "platform/ui/Drawing.h"

#include <algorithm>
#include <array>
#include <cairo.h>

namespace vorlo {

void CameraPreviewView::setShowsFrontCamera(bool front)
{
    m_front = front;
    // Without the redraw request the picture of the previous camera would stay on screen.
    setNeedsDisplay();
}

void CameraPreviewView::drawRect(cairo_t* cr, const Rect& rect) const
{
    if (m_front) {
        Drawing::fillRect(cr, rect, Color::rgb(20, 40, 110));
        // A sixth of the shorter side keeps the disc inside any shape of rect: 300 by 240 gives a
        // radius of 40. The arc below runs through 2π, a full circle.
        const double radius = std::min(rect.width(), rect.height()) / 6;
        Drawing::setColor(cr, Color::whiteColor());
        cairo_arc(cr, rect.midX(), rect.midY(), radius, 0, 6.283185307179586);
        cairo_fill(cr);
        return;
    }
    static constexpr std::array<Color, 7> kBars { Color { 0.75, 0.75, 0.75, 1 }, Color { 0.75, 0.75, 0, 1 }, Color { 0, 0.75, 0.75, 1 },
        Color { 0, 0.75, 0, 1 }, Color { 0.75, 0, 0.75, 1 }, Color { 0.75, 0, 0, 1 }, Color { 0, 0, 0.75, 1 } };
    const double width = rect.width() / kBars.size();
    // Each bar is drawn half a unit wider than its share so that no seam shows at fractional
    // edges, and the next bar paints over the excess. At width 350 the second bar runs from 50 to
    // 100.5 and the third starts at 100.
    for (std::size_t i = 0; i < kBars.size(); ++i)
        Drawing::fillRect(cr, { rect.x() + width * static_cast<double>(i), rect.y(), width + 0.5, rect.height() }, kBars[i]);
}

}
