/*
 * Keeps a button's content per control state and pushes the values for the current state into a
 * title label and an image view. The content setters store into maps and call refresh, as do state
 * changes and joining a superview; refresh looks the values up, attaches the subviews once needed
 * and asks for layout. layoutSubviews then places picture and title, while the background image is
 * drawn directly in drawRect. Pictures from URLs pass through loadImage and come back through the
 * same setters.
 */
#include "platform/ui/Button.h"

#include "platform/media/Image.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/ImageLoader.h"

#include "platform/ui/TextMeasurer.h"

namespace vorlo {

Button::Button(ButtonType type, const Rect& frame)
    : Control(frame)
    , m_type(type)
{
    m_titleColors[ControlState::Normal] = type == ButtonType::Custom ? Color::whiteColor() : Color::rgb(0, 122, 255);
    m_titleLabel->setFont(Font::systemFont(type == ButtonType::Custom ? 18 : 15));
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    return std::make_shared<Button>(type);
}

// Tries the exact state value, then Normal, then the fallback. Combined states are not split:
// highlighted and selected together find neither separate entry and drop to Normal. A stored null
// image counts as found, so it hides the normal one.
template<class T>
T Button::lookup(const std::map<ControlStates, T>& values, ControlStates state, T fallback)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end())
        return it->second;
    return fallback;
}

void Button::setTitle(std::string title, ControlStates state)
{
    m_titles[state] = std::move(title);
    refresh();
}

std::string Button::titleForState(ControlStates state) const { return lookup(m_titles, state, std::string {}); }

void Button::setTitleColor(const Color& color, ControlStates state)
{
    m_titleColors[state] = color;
    refresh();
}

Color Button::titleColorForState(ControlStates state) const
{
    // Asks for an entry of exactly this state, because the result of lookup doesn't tell whether
    // it came from Normal.
    bool own = m_titleColors.count(state) > 0;
    Color color = lookup(m_titleColors, state, Color::whiteColor());
    // A system button without colours of its own greys out while disabled and fades while pressed.
    if (m_type == ButtonType::System && !own && (state & ControlState::Disabled))
        return Drawing::disabledGrey();
    if (m_type == ButtonType::System && !own && (state & ControlState::Highlighted))
        color.alpha *= 0.3;
    return color;
}

void Button::setImage(std::shared_ptr<Image> image, ControlStates state)
{
    m_images[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlStates state) const { return lookup(m_images, state, std::shared_ptr<Image> {}); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlStates state)
{
    m_backgroundImages[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlStates state) const
{
    return lookup(m_backgroundImages, state, std::shared_ptr<Image> {});
}

std::shared_ptr<Image> Button::debugImage() const
{
    auto image = currentImage();
    return image ? image : currentBackgroundImage();
}

void Button::stateDidChange()
{
    refresh();
}

// Catches content set before the button was held by a shared pointer, when refresh could not
// attach the subviews.
void Button::didMoveToSuperview()
{
    refresh();
}

void Button::refresh()
{
    // The image view and the title label join the tree once there is something for them to show
    // (and the button itself is owned by a shared pointer).
    if (!weak_from_this().expired()) {
        // Index 0 keeps the image view behind the title label.
        if (!m_images.empty() && !m_imageView->superview())
            insertSubview(m_imageView, 0);
        if (!m_titles.empty() && !m_titleLabel->superview())
            addSubview(m_titleLabel);
    }
    m_titleLabel->setText(currentTitle());
    m_titleLabel->setTextColor(currentTitleColor());
    m_imageView->setImage(currentImage());
    m_imageView->setDimmed(darkens(m_images));
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsImageWhenHighlighted = adjusts;
    refresh();
    // The background is darkened in drawRect, so it needs a redraw besides the refresh of the
    // image view.
    setNeedsDisplay();
}

bool Button::darkens(const std::map<ControlStates, std::shared_ptr<Image>>& images) const
{
    // A state with its own entry already has its pressed look and isn't darkened; the match is on
    // the full state value.
    return m_adjustsImageWhenHighlighted && isHighlighted() && !images.count(state());
}

namespace {

// A rectangle moved by half the insets' difference on each axis, as an inset box centres it.
Rect shifted(const Rect& rect, const EdgeInsets& insets)
{
    // A left inset of 10 alone moves the centre of a box from 0 to 100 from 50 to 55, hence the
    // half: the rectangle moves by 5 and keeps its size.
    return { rect.x() + (insets.left - insets.right) / 2, rect.y() + (insets.top - insets.bottom) / 2, rect.width(), rect.height() };
}

}

void Button::layoutSubviews()
{
    Rect content = bounds().inset(m_contentEdgeInsets);
    Rect imageBox = content.inset(m_imageEdgeInsets);
    m_imageView->setFrame(imageBox);
    Size title = m_titleLabel->sizeThatFits(content.size);
    title.width = std::min(title.width, content.width());
    auto image = currentImage();
    if (!image || m_titleLabel->text().empty()) {
        // The title alone: its insets make its box inside the content, where the alignment places it.
        const Rect box = content.inset(m_titleEdgeInsets);
        Size alone = m_titleLabel->sizeThatFits({ std::max(0.0, box.width()), std::max(0.0, box.height()) });
        alone.width = std::min(alone.width, std::max(0.0, box.width()));
        double x = box.midX() - alone.width / 2;
        if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Left)
            x = box.minX();
        else if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Right)
            x = box.maxX() - alone.width;
        m_titleLabel->setFrame({ x, box.midY() - alone.height / 2, alone.width, alone.height });
    }
    if (!image) {
        // Clears the rectangle left from an earlier picture; the title has already been placed
        // above.
        m_imageView->setDrawnImageRect(std::nullopt);
        return;
    }
    // The picture at its own size (shrunk to the content, aspect kept), before the title; both as
    // one group placed by the alignment, each moved by its insets.
    Size picture = image->size();
    if (picture.width > content.width() || picture.height > content.height())
        picture = Drawing::placeImage(picture, { 0, 0, std::max(0.0, content.width()), std::max(0.0, content.height()) }, ContentMode::ScaleAspectFit).size;
    bool titled = !m_titleLabel->text().empty();
    // The picture keeps its width and the title gives way. In content 200 wide, a centred picture
    // of 40 and title of 60 make a group of 100, which starts at 50 and puts the title at 90.
    if (titled)
        title.width = std::min(title.width, std::max(0.0, content.width() - picture.width));
    double group = picture.width + (titled ? title.width : 0);
    double x = content.midX() - group / 2;
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Left)
        x = content.minX();
    else if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Right)
        x = content.maxX() - group;
    Rect placed = shifted({ x, content.midY() - picture.height / 2, picture.width, picture.height }, m_imageEdgeInsets);
    // The drawn rectangle is relative to the image view, whose frame is imageBox, so that origin
    // is subtracted.
    m_imageView->setDrawnImageRect(Rect { placed.x() - imageBox.x(), placed.y() - imageBox.y(), placed.width(), placed.height() });
    if (titled)
        m_titleLabel->setFrame(shifted({ x + picture.width, content.midY() - title.height / 2, title.width, title.height }, m_titleEdgeInsets));
}

// Ignores the offered size. A 60 by 18 title beside a 24 by 24 picture with content insets of 5
// gives 94 by 34; without a picture the height before insets is at least 30.
Size Button::sizeThatFits(const Size&) const
{
    Size title = TextMeasurer::measure(currentTitle(), m_titleLabel->font(), 0, 1);
    auto image = currentImage();
    Size picture = image ? image->size() : Size {};
    double height = image ? std::max(title.height, picture.height) : std::max(title.height, 30.0);
    return { title.width + picture.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right,
        height + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom };
}

void Button::drawRect(cairo_t* cr, const Rect& rect) const
{
    auto background = currentBackgroundImage();
    if (!background)
        return;
    auto draw = [&] { background->drawInRect(cr, rect); };
    darkens(m_backgroundImages) ? Drawing::drawDarkened(cr, draw) : draw();
}

void Button::setImageWithURL(const std::string& url, ControlStates state, std::shared_ptr<Image> placeholder)
{
    loadImage(url, state, false, std::move(placeholder));
}

void Button::setBackgroundImageWithURL(const std::string& url, ControlStates state, std::shared_ptr<Image> placeholder)
{
    loadImage(url, state, true, std::move(placeholder));
}

void Button::loadImage(const std::string& url, ControlStates state, bool background, std::shared_ptr<Image> placeholder)
{
    // The high bit keeps image and background loads of one state apart, so neither displaces the
    // other.
    unsigned slot = static_cast<unsigned>(state) | (background ? 0x80000000u : 0);
    // Recorded before the load starts, so a callback that runs at once still matches. If load 2
    // replaces load 1 in a slot, the callback of 1 finds 2 there and drops its picture.
    unsigned load = m_imageLoads[slot] = ++m_nextImageLoad;
    // The placeholder goes in before the load, so it cannot overwrite a picture that arrives
    // immediately.
    background ? setBackgroundImage(std::move(placeholder), state) : setImage(std::move(placeholder), state);
    // Held weakly so that a load doesn't keep the button alive. A button not owned by a shared
    // pointer yields an empty pointer here, and the loaded picture is dropped.
    std::weak_ptr<View> weak = weak_from_this();
    ImageLoader::shared().load(url, [weak, slot, load, state, background](std::shared_ptr<Image> image, ImageLoader::Source) {
        auto self = std::static_pointer_cast<Button>(weak.lock());
        // A null image leaves the placeholder showing.
        if (!self || self->m_imageLoads[slot] != load || !image)
            return;
        background ? self->setBackgroundImage(image, state) : self->setImage(image, state);
    });
}

}
