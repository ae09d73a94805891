/*
 * Runs a menu panel whose entry and exit hang on the superview hooks rather than on show() and
 * dismiss(). Being added brings the backdrop in willMoveToSuperview and then the slide to the
 * centre in didMoveToSuperview. removeFromSuperview takes the backdrop away, animates the panel
 * out and detaches it only when that animation ends. m_closing marks the time between, and a row
 * tap reaches clickBlock through clickAction.
 */
#include "widgets/popups/VorloPopView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/popups/PopupHost.h"

namespace vorlo {

namespace {

constexpr double kBackdropAlpha = 0.45;

}

std::shared_ptr<VorloPopView> VorloPopView::initWithTitles(const std::vector<std::string>& titles)
{
    // Rows join the panel once it is shared, so that they know their superview.
    auto panel = std::make_shared<VorloPopView>(Passkey {}, titles.size());
    panel->build(titles);
    return panel;
}

// Three rows make a panel 150 points high, starting at y -150 with its bottom edge on the screen's
// top.
VorloPopView::VorloPopView(Passkey, std::size_t rows)
{
    layer()->setCornerRadius(6);
    setBackgroundColor(Color::whiteColor());
    double height = static_cast<double>(rows) * rowHeight;
    setFrame({ (Screen::main().size().width - width) * 0.5, -height, width, height });
    setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin
        | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
}

void VorloPopView::build(const std::vector<std::string>& titles)
{
    for (std::size_t i = 0; i < titles.size(); ++i)
        addRow(titles[i], static_cast<int>(i), i + 1 == titles.size());
}

void VorloPopView::addRow(const std::string& title, int index, bool last)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 0, index * rowHeight, width, rowHeight });
    button->setTitle(title, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(16));
    button->setTitleColor(Color::black(), ControlState::Normal);
    // The tag carries the row's index to clickAction.
    button->setTag(index);
    // The panel is the row's superview; reaching it from there keeps the action from outliving it.
    button->addTarget([](Control& sender) {
        if (auto panel = std::dynamic_pointer_cast<VorloPopView>(sender.superview()))
            panel->clickAction(sender);
    }, ControlEvent::TouchUpInside);
    addSubview(button);
    m_itemArr.push_back(button);
    if (last)
        return;
    // The line takes the last point of its own row, y 49 for row 0, so row positions stay
    // multiples of 50. The last row has none.
    auto separator = std::make_shared<View>(Rect { 0, (index + 1) * rowHeight - 1, width, 1 });
    separator->setBackgroundColor(Color::rgb(230, 230, 230));
    addSubview(separator);
}

void VorloPopView::show()
{
    if (auto window = PopupHost::appWindow())
        window->addSubview(shared_from_this());
}

void VorloPopView::dismiss()
{
    removeFromSuperview();
}

// Falls back from the top screen's view to the superview and then to the screen, so both slides
// have an area to work with.
Size VorloPopView::topArea() const
{
    if (auto top = PopupHost::topView())
        return top->bounds().size;
    if (auto parent = superview())
        return parent->bounds().size;
    return Screen::main().size();
}

void VorloPopView::makeBackdrop()
{
    if (m_backImageView)
        return;
    auto top = PopupHost::topView();
    m_backImageView = std::make_shared<View>(top ? top->bounds() : Screen::main().bounds());
    m_backImageView->setBackgroundColor(Color::black());
    m_backImageView->setAlpha(kBackdropAlpha);
    m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The panel owns the backdrop and, through it, this handler, so a strong pointer would keep
    // the panel alive for good.
    std::weak_ptr<View> weak = weak_from_this();
    m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto panel = std::static_pointer_cast<VorloPopView>(weak.lock()))
            panel->dismiss();
    }));
}

void VorloPopView::willMoveToSuperview(View* newSuperview)
{
    // Null comes with the final detach, when no new backdrop may be added.
    if (!newSuperview)
        return;
    // Cleared on each entry, otherwise a panel shown a second time could not be closed.
    m_closing = false;
    makeBackdrop();
    auto window = PopupHost::appWindow();
    View& host = window ? static_cast<View&>(*window) : *newSuperview;
    // Added before the panel itself joins, so that the backdrop lies below it.
    host.addSubview(m_backImageView);
}

void VorloPopView::didMoveToSuperview()
{
    if (!superview())
        return;
    // Three rows in a 375 by 667 area come to rest at (87.5, 258.5).
    Size area = topArea();
    double height = panelHeight();
    View::animate(animationDuration, 0, AnimationOption::CurveEaseIn, [this, area, height] {
        setFrame({ (area.width - width) * 0.5, (area.height - height) * 0.5, width, height });
    });
}

void VorloPopView::removeFromSuperview()
{
    // A repeated call during the slide out changes nothing, so the animation is not started over.
    if (!superview() || m_closing)
        return;
    m_closing = true;
    if (m_backImageView) {
        m_backImageView->removeFromSuperview();
        m_backImageView.reset();
    }
    Size area = topArea();
    double height = panelHeight();
    std::weak_ptr<View> weak = weak_from_this();
    // Finished or interrupted, the panel leaves: a menu is never left on the screen.
    View::animate(animationDuration, 0, AnimationOption::CurveEaseOut, [this, area, height] {
        setFrame({ (area.width - width) * 0.5, area.height, width, height });
    }, [weak](bool) {
        // The qualified call goes straight to the base class: the override would return at once,
        // as m_closing is still true. The weak pointer lets the panel be released before the
        // animation ends.
        if (auto panel = weak.lock())
            panel->View::removeFromSuperview();
    });
}

void VorloPopView::clickAction(Control& sender)
{
    // Keeps the panel, and with it clickBlock, alive through the dismissal and the callback,
    // either of which may drop its last owner.
    auto keep = shared_from_this();
    int index = sender.tag();
    dismiss();
    if (clickBlock)
        clickBlock(index);
}

void VorloPopView::setTitleColor(const Color& color, int index)
{
    // The sign is tested first, because the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= m_itemArr.size())
        return;
    m_itemArr[static_cast<std::size_t>(index)]->setTitleColor(color, ControlState::Normal);
}

}
