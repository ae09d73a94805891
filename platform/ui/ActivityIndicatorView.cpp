/*
 * Draws the spinner as a still picture and keeps its style, colour and visibility in step.
 * Starting and stopping change only the animating flag and whether the view is hidden. The style
 * decides the size and the colour that drawRect then uses.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/Drawing.h"
#include <cmath>

namespace vorlo {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : m_style(style)
{
    // Runs for the colour and the frame size, which the initializer above does not set.
    setStyle(style);
    setHidden(true);
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style)
{
    m_style = style;
    // Replaces a colour given earlier with setColor. The origin stays, and the size becomes that
    // of the new style.
    m_color = style == ActivityIndicatorViewStyle::Gray ? Color::white(0.5) : Color::whiteColor();
    Rect f = frame();
    setFrame({ f.origin, sizeThatFits({}) });
}

Size ActivityIndicatorView::sizeThatFits(const Size&) const
{
    double side = m_style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
    return { side, side };
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // A running spinner stays visible; the new setting counts for it at the next stop.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::drawRect(cairo_t* cr, const Rect& rect) const
{
    double side = std::min(rect.width(), rect.height());
    // A Gray spinner whose colour was set to plain white is drawn in mid grey instead.
    Color color = m_style == ActivityIndicatorViewStyle::Gray && m_color == Color::whiteColor() ? Color::rgb(128, 128, 128) : m_color;
    // For a White spinner of side 20, outer is 10, inner 5.4 and width 2.2.
    double outer = side / 2, inner = side * 0.27, width = side * (m_style == ActivityIndicatorViewStyle::WhiteLarge ? 0.1 : 0.11);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        // The first spoke points straight up, and the others follow clockwise in steps of 30
        // degrees.
        double angle = -M_PI / 2 + i * M_PI / 6;
        double ox = std::cos(angle), oy = std::sin(angle);
        cairo_move_to(cr, rect.midX() + ox * inner, rect.midY() + oy * inner);
        // Ends half a line width early, since the round cap adds that much.
        cairo_line_to(cr, rect.midX() + ox * (outer - width / 2), rect.midY() + oy * (outer - width / 2));
        // Opacity falls from full to 3/14 at the last spoke, so none vanishes.
        Drawing::setColor(cr, color.withAlpha(color.alpha * (1 - i / 14.0)));
        cairo_stroke(cr);
    }
}

}
