// ToastPopup: the dark rounded bubble with white bold text that grows in the middle of a view,
// holds for a moment, shrinks away and removes itself. The toast channel makes one per message.
//
//     ToastPopup::popupWithText("已保存")->showInView(window, window->center(), 1.5, nullptr);
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class ToastPopup : public Label, public AnimationDelegate {
public:
    // The key of the show animation on the popup's layer.
    inline static const std::string animationKey = "ToastPopupAnimation";
    // How far the drawn body lies inside the frame, and its corner radius.
    static constexpr double bodyInset = 5;
    static constexpr double bodyCornerRadius = 10;

    static std::shared_ptr<ToastPopup> popupWithText(const std::string& text);
    explicit ToastPopup(const Rect& frame = {});

    // Text (cut as shownText cuts it), then sizeToFit: ready to show.
    void initWithText(const std::string& text);

    const Color& popupColor() const { return m_popupColor; }
    void setPopupColor(const Color& color) { m_popupColor = color; }
    double forwardAnimationDuration() const { return m_forwardAnimationDuration; }
    void setForwardAnimationDuration(double seconds) { m_forwardAnimationDuration = seconds; }
    double backwardAnimationDuration() const { return m_backwardAnimationDuration; }
    void setBackwardAnimationDuration(double seconds) { m_backwardAnimationDuration = seconds; }
    const EdgeInsets& textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets& insets) { m_textInsets = insets; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    const std::function<void()>& animationCompletion() const { return m_animationCompletion; }
    void setAnimationCompletion(std::function<void()> completion) { m_animationCompletion = std::move(completion); }

    // Centred at `center` in `view`: grows, holds `duration` seconds, shrinks, removes itself, then
    // runs `completion`.
    void showInView(const std::shared_ptr<View>& view, Point center, double duration, std::function<void()> completion);

    // The text measured for the popup's width less its insets; zero for an empty text.
    Rect textRectForBounds(const Rect& bounds, int numberOfLines) const override;
    // The label's own fit, grown by the insets.
    void sizeToFit();
    // Where the text is drawn inside `rect`: the rectangle less the insets.
    Rect drawTextRect(const Rect& rect) const;
    // The rounded body drawn in `popupColor` with a soft shadow: the bounds inset by bodyInset.
    Rect bodyRect() const { return bounds().insetBy(bodyInset, bodyInset); }

    // The body with its shadow, then the label's text in drawTextRect.
    void drawRect(cairo_t* cr, const Rect& rect) const override;
    void animationDidStop(Animation& animation, bool finished) override;

private:
    void finishShowing();

    Color m_popupColor { Color::white(1.0 / 3.0) };
    double m_forwardAnimationDuration { 0.4 };
    double m_backwardAnimationDuration { 0.4 };
    EdgeInsets m_textInsets { 12, 12, 12, 12 };
    double m_maxWidth { 300 };
    std::function<void()> m_animationCompletion;
    bool m_finished { false };
};

}
