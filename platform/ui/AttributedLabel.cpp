/*
 * Draws text with link styles laid over it and turns touches into link reports. Links are kept
 * apart from the stored text, as ranges with their own styles, and displayedText() merges the two
 * whenever the text is measured, hit-tested or drawn. Those three paths share layoutOptions() and
 * the same vertical centring, so a touch finds the character where it was drawn. The active link
 * is an index into the link list, so clearing the list must clear it too.
 */
#include "platform/ui/AttributedLabel.h"

#include "platform/ui/text/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

// Lays `style` over `attributes`: what the style sets wins; its underline always does.
void overlay(TextAttributes& attributes, const TextAttributes& style)
{
    if (style.font)
        attributes.font = style.font;
    if (style.foregroundColor)
        attributes.foregroundColor = style.foregroundColor;
    if (style.backgroundColor)
        attributes.backgroundColor = style.backgroundColor;
    if (style.paragraphStyle)
        attributes.paragraphStyle = style.paragraphStyle;
    if (style.link)
        attributes.link = style.link;
    attributes.underline = style.underline;
    // Custom entries are merged by name; those that the style does not mention stay.
    for (const auto& [name, value] : style.custom)
        attributes.custom[name] = value;
}

TextAttributes underlined()
{
    TextAttributes a;
    a.underline = true;
    return a;
}

}

// The link styles start with an underline alone, so a link keeps the font and colours of its text
// until a style sets others.
AttributedLabel::AttributedLabel(const Rect& frame)
    : Label(frame)
    , m_linkAttributes(underlined())
    , m_activeLinkAttributes(underlined())
    , m_inactiveLinkAttributes(underlined())
{
}

void AttributedLabel::setText(const std::string& text)
{
    setText(AttributedString(text));
}

void AttributedLabel::setText(AttributedString text)
{
    // Link ranges count characters of the old text and would point at the wrong ones in the new
    // text.
    removeAllLinks();
    if (text.empty()) {
        Label::setText({});
        return;
    }
    setAttributedText(inheriting(std::move(text)));
}

AttributedString AttributedLabel::inheriting(AttributedString text) const
{
    // Only missing values are filled in, so a run that brings its own font or colour keeps it.
    text.modifyAttributes({ 0, text.length() }, [this](TextAttributes& a) {
        if (!a.font)
            a.font = font();
        if (!a.foregroundColor)
            a.foregroundColor = textColor();
    });
    return text;
}

void AttributedLabel::addLinkWithTextCheckingResult(const TextCheckingResult& result)
{
    addLinkWithTextCheckingResult(result, m_linkAttributes);
}

void AttributedLabel::addLinkWithTextCheckingResult(const TextCheckingResult& result, const TextAttributes& attributes)
{
    // The link takes copies of the active and inactive styles as they are now; setting those
    // styles later affects only links added afterwards.
    m_links.push_back({ result, attributes, m_activeLinkAttributes, m_inactiveLinkAttributes });
    setNeedsLayout();
}

void AttributedLabel::addLinksWithTextCheckingResults(const std::vector<TextCheckingResult>& results, const TextAttributes& attributes)
{
    for (const TextCheckingResult& result : results)
        addLinkWithTextCheckingResult(result, attributes);
}

void AttributedLabel::removeAllLinks()
{
    m_links.clear();
    m_activeLink.reset();
}

// Touches.

bool AttributedLabel::touchesBegan(Point point)
{
    m_activeLink = linkIndexAtPoint(point);
    return m_activeLink.has_value();
}

void AttributedLabel::touchesEnded(Point point)
{
    std::optional<std::size_t> began = m_activeLink;
    // Cleared before anything is reported, so the delegate already finds no active link. A touch
    // that began on link 0 and ends on link 1 reports neither.
    m_activeLink.reset();
    if (!began || linkIndexAtPoint(point) != began)
        return;
    // The delegate may change the label's links; report a copy.
    TextCheckingResult result = m_links[*began].result;
    didSelectLinkWithTextCheckingResult(result);
}

void AttributedLabel::touchesCancelled()
{
    m_activeLink.reset();
}

bool AttributedLabel::tap(Point point)
{
    if (!touchesBegan(point))
        return false;
    touchesEnded(point);
    return true;
}

const AttributedLabel::Link* AttributedLabel::activeLink() const
{
    // Points into the link list, so the pointer must not be kept once links are added or removed.
    return m_activeLink ? &m_links[*m_activeLink] : nullptr;
}

const AttributedLabel::Link* AttributedLabel::linkAtPoint(Point point) const
{
    auto index = linkIndexAtPoint(point);
    return index ? &m_links[*index] : nullptr;
}

void AttributedLabel::didSelectLinkWithTextCheckingResult(const TextCheckingResult& result)
{
    if (auto d = delegate())
        d->attributedLabel(*this, result);
}

std::optional<std::size_t> AttributedLabel::linkIndexAtPoint(Point point) const
{
    if (m_links.empty())
        return std::nullopt;
    auto index = characterIndexAtPoint(point);
    if (!index)
        return std::nullopt;
    // Runs from the last link to the first, so where ranges overlap the link added later wins, as
    // it does in displayedText(). With links at { 0, 10 } and { 4, 3 }, character 5 belongs to the
    // second.
    for (std::size_t link = m_links.size(); link-- > 0;) {
        if (m_links[link].result.range.contains(*index))
            return link;
    }
    return std::nullopt;
}

std::optional<std::size_t> AttributedLabel::characterIndexAtPoint(Point point) const
{
    if (!attributedText())
        return std::nullopt;
    // Same line limit and insets as the layout below, so the rectangle's origin matches that
    // layout.
    Rect rect = textRectForBounds(bounds(), numberOfLines());
    TextFrame frame(layoutForBounds(bounds()), rect);
    // The line whose box (with the spacing below it) holds the point, then the character under it.
    for (const TextFrameLine& line : frame.lines()) {
        double top = line.origin.y - line.ascent;
        // Spacing counts towards the line above it. With an origin of 20, ascent 10, descent 4 and
        // spacing 6, the line takes y from 10 up to but not including 30. Negative spacing is
        // ignored here.
        double bottom = line.origin.y + line.descent + std::max(0.0, m_lineSpacing);
        if (point.y < top || point.y >= bottom)
            continue;
        double x = point.x - line.origin.x;
        for (const TextFrameRun& run : line.runs) {
            for (std::size_t i = 0; i < run.range.length; ++i) {
                // A character's box runs from its own offset to the next one, so a run needs one
                // more offset than it has characters.
                if (x >= run.offsets[i] && x < run.offsets[i + 1])
                    return run.range.location + i;
            }
        }
        // The point is level with this line but on none of its characters, so no other line is
        // tried.
        return std::nullopt;
    }
    return std::nullopt;
}

// Layout and drawing.

AttributedString AttributedLabel::displayedText() const
{
    AttributedString text = attributedText() ? *attributedText() : AttributedString(this->text());
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const Link& link = m_links[i];
        // Being disabled comes before being active: a disabled label shows the inactive style even
        // on the link under the finger.
        const TextAttributes& style = !isEnabled() ? link.inactiveAttributes : m_activeLink == i ? link.activeAttributes : link.attributes;
        text.modifyAttributes(link.result.range, [&](TextAttributes& a) {
            // The active style goes over the link's normal style, so it need only set what
            // differs. Underline is the exception, since overlay() copies it either way.
            if (m_activeLink == i && isEnabled())
                overlay(a, link.attributes);
            overlay(a, style);
        });
    }
    return text;
}

TextLayout::Options AttributedLabel::layoutOptions(double width) const
{
    TextLayout::Options options;
    // A width of zero or less means no limit, which sizeThatFits() uses to measure without one.
    options.width = width > 0 ? width : TextLayout::kUnbounded;
    options.maximumLines = std::max(numberOfLines(), 0);
    options.defaultFont = font();
    ParagraphStyle& style = options.defaultParagraphStyle;
    style.alignment = textAlignment();
    style.lineBreakMode = lineBreakMode();
    options.wrapsWithoutLineLimit = true;
    style.lineSpacing = m_lineSpacing;
    style.lineHeightMultiple = m_lineHeightMultiple;
    style.firstLineHeadIndent = m_firstLineIndent;
    return options;
}

TextLayout AttributedLabel::layoutForBounds(const Rect& bounds) const
{
    Rect inner = bounds.inset(m_textInsets);
    TextLayout::Options options = layoutOptions(inner.width());
    options.height = inner.height() > 0 ? inner.height() : TextLayout::kUnbounded;
    return TextLayout(displayedText(), options);
}

Rect AttributedLabel::textRectForBounds(const Rect& bounds, int numberOfLines) const
{
    Rect inner = bounds.inset(m_textInsets);
    if (text().empty())
        return { inner.origin, Size {} };
    TextLayout::Options options = layoutOptions(inner.width());
    options.maximumLines = std::max(numberOfLines, 0);
    options.height = inner.height() > 0 ? inner.height() : TextLayout::kUnbounded;
    Size used = TextLayout(displayedText(), options).usedSize();
    // Centred vertically in the inset bounds.
    double top = inner.y() + std::max(0.0, (inner.height() - used.height) / 2);
    return { inner.x(), top, std::min(used.width, std::max(inner.width(), 0.0)), used.height };
}

Size AttributedLabel::sizeThatFits(const Size& size) const
{
    if (text().empty())
        return {};
    // Insets come off before measuring and are added back after: a width of 100 with 10 on both
    // sides lays out in 80. The offered height is not used.
    double width = size.width > 0 ? size.width - m_textInsets.left - m_textInsets.right : 0;
    Size used = TextLayout(displayedText(), layoutOptions(width)).usedSize();
    // Rounded up after the insets are added, so a fractional size never comes out too small: 50.2
    // plus 20 gives 71.
    return { std::ceil(used.width + m_textInsets.left + m_textInsets.right),
        std::ceil(used.height + m_textInsets.top + m_textInsets.bottom) };
}

void AttributedLabel::drawRect(cairo_t* cr, const Rect&) const
{
    drawText(cr);
}

void AttributedLabel::drawText(cairo_t* cr) const
{
    if (!cr || text().empty())
        return;
    TextLayout layout = layoutForBounds(bounds());
    Rect inner = bounds().inset(m_textInsets);
    // Must stay the same centring as in textRectForBounds(), or touches would miss the drawn
    // characters.
    double top = inner.y() + std::max(0.0, (inner.height() - layout.usedSize().height) / 2);
    Rect rect { inner.x(), top, inner.width(), layout.usedSize().height };
    TextRenderer renderer;
    renderer.defaultColor = displayedTextColor();
    renderer.draw(cr, layout, rect.origin);
    // Comes after the text so that a subclass paints on top, with a frame made from the very
    // layout just drawn. This rectangle has the full inset width, not the width of the text.
    drawOtherForEndWithFrame(TextFrame(layout, rect), rect, cr);
}

void AttributedLabel::drawOtherForEndWithFrame(const TextFrame&, const Rect&, cairo_t*) const
{
}

}
