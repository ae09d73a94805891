/*
 * Runs a multi-line text input whose text may hold views, each standing at one replacement
 * character. The text and the list of view slots must agree: slot n belongs to the nth replacement
 * character, and a slot may be null. Setters and replace bring both up to date before calling
 * updateContentSize, which measures the text and then moves the attached views to their
 * characters. caretAt serves both the caret and the attachments, and lays text out with the same
 * width, font and alignment as drawRect so that positions match what is drawn.
 */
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
    // Gives an empty view a valid content size from the start: one line plus the insets.
    updateContentSize();
}

namespace {

// The number of replacement characters among UTF-16 units [from, to) of `units`.
std::size_t attachmentsIn(const std::u16string& units, std::size_t from, std::size_t to)
{
    // Clamping lets callers pass npos for "to the end"; a start past the end counts nothing.
    to = std::min(to, units.size());
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i)
        count += units[i] == AttributedString::kAttachmentCharacter;
    return count;
}

}

void TextView::setAttributedText(std::string text, std::vector<std::shared_ptr<View>> views)
{
    for (auto& old : m_attachmentViews)
        if (old && old->superview().get() == this)
            old->removeFromSuperview();
    std::size_t count = attachmentsIn(AttributedString(text).units(), 0, std::string::npos);
    // Makes one slot per replacement character: missing views become null and surplus ones are
    // dropped. Two characters with one view give { view, null }.
    views.resize(count);
    m_attachmentViews = std::move(views);
    for (auto& view : m_attachmentViews)
        if (view)
            addSubview(view);
    m_text = std::move(text);
    setNeedsDisplay();
    m_selection = { utf16Length(m_text), 0 };
    updateContentSize();
}

std::vector<TextView::Attachment> TextView::attachments() const
{
    std::vector<Attachment> found;
    const std::u16string units = AttributedString(m_text).units();
    std::size_t slot = 0;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] == AttributedString::kAttachmentCharacter) {
            found.push_back({ i, slot < m_attachmentViews.size() ? m_attachmentViews[slot] : nullptr });
            // Advances for a null slot too, or later characters would be paired with the wrong
            // views.
            ++slot;
        }
    return found;
}

AttributedString TextView::attributedText() const
{
    TextAttributes plain = TextAttributes::withFont(m_font);
    if (m_attachmentViews.empty())
        return AttributedString(m_text, plain);
    AttributedString text(m_text, plain);
    for (const Attachment& attachment : attachments()) {
        AttachmentMetrics metrics;
        if (attachment.view)
            metrics = { attachment.view->frame().width(), attachment.view->frame().height(), 0 };
        // The attribute covers just the replacement character's single unit, so the layout
        // reserves the view's size there. A null view leaves the metrics at their defaults.
        text.modifyAttributes({ attachment.location, 1 }, [&](TextAttributes& a) { a.attachment = metrics; });
    }
    return text;
}

// Counts the replacement characters before and inside the range to find which slots to drop, then
// inserts null slots for those typed in. With R as the replacement character, old text "aRbR" and
// slots { v1, v2 }, replacing range { 1, 2 } by "RR" gives first = 0, removed = 1, added = 2, so
// the slots become { null, null, v2 }.
void TextView::followEdit(const std::string& oldText, TextRange range, const std::string& inserted)
{
    if (m_attachmentViews.empty() && inserted.find(kAttachmentCharacter) == std::string::npos)
        return;
    const std::u16string units = AttributedString(oldText).units();
    std::size_t first = attachmentsIn(units, 0, range.location);
    std::size_t removed = attachmentsIn(units, range.location, range.end());
    std::size_t added = attachmentsIn(AttributedString(inserted).units(), 0, std::string::npos);
    // These limits keep the iterators below inside the vector even if there are fewer slots than
    // characters.
    first = std::min(first, m_attachmentViews.size());
    removed = std::min(removed, m_attachmentViews.size() - first);
    auto begin = m_attachmentViews.begin() + static_cast<std::ptrdiff_t>(first);
    for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(removed); ++it)
        if (*it && (*it)->superview().get() == this)
            (*it)->removeFromSuperview();
    m_attachmentViews.erase(begin, begin + static_cast<std::ptrdiff_t>(removed));
    // The position is computed again because erase invalidated the earlier iterator.
    m_attachmentViews.insert(m_attachmentViews.begin() + static_cast<std::ptrdiff_t>(first), added, nullptr);
}

Rect TextView::caretAt(std::size_t index) const
{
    // The 10 is the 5 points of padding on both sides that drawRect applies; a different width
    // here would break lines elsewhere than on screen.
    double width = std::max(bounds().width() - m_textContainerInset.left - m_textContainerInset.right - 10, 1.0);
    TextLayout::Options options;
    options.width = width;
    options.defaultFont = m_font;
    options.defaultParagraphStyle.alignment = m_textAlignment;
    AttributedString text = attributedText();
    TextLayout layout(text, options);
    double lineHeight = TextMeasurer::measure("M", m_font, 0, 1).height;
    const auto& lines = layout.lines();
    if (lines.empty())
        return { 0, 0, 0, lineHeight };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        bool last = n + 1 == lines.size();
        bool endsWithBreak = line.range.length > 0 && text.units()[line.range.end() - 1] == u'\n';
        // An index at the end of a wrapped line belongs to the start of the next one. The last
        // line also accepts its own end, unless it ends in a line break: in "ab\n", index 3 is
        // past that line and falls through to the row below.
        if (index < line.range.end() || (last && index == line.range.end() && !endsWithBreak)) {
            TextLayout::Options unbounded;
            unbounded.defaultFont = m_font;
            AttributedString before = text.substring({ line.range.location, index - line.range.location });
            // The part of the line before the index is laid out without a width limit so it cannot
            // wrap; its width plus the line's own x, which carries the alignment, gives the
            // caret's x.
            double x = line.x + TextLayout(before, unbounded).usedSize().width;
            return { x, line.y, 0, line.height };
        }
    }
    // Reached when the index follows a final line break: the caret stands at the left of a new row
    // under the last line, one plain line high.
    const TextLine& line = lines.back();
    return { 0, line.y + line.height, 0, lineHeight };
}

Rect TextView::caretRect() const
{
    Rect at = caretAt(std::min(m_selection.end(), utf16Length(m_text)));
    return { m_textContainerInset.left + 5 + at.x(), m_textContainerInset.top + at.y(), 2, at.height() };
}

void TextView::placeAttachments()
{
    for (const Attachment& attachment : attachments()) {
        if (!attachment.view)
            continue;
        Rect at = caretAt(attachment.location);
        Rect frame = attachment.view->frame();
        // The line's bottom edge serves as the baseline, so the view's bottom rests on it. With a
        // line at y 20 and height 30, a view 24 high, top inset 8 and offset 10, y is 8 + 50 - 24
        // - 10 = 24.
        double baseline = at.y() + at.height();
        attachment.view->setFrame({ m_textContainerInset.left + 5 + at.x() - m_contentOffset.x,
            m_textContainerInset.top + baseline - frame.height() - m_contentOffset.y, frame.width(), frame.height() });
    }
}

void TextView::setText(std::string text)
{
    // Old views have to be removed and new replacement characters need slots, even null ones, so
    // both cases take the attributed path.
    if (!m_attachmentViews.empty() || text.find(kAttachmentCharacter) != std::string::npos) {
        setAttributedText(std::move(text), {});
        return;
    }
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
    // The width is kept at 1 or more because a maximum of 0 means no limit and would put a long
    // paragraph on one line.
    Size text = m_attachmentViews.empty() ? TextMeasurer::measure(m_text, m_font, std::max(width, 1.0), 0)
                                          : TextMeasurer::measureAttributed(attributedText(), m_font, std::max(width - 10, 1.0), 0);
    double lineHeight = TextMeasurer::measure("M", m_font, 0, 1).height;
    // Empty text measures as nothing, so the height is at least one line: with a line height of 15
    // and insets of 8 and 8, it is 31.
    m_contentSize = { bounds().width(), std::max(text.height, lineHeight) + m_textContainerInset.top + m_textContainerInset.bottom };
    if (!m_attachmentViews.empty())
        placeAttachments();
}

void TextView::setSelectedRange(TextRange range)
{
    range = clampedRange(m_text, range);
    // Compared after clamping, so a request that ends up at the current selection does not notify.
    // This also stops a delegate that sets the same selection from its callback from recursing.
    if (range == m_selection)
        return;
    m_selection = range;
    if (auto d = delegate())
        d->textViewDidChangeSelection(*this);
}

void TextView::scrollRangeToVisible(TextRange range)
{
    // The end is clamped to the text; if it falls inside a surrogate pair there is no offset, and
    // the whole text is measured instead.
    auto end = utf8OffsetOfUtf16Index(m_text, std::min(range.end(), utf16Length(m_text)));
    double width = std::max(bounds().width() - m_textContainerInset.left - m_textContainerInset.right, 1.0);
    // Measuring the text up to the range's end gives the bottom of the line holding it, in content
    // coordinates.
    double bottom = TextMeasurer::measure(m_text.substr(0, end.value_or(m_text.size())), m_font, width, 0).height + m_textContainerInset.top;
    double lineHeight = TextMeasurer::measure("M", m_font, 0, 1).height;
    double visibleBottom = m_contentOffset.y + bounds().height();
    // Scrolls no further than needed. With height 100, bottom inset 8 and offset 0, a bottom of
    // 150 gives offset 58. From there, a bottom of 38 with line height 15 and top inset 8 scrolls
    // up to 15. A line already in view leaves the offset alone.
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
    // Must run while m_text is still the old text, since the range refers to it, and before
    // updateContentSize, which pairs the new text with the slots.
    followEdit(m_text, clampedRange(m_text, range), text);
    m_text = std::move(edit->text);
    setNeedsDisplay();
    m_selection = edit->selection;
    // Done before the delegate is told, so its callbacks read the new content size.
    updateContentSize();
    // Typing moves the cursor: the delegate hears of the move, then of the change.
    if (auto d = delegate(); d && m_selection != before)
        d->textViewDidChangeSelection(*this);
    // The delegate is locked again because the previous callback may have released or replaced it.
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
    // The delegate takes a non-const view while this query is const, hence the cast.
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

void TextView::didBecomeFirstResponder()
{
    // The selection is left as it was, so editing resumes where the caret last stood.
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
    // Moving focus straight to another text input keeps the keyboard up.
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
    // The layout leaves room for the attachments, which appear as subviews placed by
    // placeAttachments.
    TextLayout layout(attributedText(), options);
    TextRenderer renderer;
    renderer.defaultColor = m_textColor;
    // Subtracting the content offset scrolls the text: an offset of 30 draws it 30 points higher.
    renderer.draw(cr, layout, { box.x() - m_contentOffset.x, box.y() - m_contentOffset.y });
}

}
