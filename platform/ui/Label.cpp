#include "platform/ui/Label.h"

#include "platform/ui/TextMeasurer.h"

namespace vorlo {

Label::Label(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    m_attributedText.reset();
    setNeedsLayout();
}

void Label::setAttributedText(AttributedString text)
{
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
    double factor = std::max(bounds().width() / natural, m_minimumScaleFactor);
    return m_font.pointSize() * factor;
}

}
