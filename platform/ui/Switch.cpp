/*
 * Flips a stored state on a tap and draws it as a track and thumb of fixed size. The state changes
 * before value changed is sent, so handlers read the new one; setOn() by itself sends nothing.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Drawing.h"

namespace vorlo {

Switch::Switch(const Rect& frame)
    : Control(Rect { frame.origin, Size { 51, 31 } })
{
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
}

void Switch::handleTap(Point)
{
    setOn(!m_on, true);
    sendActions(ControlEvent::ValueChanged);
}

void Switch::drawRect(cairo_t* cr, const Rect& rect) const
{
    Rect track { rect.x(), rect.midY() - 15.5, std::min(51.0, rect.width()), 31 };
    double radius = track.height() / 2;
    if (m_on) {
        Drawing::fillRoundedRect(cr, track, radius, m_onTintColor);
    } else {
        Drawing::fillRoundedRect(cr, track, radius, Color::rgb(229, 229, 234));
        Drawing::fillRoundedRect(cr, track.insetBy(1.5, 1.5), radius - 1.5, Color::whiteColor());
    }
    // The 28-point thumb keeps 1.5 points from the track's end, hence 29.5 back from the right
    // edge when on.
    Rect thumb { m_on ? track.maxX() - 29.5 : track.x() + 1.5, track.y() + 1.5, 28, 28 };
    Drawing::drawShadow(cr, thumb, 14, Color::black().withAlpha(0.25), { 0, 2 }, 2);
    Drawing::fillRoundedRect(cr, thumb, 14, m_thumbTintColor);
}

}
