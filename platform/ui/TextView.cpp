#include "platform/ui/TextView.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextRenderer.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace vorlo {

TextView::TextView(const Rect& frame)
    : View(frame)
{
    updateContentSize();
}

void TextView::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
    m_selection = { utf16Length(m_text), 0 };
    updateContentSize();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    updateContentSize();
}

void TextView::setTextContainerInset(const EdgeInsets& insets)
{
    m_textContainerInset = insets;
    updateContentSize();
}

void TextView::updateContentSize()
{
    double width = bounds().width() - m_textContainerInset.left - m_textContainerInset.right;
    Size text = TextMeasurer::measure(m_text, m_font, std::max(width, 1.0), 0);
    double lineHeight = TextMeasurer::measure("M", m_font, 0, 1).height;
    m_contentSize = { bounds().width(), std::max(text.height, lineHeight) + m_textContainerInset.top + m_textContainerInset.bottom };
}

void TextView::setSelectedRange(TextRange range)
{
    range = clampedRange(m_text, range);
    if (range == m_selection)
        return;
    m_selection = range;
    if (auto d = delegate())
        d->textViewDidChangeSelection(*this);
}

void TextView::scrollRangeToVisible(TextRange range)
{
    auto end = utf8OffsetOfUtf16Index(m_text, std::min(range.end(), utf16Length(m_text)));
    double width = std::max(bounds().width() - m_textContainerInset.left - m_textContainerInset.right, 1.0);
    double bottom = TextMeasurer::measure(m_text.substr(0, end.value_or(m_text.size())), m_font, width, 0).height + m_textContainerInset.top;
    double lineHeight = TextMeasurer::measure("M", m_font, 0, 1).height;
    double visibleBottom = m_contentOffset.y + bounds().height();
    if (bottom > visibleBottom)
        m_contentOffset.y = std::max(0.0, bottom + m_textContainerInset.bottom - bounds().height());
    else if (bottom - lineHeight < m_contentOffset.y)
        m_contentOffset.y = std::max(0.0, bottom - lineHeight - m_textContainerInset.top);
}

void TextView::postNotification(const std::string& name)
{
    NotificationCenter::defaultCenter().post(name, nullptr, nullptr, this);
}

bool TextView::replace(TextRange range, const std::string& text)
{
    if (!isEditing())
        return false;
    auto edit = editReplacing(m_text, range, text);
    if (!edit)
        return false;
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, text))
        return false;
    TextRange before = m_selection;
    m_text = std::move(edit->text);
    setNeedsDisplay();
    m_selection = edit->selection;
    updateContentSize();
    // Typing moves the cursor: the delegate hears of the move, then of the change.
    if (auto d = delegate(); d && m_selection != before)
        d->textViewDidChangeSelection(*this);
    if (auto d = delegate())
        d->textViewDidChange(*this);
    postNotification(TextDidChangeNotification);
    return true;
}

bool TextView::insertText(const std::string& text)
{
    return replace(m_selection, text);
}

bool TextView::deleteBackward()
{
    auto range = deleteBackwardRange(m_text, m_selection);
    return range && replace(*range, "");
}

void TextView::tap()
{
    if (m_editable)
        becomeFirstResponder();
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !window())
        return false;
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    return View::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const
{
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

void TextView::didBecomeFirstResponder()
{
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
    postNotification(TextDidBeginEditingNotification);
    Keyboard::shared().show();
}

void TextView::didResignFirstResponder()
{
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
    postNotification(TextDidEndEditingNotification);
    auto w = window();
    View* incoming = w ? w->incomingFirstResponder() : nullptr;
    if (!incoming || !incoming->isTextInput())
        Keyboard::shared().hide();
}

void TextView::drawRect(cairo_t* cr, const Rect& rect) const
{
    if (m_text.empty())
        return;
    Rect box = rect.inset(m_textContainerInset).insetBy(5, 0);
    TextLayout::Options options;
    options.width = std::max(1.0, box.width());
    options.defaultFont = m_font;
    options.defaultParagraphStyle.alignment = m_textAlignment;
    TextLayout layout(AttributedString(m_text), options);
    TextRenderer renderer;
    renderer.defaultColor = m_textColor;
    renderer.draw(cr, layout, { box.x() - m_contentOffset.x, box.y() - m_contentOffset.y });
}

}
