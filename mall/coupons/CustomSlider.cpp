/*
 * Draws a percentage as a coloured strip under a centred label; setLeftFrame can be called
 * repeatedly and works out text, colours and width from its argument.
 */
#include "mall/coupons/CustomSlider.h"

#include "platform/foundation/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace vorlo {

namespace {

constexpr Color sliderRed = Color::rgb(248, 158, 158);
constexpr Color sliderGrey = Color::rgb(163, 163, 163);
constexpr Color sliderTrack = Color::rgb(239, 239, 239);

}

CustomSlider::CustomSlider(const Rect& frame)
    : View(frame)
{
    layer()->setBorderWidth(1);
    layer()->setCornerRadius(frame.height() / 2);
    // Clipping gives the square-cornered fill the bar's round ends and hides what a value over 100
    // would add past the right edge.
    setClipsToBounds(true);
    m_leftView = std::make_shared<ImageView>(Rect { 0, 0, 0, frame.height() });
    addSubview(m_leftView);
    m_valueLabel = std::make_shared<Label>(bounds());
    m_valueLabel->setTextAlignment(TextAlignment::Center);
    m_valueLabel->setFont(Font::systemFont(14));
    m_valueLabel->setTextColor(Color::rgb(83, 83, 83));
    m_valueLabel->setBackgroundColor(Color::clear());
    addSubview(m_valueLabel);
}

void CustomSlider::setLeftFrame(int percentage)
{
    m_valueLabel->setAdjustsFontSizeToFitWidth(true);
    if (percentage <= 0) {
        m_valueLabel->setText("已领取0%");
        layer()->setBorderColor(sliderRed);
        setBackgroundColor(sliderTrack);
    } else {
        m_valueLabel->setText(format("已领取%.d%%", percentage));
        const Color fill = percentage >= 100 ? sliderGrey : sliderRed;
        layer()->setBorderColor(fill);
        m_leftView->setBackgroundColor(fill);
        // From 100 on the fill covers the whole bar, so the track's colour behind it is left as it
        // was.
        if (percentage < 100)
            setBackgroundColor(sliderTrack);
    }
    const Rect bar = bounds();
    // The cast comes before the division, as 37 / 100 in whole numbers would be 0; at 37 a
    // 103-point bar gets a fill 38.11 points wide.
    m_leftView->setFrame({ 0, 0, static_cast<double>(percentage) / 100 * bar.width(), bar.height() });
}

}
