// ActivityIndicatorView: the spinner. Hidden while stopped unless told otherwise.
#pragma once

#include "platform/ui/View.h"

namespace vorlo {

// The style sets both side and default colour: WhiteLarge is 37 and white, White is 20 and white,
// Gray is 20 and half grey.
enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorViewStyle style);
    const Color& color() const { return m_color; }
    // Lasts until the next setStyle, which puts the style's own colour back.
    void setColor(const Color& color) { m_color = color; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    // Tells of the last start or stop, not of visibility: a stopped spinner can still be showing.
    bool isAnimating() const { return m_animating; }

    Size sizeThatFits(const Size&) const override;
    // The still spinner: twelve spokes fading round the centre.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    ActivityIndicatorViewStyle m_style;
    Color m_color { Color::whiteColor() };
    // Matches the constructor, which hides the new, stopped view.
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
};

}
