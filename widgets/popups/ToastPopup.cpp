/*
 * Sizes a label to its text plus insets, paints a shadowed body behind it and plays one grow, hold
 * and shrink animation on its layer. popupWithText gives a popup already measured; showInView
 * places and animates it, and the animation's stop report leads to finishShowing, which removes
 * the view and runs the completion. m_finished lets that ending happen once per show.
 */
#include "widgets/popups/ToastPopup.h"

#include "platform/foundation/Text.h"
#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextMeasurer.h"

namespace vorlo {

namespace {

std::shared_ptr<BasicAnimation> scaleAnimation(double from, double to, double duration, MediaTimingFunction curve)
{
    auto animation = BasicAnimation::animationWithKeyPath("transform.scale");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setTimingFunction(curve);
    return animation;
}

}

std::shared_ptr<ToastPopup> ToastPopup::popupWithText(const std::string& text)
{
    auto popup = std::make_shared<ToastPopup>();
    popup->initWithText(text);
    return popup;
}

ToastPopup::ToastPopup(const Rect& frame)
    : Label(frame)
{
    setBackgroundColor(Color::clear());
    setNumberOfLines(0);
    setTextAlignment(TextAlignment::Center);
    setTextColor(Color::whiteColor());
    setFont(Font::boldSystemFont(15));
}

void ToastPopup::initWithText(const std::string& text)
{
    setText(shownText(text));
    sizeToFit();
}

// With the default width of 300 and insets of 12 on each side, the text is measured 276 points
// wide.
Rect ToastPopup::textRectForBounds(const Rect& bounds, int) const
{
    if (text().empty())
        return {};
    double width = m_maxWidth - m_textInsets.left - m_textInsets.right;
    Size measured = TextMeasurer::measure(text(), font(), width, 0);
    return { bounds.origin, measured };
}

// The inset and width setters only store their values, so a change after initWithText needs
// another call.
void ToastPopup::sizeToFit()
{
    View::sizeToFit();
    Rect grown = frame();
    grown.size.width += m_textInsets.left + m_textInsets.right;
    grown.size.height += m_textInsets.top + m_textInsets.bottom;
    setFrame(grown);
}

Rect ToastPopup::drawTextRect(const Rect& rect) const
{
    return { rect.origin.x + m_textInsets.left, rect.origin.y + m_textInsets.top,
        rect.width() - m_textInsets.left - m_textInsets.right, rect.height() - m_textInsets.top - m_textInsets.bottom };
}

// The 5 points between frame and body leave room for the shadow; with 12-point insets the text
// starts 7 points inside the body.
void ToastPopup::drawRect(cairo_t* cr, const Rect& rect) const
{
    Rect body = rect.insetBy(bodyInset, bodyInset);
    Drawing::drawShadow(cr, body, bodyCornerRadius, Color::black().withAlpha(0.45), { 0, 0.5 }, 3);
    Drawing::fillRoundedRect(cr, body, bodyCornerRadius, m_popupColor);
    Label::drawRect(cr, drawTextRect(rect));
}

void ToastPopup::showInView(const std::shared_ptr<View>& view, Point center, double duration, std::function<void()> completion)
{
    if (!view)
        return;
    setCenter(center);
    m_animationCompletion = std::move(completion);
    m_finished = false;

    // The control values 1.7 and -0.7 carry the curves past their range, so the bubble swells
    // slightly over full size before it settles and again before it shrinks.
    auto grow = scaleAnimation(0, 1, m_forwardAnimationDuration, MediaTimingFunction(0.5, 1.7, 0.6, 0.85));
    auto shrink = scaleAnimation(1, 0, m_backwardAnimationDuration, MediaTimingFunction(0.4, 0.15, 0.5, -0.7));
    // For a hold of 1.5 seconds the shrink starts at 0.4 + 1.5 = 1.9 and the group ends at 2.3.
    shrink->setBeginTime(m_forwardAnimationDuration + duration);

    auto group = AnimationGroup::animation();
    group->setAnimations({ grow, shrink });
    group->setDuration(m_forwardAnimationDuration + m_backwardAnimationDuration + duration);
    // Holds the final scale of 0 until the view is removed; otherwise the bubble could flash back
    // at full size.
    group->setRemovedOnCompletion(false);
    group->setFillMode(FillMode::Forwards);
    group->setDelegate(std::static_pointer_cast<ToastPopup>(shared_from_this()));

    view->addSubview(shared_from_this());
    layer()->addAnimation(group, animationKey);
}

// An interrupted show ends like a finished one: a toast is never left on the screen, shrunk or not.
void ToastPopup::animationDidStop(Animation&, bool)
{
    finishShowing();
}

void ToastPopup::finishShowing()
{
    if (m_finished)
        return;
    m_finished = true;
    // Removal may drop the last other owner while this method still runs.
    auto keepAlive = shared_from_this();
    removeFromSuperview();
    // Moved out of the member before it runs, so a completion that shows the popup again can store
    // a new one.
    if (auto completion = std::move(m_animationCompletion)) {
        m_animationCompletion = nullptr;
        completion();
    }
}

}
