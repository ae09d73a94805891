/*
 * Runs a one-line text input: its text, UTF-16 selection, border, left view and clear button.
 * insertText and deleteBackward both end in replace, which checks that the field is editing and
 * the range fits, asks the delegate, stores text and selection, then sends the event and the
 * notification. The clear button has its own question but reports the change the same way, while
 * setText reports nothing. Gaining or losing focus drives the keyboard and asks for a new layout,
 * because the left view's visibility may depend on editing.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Drawing.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace vorlo {

TextField::TextField(const Rect& frame)
    : Control(frame)
{
}

void TextField::setText(std::string text)
{
    // The text is stored first because the caret is computed from it: "a" followed by a
    // surrogate-pair character is 3 units long, so the caret lands at 3 with length 0.
    m_text = std::move(text);
    setNeedsDisplay();
    m_selection = { utf16Length(m_text), 0 };
}

void TextField::setSelectedRange(TextRange range)
{
    range = clampedRange(m_text, range);
    m_selection = range;
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    setNeedsLayout();
}

bool TextField::modeShows(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return isEditing();
    case TextFieldViewMode::UnlessEditing:
        return !isEditing();
    case TextFieldViewMode::Always:
        return true;
    }
    // Reached only for a value outside the enumerators; such a mode shows nothing.
    return false;
}

bool TextField::isClearButtonShown() const
{
    return !m_text.empty() && modeShows(m_clearButtonMode);
}

bool TextField::isLeftViewShown() const
{
    return m_leftView && modeShows(m_leftViewMode);
}

void TextField::layoutSubviews()
{
    if (!m_leftView)
        return;
    Rect f = m_leftView->frame();
    // Centred vertically at the left edge, keeping its size: a view 20 high in a field 44 high
    // gets y = 12.
    m_leftView->setFrame({ 0, (bounds().height() - f.height()) / 2, f.width(), f.height() });
    // Visibility is settled during layout, which is why the focus callbacks call setNeedsLayout.
    m_leftView->setHidden(!isLeftViewShown());
}

void TextField::postNotification(const std::string& name)
{
    NotificationCenter::defaultCenter().post(name, nullptr, nullptr, this);
}

bool TextField::replace(TextRange range, const std::string& text)
{
    if (!isEditing())
        return false;
    // The edit is built before the delegate is asked, so a range that does not fit fails without a
    // question.
    auto edit = editReplacing(m_text, range, text);
    if (!edit)
        return false;
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, text))
        return false;
    // Handlers called below may drop the last outside reference to the field; this one keeps it
    // alive until the method returns. It requires the field to be owned by a shared_ptr.
    auto keep = shared_from_this();
    m_text = std::move(edit->text);
    setNeedsDisplay();
    m_selection = edit->selection;
    sendActions(ControlEvent::EditingChanged);
    postNotification(TextDidChangeNotification);
    return true;
}

bool TextField::insertText(const std::string& text)
{
    return replace(m_selection, text);
}

bool TextField::deleteBackward()
{
    auto range = deleteBackwardRange(m_text, m_selection);
    // At the start of the text there is no range and the answer is false; otherwise the delegate
    // sees the removal as an empty replacement.
    return range && replace(*range, "");
}

bool TextField::tapClearButton()
{
    // Editing is not required here: with mode Always, the text can be cleared while the field is
    // not first responder.
    if (!isClearButtonShown())
        return false;
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return false;
    m_text.clear();
    m_selection = {};
    sendActions(ControlEvent::EditingChanged);
    postNotification(TextDidChangeNotification);
    return true;
}

bool TextField::tapReturnKey()
{
    if (!isEditing())
        return false;
    bool answer = true;
    if (auto d = delegate())
        answer = d->textFieldShouldReturn(*this);
    // Sent whatever the delegate answered. The answer only goes back to the caller; this method
    // does not itself end editing.
    sendActions(ControlEvent::EditingDidEndOnExit);
    return answer;
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !window())
        return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    return Control::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const
{
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder()
{
    // The caret moves to the end before the delegate is told, so a selection it sets in its
    // callback is kept.
    m_selection = { utf16Length(m_text), 0 };
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    postNotification(TextDidBeginEditingNotification);
    Keyboard::shared().show();
    setNeedsLayout();
}

void TextField::didResignFirstResponder()
{
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    postNotification(TextDidEndEditingNotification);
    auto w = window();
    View* incoming = w ? w->incomingFirstResponder() : nullptr;
    // When focus passes to another text input the keyboard stays up; with no incoming view, or one
    // that takes no text, it goes away.
    if (!incoming || !incoming->isTextInput())
        Keyboard::shared().hide();
    setNeedsLayout();
}

void TextField::handleTap(Point)
{
    becomeFirstResponder();
}

std::string TextField::debugText() const
{
    if (!m_secure)
        return m_text;
    std::string dots;
    // Counts code points, not bytes or UTF-16 units: a two-byte letter and a surrogate-pair
    // character each give one dot.
    for (std::size_t i = 0, n = decodeUtf8(m_text).size(); i < n; ++i)
        dots += "\u2022";
    return dots;
}

void TextField::drawRect(cairo_t* cr, const Rect& rect) const
{
    switch (m_borderStyle) {
    case TextBorderStyle::None:
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        // Insetting by half the line width keeps the whole stroke inside the rectangle.
        Drawing::roundedRect(cr, rect.insetBy(0.5, 0.5), 0);
        Drawing::setColor(cr, m_borderStyle == TextBorderStyle::Line ? Color::black() : Color::rgb(150, 150, 150));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case TextBorderStyle::RoundedRect:
        Drawing::fillRoundedRect(cr, rect, 5, Color::whiteColor());
        Drawing::roundedRect(cr, rect.insetBy(0.25, 0.25), 5);
        Drawing::setColor(cr, Color::rgb(205, 205, 205));
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        break;
    }
    double left = m_borderStyle == TextBorderStyle::None ? 0 : 7;
    if (isLeftViewShown())
        left = std::max(left, m_leftView->frame().maxX());
    double right = isClearButtonShown() ? 28 : (m_borderStyle == TextBorderStyle::None ? 0 : 7);
    // A bordered field 200 wide with a left view ending at 20 and the clear button showing leaves
    // 200 - 20 - 28 = 152 for text; the width never goes below 0.
    Rect box { rect.x() + left, rect.y(), std::max(0.0, rect.width() - left - right), rect.height() };
    if (m_text.empty())
        Drawing::drawText(cr, m_placeholder, m_font, m_placeholderColor, box, m_textAlignment);
    else
        Drawing::drawText(cr, debugText(), m_font, m_textColor, box, m_textAlignment, 1, LineBreakMode::Clip);
    if (isClearButtonShown()) {
        // The circle covers 21 to 7 points from the right edge, so the 28 points reserved above
        // leave a gap of 7 beside the text.
        Point c { rect.maxX() - 14, rect.midY() };
        cairo_arc(cr, c.x, c.y, 7, 0, 2 * M_PI);
        Drawing::setColor(cr, Color::rgb(199, 199, 205));
        cairo_fill(cr);
        cairo_move_to(cr, c.x - 2.8, c.y - 2.8);
        cairo_line_to(cr, c.x + 2.8, c.y + 2.8);
        cairo_move_to(cr, c.x + 2.8, c.y - 2.8);
        cairo_line_to(cr, c.x - 2.8, c.y + 2.8);
        cairo_set_line_width(cr, 1.4);
        Drawing::setColor(cr, Color::whiteColor());
        cairo_stroke(cr);
    }
}

}
