/*
 * Lays out and paints a bar for one navigation item. showItem() drops the previous item's views,
 * builds and adds new ones and asks for layout at once, which places buttons from both edges
 * inwards and the title in the middle. drawRect() paints the background, the line below it and the
 * back chevron, which it positions from the back button's frame. The look is copied from the
 * shared appearance() on construction, so later changes there leave existing bars as they are.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/media/Image.h"
#include "platform/ui/Drawing.h"

#include <algorithm>

namespace vorlo {

NavigationBar::Appearance& NavigationBar::appearance()
{
    static Appearance defaults;
    return defaults;
}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame)
{
    auto& defaults = appearance();
    m_barTintColor = defaults.barTintColor;
    if (defaults.tintColor)
        setTintColor(*defaults.tintColor);
    if (defaults.titleTextAttributes)
        m_titleTextAttributes = *defaults.titleTextAttributes;
    m_backgroundImage = defaults.backgroundImage;
    m_shadowImage = defaults.shadowImage;
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
}

std::shared_ptr<Image> NavigationBar::backgroundImage(BarMetrics metrics) const
{
    return metrics == BarMetrics::Default ? m_backgroundImage : m_compactBackgroundImage;
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics)
{
    (metrics == BarMetrics::Default ? m_backgroundImage : m_compactBackgroundImage) = std::move(image);
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes)
{
    m_titleTextAttributes = attributes;
    if (m_topItem)
        showItem(m_topItem, nullptr);
}

// The title label itself survives this, because m_titleLabel still holds it; showItem() fills it
// again and puts it back.
void NavigationBar::clearItemViews()
{
    auto remove = [](const std::shared_ptr<View>& v) {
        if (v)
            v->removeFromSuperview();
    };
    remove(m_titleView);
    remove(m_backButton);
    std::for_each(m_leftViews.begin(), m_leftViews.end(), remove);
    std::for_each(m_rightViews.begin(), m_rightViews.end(), remove);
    m_titleView.reset();
    m_backButton.reset();
    m_leftViews.clear();
    m_rightViews.clear();
}

Color NavigationBar::wordColour() const
{
    // A bar whose tint is clear draws its words in its title's colour, so that they still show.
    if (tintColor().alpha > 0)
        return tintColor();
    return m_titleTextAttributes.foregroundColor.value_or(Color::black());
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    // A custom view is returned as it is, with no handler attached, so presses on it are not
    // routed to the item's press() here.
    if (item->customView())
        return item->customView();
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle(item->shownTitle(), ControlState::Normal);
    button->setImage(item->image(), ControlState::Normal);
    // Only a system item with no title of its own gets the word colour; other items keep the
    // button's own title colour.
    if (item->systemItem() && item->title().empty())
        button->setTitleColor(wordColour(), ControlState::Normal);
    button->setEnabled(item->isEnabled());
    // Weak, so a button that outlives its item does nothing when tapped.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget([weak](Control&) {
        if (auto i = weak.lock())
            i->press();
    }, ControlEvent::TouchUpInside);
    button->sizeToFit();
    return button;
}

// Both items are borrowed. The bar keeps top in m_topItem, and setTitleTextAttributes() reads it
// again, so top must stay alive until another item or null is shown. A null top leaves the bar
// empty.
void NavigationBar::showItem(NavigationItem* top, NavigationItem* back)
{
    clearItemViews();
    m_topItem = top;
    if (!top)
        return;
    if (top->titleView()) {
        m_titleView = top->titleView();
    } else {
        m_titleLabel->setText(top->title());
        m_titleLabel->setTextColor(m_titleTextAttributes.foregroundColor.value_or(Color::black()));
        m_titleLabel->setFont(m_titleTextAttributes.font.value_or(Font::boldSystemFont(17)));
        m_titleLabel->sizeToFit();
        m_titleView = m_titleLabel;
    }
    addSubview(m_titleView);
    for (auto& item : top->leftBarButtonItems())
        m_leftViews.push_back(viewForItem(item));
    for (auto& item : top->rightBarButtonItems())
        m_rightViews.push_back(viewForItem(item));
    // Any left item takes the back button's place, which is why the left views have to be built
    // before this test.
    if (back && !top->hidesBackButton() && m_leftViews.empty()) {
        // The title comes from the back item's backBarButtonItem if it has one, otherwise from the
        // back item itself. An empty result becomes "Back", even when the backBarButtonItem is
        // what supplied the empty title.
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        m_backButton = Button::buttonWithType(ButtonType::System);
        m_backButton->setTitle(title.empty() ? "Back" : title, ControlState::Normal);
        m_backButton->setTitleColor(tintColor(), ControlState::Normal);
        // Room for the chevron the bar draws before the title.
        m_backButton->setContentEdgeInsets({ 0, backChevronWidth, 0, 0 });
        m_backButton->addTarget([this](Control&) {
            if (onBack)
                onBack();
        }, ControlEvent::TouchUpInside);
        m_backButton->sizeToFit();
        addSubview(m_backButton);
    }
    for (auto& v : m_leftViews)
        addSubview(v);
    for (auto& v : m_rightViews)
        addSubview(v);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    double w = bounds().width(), h = bounds().height();
    // Centres a view vertically at x, keeps its size and returns its width so that the caller can
    // advance.
    auto place = [h](const std::shared_ptr<View>& v, double x) {
        Rect f = v->frame();
        v->setFrame({ x, (h - f.height()) / 2, f.width(), f.height() });
        return f.width();
    };
    // With a back button 60 wide, left goes from 8 to 76, leaving a gap of 8 before the next view.
    double left = 8;
    if (m_backButton)
        left += place(m_backButton, left) + 8;
    for (auto& v : m_leftViews)
        left += place(v, left) + 8;
    // The first right item is the outermost. In a bar 320 wide, an item 40 wide lands at x = 272,
    // and the next one has to end at 264.
    double right = w - 8;
    for (auto& v : m_rightViews) {
        right -= v->frame().width();
        place(v, right);
        right -= 8;
    }
    if (m_titleView) {
        Rect f = m_titleView->frame();
        m_titleView->setFrame({ (w - f.width()) / 2, (h - f.height()) / 2, f.width(), f.height() });
    }
}

void NavigationBar::drawRect(cairo_t* cr, const Rect& rect) const
{
    // The bar's background reaches up to the window's top, through the status bar's area.
    double above = 0;
    // Adds up the bar's offset through its superviews, subtracting each one's bounds origin so
    // that a scrolled parent counts correctly. A bar at y = 20 in an unscrolled view that fills
    // the window gives 20, so the fill starts 20 points above rect.
    for (const View* view = this; view && view->superview(); view = view->superview().get())
        above += view->frame().y() - view->superview()->bounds().y();
    // A bar that lies above the top would give a negative offset and shrink the fill, so the
    // offset stops at 0.
    above = std::max(0.0, above);
    Rect area { rect.x(), rect.y() - above, rect.width(), rect.height() + above };
    if (m_backgroundImage)
        m_backgroundImage->drawInRect(cr, area);
    else if (m_barTintColor)
        Drawing::fillRect(cr, area, *m_barTintColor);
    else
        Drawing::fillRect(cr, area, m_translucent ? Color::rgb(247, 247, 247, 0.95) : Color::rgb(247, 247, 247));
    if (m_shadowImage) {
        // The height is at least a hairline, so even a shadow image with no height gets a visible
        // strip.
        m_shadowImage->drawInRect(cr, { rect.x(), rect.maxY(), rect.width(), std::max(m_shadowImage->size().height, Drawing::hairline(cr)) });
    } else {
        Drawing::strokeLine(cr, { rect.x(), rect.maxY() }, { rect.maxX(), rect.maxY() }, Drawing::hairline(cr), Color::black().withAlpha(0.3));
    }
    if (m_backButton && !m_backButton->isHidden()) {
        Rect f = m_backButton->frame();
        double midY = f.midY(), x = f.x() + 3;
        // The chevron spans 3 to 12.5 points from the button's left edge, inside the 18 points
        // that showItem() reserves with the content inset. It takes the button's current title
        // colour, so the two match in each control state.
        cairo_move_to(cr, x + 9.5, midY - 10);
        cairo_line_to(cr, x, midY);
        cairo_line_to(cr, x + 9.5, midY + 10);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Drawing::setColor(cr, m_backButton->currentTitleColor());
        cairo_stroke(cr);
    }
}

}
