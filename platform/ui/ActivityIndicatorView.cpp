#include "platform/ui/ActivityIndicatorView.h"

namespace vorlo {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : m_style(style)
{
    setStyle(style);
    setHidden(true);
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style)
{
    m_style = style;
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

}
