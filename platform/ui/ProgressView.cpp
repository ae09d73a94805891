/*
 * Keeps a fraction and draws it as a bar: setProgress clamps it, and drawRect paints the track,
 * then the filled part over it.
 */
#include "platform/ui/ProgressView.h"

#include "platform/ui/Drawing.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

ProgressView::ProgressView(ProgressViewStyle style)
    : m_style(style)
{
}

void ProgressView::setProgress(double progress, bool)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
}

std::string ProgressView::debugText() const
{
    return std::to_string(static_cast<int>(std::lround(m_progress * 100))) + "%";
}

void ProgressView::drawRect(cairo_t* cr, const Rect& rect) const
{
    // Half the height makes round ends, radius 1 on a bar 2 high; the Bar style has square
    // corners.
    double radius = m_style == ProgressViewStyle::Default ? rect.height() / 2 : 0;
    Drawing::fillRoundedRect(cr, rect, radius, m_trackTintColor);
    Drawing::fillRoundedRect(cr, { rect.x(), rect.y(), rect.width() * m_progress, rect.height() }, radius, m_progressTintColor);
}

}
