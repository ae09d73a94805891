// CustomSlider: the hall's bar of how much of a coupon's stock is taken: a rounded, bordered bar
// with a fill from the left and the text "已领取37%" over it, red while stock is left, grey when all
// is taken.
//
//     auto slider = std::make_shared<CustomSlider>(Rect { 205, 10, 103, 20 });
//     slider->setLeftFrame(37);
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class CustomSlider : public View {
public:
    explicit CustomSlider(const Rect& frame);

    // The taken percentage p: text, colours and the fill's width of p / 100 of the bar (clipped).
    void setLeftFrame(int percentage);

    const std::shared_ptr<ImageView>& leftView() const { return m_leftView; }
    const std::shared_ptr<Label>& ValueLabel() const { return m_valueLabel; }

private:
    std::shared_ptr<ImageView> m_leftView;
    std::shared_ptr<Label> m_valueLabel;
};

}
