/*
 * Measures and draws a text held in plain and, optionally, attributed form. Both setters keep the
 * plain string filled, so the checks for an empty text look only there. Size measurement uses the
 * font at its full size; the shrinking to fit applies when drawing.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Drawing.h"

#include <algorithm>

namespace vorlo {

Label::Label(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    // Measuring and drawing prefer the attributed text when there is one, so a stale one would
    // hide the new plain text.
    m_attributedText.reset();
    setNeedsLayout();
}

void Label::setAttributedText(AttributedString text)
{
    // The plain string has to be read before the next line moves the text away.
    m_text = text.string();
    m_attributedText = std::move(text);
    setNeedsLayout();
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const
{
    if (m_text.empty())
        return { bounds.origin, Size {} };
    Size measured = m_attributedText
        ? TextMeasurer::measureAttributed(*m_attributedText, m_font, bounds.width(), numberOfLines, m_lineBreakMode)
        : TextMeasurer::measure(m_text, m_font, bounds.width(), numberOfLines);
    return { bounds.origin, measured };
}

Size Label::sizeThatFits(const Size& size) const
{
    // A single line is measured with width 0, as displayedFontSize does for the natural width, so
    // the offered width does not limit it.
    double width = m_numberOfLines == 1 ? 0 : size.width;
    return textRectForBounds({ 0, 0, width, size.height }, m_numberOfLines).size;
}

double Label::displayedFontSize() const
{
    if (!m_adjustsFontSizeToFitWidth || m_numberOfLines != 1 || m_text.empty())
        return m_font.pointSize();
    double natural = TextMeasurer::measure(m_text, m_font, 0, 1).width;
    if (natural <= bounds().width() || natural <= 0)
        return m_font.pointSize();
    // A text 200 wide in bounds of 150 gets a factor of 0.75, so 17 points become 12.75. A minimum
    // factor of 0.8 would win and give 13.6, leaving the text wider than the bounds.
    double factor = std::max(bounds().width() / natural, m_minimumScaleFactor);
    return m_font.pointSize() * factor;
}

Color Label::displayedTextColor() const
{
    Color color = m_highlighted ? m_highlightedTextColor : m_textColor;
    // The colour's own alpha is scaled, not replaced: 0.5 becomes 0.225.
    if (!m_enabled)
        color.alpha *= 0.45;
    return color;
}

void Label::drawRect(cairo_t* cr, const Rect& rect) const
{
    if (m_text.empty())
        return;
    if (m_lineBreakMode == LineBreakMode::Clip) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr);
    }
    Drawing::drawText(cr, m_attributedText ? *m_attributedText : AttributedString(m_text), m_font.withSize(displayedFontSize()),
        displayedTextColor(), rect, m_textAlignment, m_numberOfLines, m_lineBreakMode);
}

}
