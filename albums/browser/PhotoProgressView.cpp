/*
 * Draws a ring-shaped progress indicator with cairo: a full track disc, a wedge for the progress
 * over it, round caps at both ends of the wedge, then a hole punched through the middle. A changed
 * progress value requests a redraw, and drawing works from the stored fraction and tints.
 */
#include "albums/browser/PhotoProgressView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

constexpr Color defaultTrack = Color::white(0, 0.7);
constexpr Color defaultProgress = Color::whiteColor();

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

void setColor(cairo_t* cr, const Color& color) { cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha); }

void fillDisc(cairo_t* cr, double x, double y, double diameter)
{
    cairo_new_path(cr);
    cairo_arc(cr, x + diameter / 2, y + diameter / 2, diameter / 2, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

}

PhotoProgressView::PhotoProgressView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

void PhotoProgressView::setProgress(float progress)
{
    // An equal value requests no redraw; values are stored as given, without clamping to 0..1.
    if (progress == m_progress)
        return;
    m_progress = progress;
    setNeedsDisplay();
}

const Color& PhotoProgressView::trackTintColor()
{
    if (!m_trackTintColor)
        m_trackTintColor = defaultTrack;
    return *m_trackTintColor;
}

const Color& PhotoProgressView::progressTintColor()
{
    if (!m_progressTintColor)
        m_progressTintColor = defaultProgress;
    return *m_progressTintColor;
}

void PhotoProgressView::drawRect(cairo_t* cr, const Rect& rect) const
{
    const double b = rect.size.width;
    const double c = rect.size.height;
    // The centre takes x from the height and y from the width: one point for the square ring.
    const double cx = rect.origin.x + c / 2;
    const double cy = rect.origin.y + b / 2;
    const double r = std::min(b, c) / 2;
    const double d = 0.3 * r;
    // Zero progress points to the top, -90 degrees. The factor 359.9 keeps full progress at 269.9,
    // just short of the 270 start; at exactly 270 the loop below would add no turn and the wedge
    // would be empty.
    const double a = radians(m_progress * 359.9 - 90);
    // 0.85 r is the middle of the band between the hole's 0.7 r and the rim, so a cap of diameter
    // 0.3 r spans it exactly.
    const double endX = rect.origin.x + r * (1 + 0.85 * std::cos(a));
    const double endY = rect.origin.y + r * (1 + 0.85 * std::sin(a));
    // The tint getters store their default and so are not const; here the fallback is applied
    // without storing.
    const Color track = m_trackTintColor.value_or(defaultTrack);
    const Color fill = m_progressTintColor.value_or(defaultProgress);

    cairo_save(cr);
    setColor(cr, track);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, radians(270), radians(270 + 360));
    cairo_close_path(cr);
    cairo_fill(cr);

    setColor(cr, fill);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    // Screen angles grow clockwise, so the wedge runs from the top round to `a`.
    double end = a;
    // For progress 0.25, `a` is -0.025 degrees and becomes 359.975, a sweep of 89.975 from 270.
    while (end < radians(270))
        end += 2 * std::numbers::pi;
    cairo_arc(cr, cx, cy, r, radians(270), end);
    cairo_close_path(cr);
    cairo_fill(cr);

    fillDisc(cr, cx - d / 2, rect.origin.y, d);
    fillDisc(cr, endX - d / 2, endY - d / 2, d);

    // CLEAR erases to transparency whatever the surface holds inside the circle, so it must follow
    // the fills; the restore brings back the previous operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 0.7 * r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

}
