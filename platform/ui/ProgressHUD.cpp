/*
 * Lays a box with a spinner, a text or both over a view and fades the whole overlay in and out
 * through its alpha. show, and a hide that finds it showing, each raise m_generation; the end of a
 * fade-out and a delayed hide remember the number they started with and do nothing once it has
 * moved on. The setters for text, mode, margin and offset mark the layout as stale, and
 * layoutSubviews then sizes the box around its content.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace vorlo {

namespace {
constexpr double kIndicatorSize = 37;
constexpr double kTextWidthLimit = 260;
}

ProgressHUD::ProgressHUD(const Rect& frame)
    : View(frame)
    , m_box(std::make_shared<View>())
    , m_indicator(std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge))
    , m_label(std::make_shared<Label>())
{
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_box->setBackgroundColor(Color::rgb(0, 0, 0, 0.8));
    m_box->layer()->setCornerRadius(10);
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextColor(Color::whiteColor());
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setNumberOfLines(0);
    m_indicator->startAnimating();
    addSubview(m_box);
    m_box->addSubview(m_indicator);
    m_box->addSubview(m_label);
    setAlpha(0);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated)
{
    // Without a view the overlay is empty and has no superview, yet it is still returned and
    // counts as showing.
    auto hud = std::make_shared<ProgressHUD>(view ? view->bounds() : Rect {});
    if (view)
        view->addSubview(hud);
    hud->show(animated);
    return hud;
}

void ProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    m_indicator->setHidden(mode == Mode::Text);
    setNeedsLayout();
}

const std::string& ProgressHUD::labelText() const
{
    return m_label->text();
}

void ProgressHUD::setLabelText(std::string text)
{
    m_label->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::show(bool animated)
{
    ++m_generation;
    m_showing = true;
    // Run outside the animation block, so that the box has its size before the fade and only the
    // alpha is animated.
    layoutIfNeeded();
    View::animate(animated ? animationDuration : 0, [this] { setAlpha(1); });
}

void ProgressHUD::hide(bool animated)
{
    if (!m_showing)
        return;
    m_showing = false;
    unsigned generation = ++m_generation;
    // The completion owns the overlay until the fade is over, since the animation block beside it
    // captures a bare this.
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    View::animate(animated ? animationDuration : 0, [this] { setAlpha(0); }, [self, generation](bool) {
        // A show during the fade-out has raised the number, so the overlay isn't removed while it
        // is wanted again.
        if (self->m_generation == generation)
            self->finishHide();
    });
}

void ProgressHUD::hide(bool animated, double delay)
{
    // Read here but not raised: if it is 3 now and a show makes it 4, the delayed call finds 3 !=
    // 4 and drops out. A direct hide in the meantime cancels it the same way.
    unsigned generation = m_generation;
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().postDelayed(seconds(delay), [weak, animated, generation] {
        auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
        if (self && self->m_generation == generation)
            self->hide(animated);
    });
}

void ProgressHUD::finishHide()
{
    // Otherwise the overlay stays in its superview at alpha 0, ready for another show.
    if (m_removeOnHide)
        removeFromSuperview();
}

Rect ProgressHUD::boxFrame() const
{
    return m_box->frame();
}

std::shared_ptr<View> ProgressHUD::hitTest(Point point)
{
    if (m_mode == Mode::Text)
        return nullptr;
    return View::hitTest(point);
}

// Works from the inside out: content, margin on each side, then centring plus the offset. With the
// spinner, a text of 100 by 20 and margin 20, the content is 100 by 37 + 4 + 20 = 61 and the box
// 140 by 101; in a 320 by 480 overlay it starts at x 90, y 189.5.
void ProgressHUD::layoutSubviews()
{
    bool hasIndicator = m_mode == Mode::Indeterminate;
    bool hasText = !m_label->text().empty();
    Size text = hasText ? TextMeasurer::measure(m_label->text(), m_label->font(), kTextWidthLimit, 0) : Size {};
    double contentWidth = std::max(hasIndicator ? kIndicatorSize : 0.0, text.width);
    // Counted only between two parts, so that a lone spinner or text has equal space above and
    // below.
    double gap = hasIndicator && hasText ? 4 : 0;
    double contentHeight = (hasIndicator ? kIndicatorSize : 0.0) + gap + text.height;
    double width = contentWidth + 2 * m_margin;
    double height = contentHeight + 2 * m_margin;
    double x = (bounds().width() - width) / 2 + m_xOffset;
    double y = (bounds().height() - height) / 2 + m_yOffset;
    m_box->setFrame({ x, y, width, height });
    double top = m_margin;
    if (hasIndicator) {
        m_indicator->setFrame({ (width - kIndicatorSize) / 2, top, kIndicatorSize, kIndicatorSize });
        top += kIndicatorSize + gap;
    }
    m_label->setFrame({ (width - text.width) / 2, top, text.width, text.height });
}

}
