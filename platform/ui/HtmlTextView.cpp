/*
 * Turns HTML into attributed text once, then lays it out only when a caller needs lines, a height
 * or a drawing. These callers share one cached layout, which lasts until another width or new HTML
 * arrives.
 */
#include "platform/ui/HtmlTextView.h"

#include "platform/ui/HtmlText.h"
#include "platform/ui/text/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

HtmlTextView::HtmlTextView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void HtmlTextView::setHtml(std::string_view html)
{
    m_text = HtmlText::attributedText(html, m_font);
    // The width check in layout() would not notice that the text changed, so the old layout must
    // go here.
    m_layout.reset();
    setNeedsDisplay();
}

const TextLayout& HtmlTextView::layout(double width) const
{
    // A width of 320 leaves 304 for text; the floor of 1 covers views narrower than their margins.
    double textWidth = std::max(1.0, width - 2 * kMargin);
    if (!m_layout || m_layout->options().width != textWidth) {
        TextLayout::Options options;
        options.width = textWidth;
        options.defaultFont = m_font;
        m_layout.emplace(m_text, options);
    }
    return *m_layout;
}

double HtmlTextView::heightForWidth(double width) const
{
    if (m_text.empty())
        return 0;
    // Rounding up keeps a fractional last line inside: 40.2 becomes 41, plus 16 of margins.
    return std::ceil(layout(width).usedSize().height) + 2 * kMargin;
}

std::vector<std::string> HtmlTextView::lines() const
{
    return HtmlText::lineTexts(layout(bounds().width()));
}

std::string HtmlTextView::debugText() const
{
    std::string text = m_text.string();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void HtmlTextView::drawRect(cairo_t* cr, const Rect& rect) const
{
    if (m_text.empty())
        return;
    TextRenderer renderer;
    renderer.defaultColor = Color::black();
    renderer.draw(cr, layout(rect.width()), { rect.x() + kMargin, rect.y() + kMargin });
}

}
