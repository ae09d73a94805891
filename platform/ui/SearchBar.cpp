/*
 * Puts a text field and a cancel button together as one bar and forwards what happens in them to
 * the bar's own delegate. Editing and return-key events arrive through a private adapter, while
 * text changes and cancel presses arrive through control targets. Layout derives both frames from
 * the bounds and the cancel flag, so a change to that flag must be followed by a layout pass.
 */
#include "platform/ui/SearchBar.h"

#include "platform/media/Image.h"
#include "platform/ui/Drawing.h"

#include <cmath>

namespace vorlo {

namespace {
constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;
constexpr double kCancelWidth = 52;
const Color kBarGrey = Color::rgb(201, 201, 206);
const Color kFieldGrey = Color::rgb(142, 142, 147);

// The magnifier at the field's left: a ring and its handle.
class Magnifier : public View {
public:
    using View::View;
    void drawRect(cairo_t* cr, const Rect& rect) const override
    {
        // The ring's centre sits 1.5 above the middle because the handle hangs below it. The
        // handle starts at 3.6 on both axes, about 5.1 from the centre, so it meets the ring of
        // radius 5.
        Point c { rect.x() + 13, rect.midY() - 1.5 };
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, 5, 0, 2 * M_PI);
        cairo_move_to(cr, c.x + 3.6, c.y + 3.6);
        cairo_line_to(cr, c.x + 7.5, c.y + 7.5);
        cairo_set_line_width(cr, 1.5);
        Drawing::setColor(cr, kFieldGrey);
        cairo_stroke(cr);
    }
};
}

// Turns the inner field's questions and events into the bar's delegate calls.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar& bar)
        : m_bar(bar)
    {
    }

    bool textFieldShouldBeginEditing(TextField&) override
    {
        // With no delegate set, or one that is gone, editing is allowed.
        auto d = m_bar.delegate();
        return !d || d->searchBarShouldBeginEditing(m_bar);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto d = m_bar.delegate())
            d->searchBarTextDidBeginEditing(m_bar);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto d = m_bar.delegate())
            d->searchBarTextDidEndEditing(m_bar);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (auto d = m_bar.delegate())
            d->searchBarSearchButtonClicked(m_bar);
        return true;
    }

private:
    // A plain reference suffices while the bar owns this object through m_fieldDelegate; it must
    // not be used after the bar is destroyed.
    SearchBar& m_bar;
};

SearchBar::SearchBar(const Rect& frame)
    : View(frame)
    , m_fieldDelegate(std::make_shared<FieldDelegate>(*this))
{
    m_field->setBorderStyle(TextBorderStyle::RoundedRect);
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setReturnKeyType(ReturnKeyType::Search);
    m_field->setFont(Font::systemFont(14));
    m_field->setDelegate(m_fieldDelegate);
    m_field->setLeftView(std::make_shared<Magnifier>(Rect { 0, 0, 26, kFieldHeight }));
    m_field->setLeftViewMode(TextFieldViewMode::Always);
    m_field->addTarget([this](Control&) {
        if (auto d = delegate())
            d->searchBarTextDidChange(*this, text());
    }, ControlEvent::EditingChanged, this);

    m_cancelButton->setTitle("取消", ControlState::Normal);
    m_cancelButton->setTitleColor(Drawing::systemBlue(), ControlState::Normal);
    m_cancelButton->titleLabel()->setFont(Font::systemFont(16));
    m_cancelButton->addTarget([this](Control&) {
        if (auto d = delegate())
            d->searchBarCancelButtonClicked(*this);
    }, ControlEvent::TouchUpInside, this);
    m_cancelButton->setHidden(true);

    addSubview(m_field);
    addSubview(m_cancelButton);
    layoutSubviews();
}

SearchBar::~SearchBar() = default;

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    if (shows == m_showsCancelButton)
        return;
    m_showsCancelButton = shows;
    // Visibility switches at once even when animated; only the frames move over time.
    m_cancelButton->setHidden(!shows);
    if (!animated) {
        layoutSubviews();
        return;
    }
    View::animate(0.25, [this] { layoutSubviews(); });
}

void SearchBar::setBackgroundImage(std::shared_ptr<Image> image)
{
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

bool SearchBar::tapCancelButton()
{
    if (!m_showsCancelButton)
        return false;
    // Goes through the same action as a touch on the button, so the delegate is told in one place.
    m_cancelButton->sendActions(ControlEvent::TouchUpInside);
    return true;
}

Rect SearchBar::fieldFrame() const
{
    // In a bar 320 wide and 44 high with the button showing, the width is 320 - 16 - 52 = 252 and
    // the height 28, placed at x 8 and y 8. A low bar shrinks the field to leave a point above and
    // below, and neither size goes below zero.
    double width = bounds().width() - 2 * kMargin - (m_showsCancelButton ? kCancelWidth : 0);
    double height = std::min(kFieldHeight, std::max(0.0, bounds().height() - 2));
    return { kMargin, (bounds().height() - height) / 2, std::max(0.0, width), height };
}

void SearchBar::layoutSubviews()
{
    Rect field = fieldFrame();
    m_field->setFrame(field);
    // The button starts where the field ends, at 260 in a 320-wide bar, and ends at 312, which
    // keeps the right margin. While hidden it lies past that margin.
    m_cancelButton->setFrame({ field.maxX(), 0, kCancelWidth, bounds().height() });
}

void SearchBar::drawRect(cairo_t* cr, const Rect& rect) const
{
    // Grey stands in only for a null image; an image without area draws nothing, leaving the bar
    // clear.
    if (!m_backgroundImage)
        Drawing::fillRect(cr, rect, kBarGrey);
    else if (m_backgroundImage->size().width > 0 && m_backgroundImage->size().height > 0)
        Drawing::drawImage(cr, *m_backgroundImage, rect, ContentMode::ScaleToFill);
}

}
