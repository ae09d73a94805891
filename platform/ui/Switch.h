// Switch: an on/off control; a tap flips it and sends value changed.
#pragma once

#include "platform/ui/Control.h"

namespace vorlo {

class Switch : public Control {
public:
    explicit Switch(const Rect& frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const Color& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(const Color& color) { m_onTintColor = color; }
    const Color& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(const Color& color) { m_thumbTintColor = color; }

    Size sizeThatFits(const Size&) const override { return { 51, 31 }; }
    std::string debugText() const override { return m_on ? "on" : "off"; }
    // The track (the on tint when on, a grey outline when off) and the round thumb at its end.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void handleTap(Point location) override;

private:
    bool m_on { false };
    Color m_onTintColor { Color::rgb(76, 217, 100) };
    Color m_thumbTintColor { Color::whiteColor() };
};

}
