// Label: a view that shows a text (or an attributed text) in one font and colour, with alignment,
// a line limit and a line-break mode. It takes no touches by default. It sizes itself through
// TextMeasurer (attributed text through the text layer).
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/ParagraphStyle.h"

#include <optional>

namespace vorlo {

class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Set by setAttributedText, cleared by setText; runs without a font or colour take the label's.
    const std::optional<AttributedString>& attributedText() const { return m_attributedText; }
    // The text becomes the attributed text's plain string.
    void setAttributedText(AttributedString text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    const Color& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const Color& color) { m_highlightedTextColor = color; }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment) { m_textAlignment = alignment; }
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines) { m_numberOfLines = lines; }
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    virtual void setLineBreakMode(LineBreakMode mode) { m_lineBreakMode = mode; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { m_adjustsFontSizeToFitWidth = adjusts; }
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor) { m_minimumScaleFactor = factor; }

    // The text's rectangle inside `bounds` with at most `numberOfLines` lines (0: no limit).
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    Size sizeThatFits(const Size& size) const override;
    // The font size the text is shown in: smaller than the font's when it adjusts to fit the width.
    double displayedFontSize() const;

    std::string debugText() const override { return m_text; }
    // The text in its colour (dimmed while disabled), centred vertically, wrapped and cut as the line
    // limit and line-break mode say.
    void drawRect(cairo_t* cr, const Rect& rect) const override;
    // The colour runs without their own are drawn in: highlighted, dimmed while disabled.
    Color displayedTextColor() const;

private:
    std::string m_text;
    std::optional<AttributedString> m_attributedText;
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    Color m_highlightedTextColor { Color::black() };
    TextAlignment m_textAlignment { TextAlignment::Natural };
    int m_numberOfLines { 1 };
    LineBreakMode m_lineBreakMode { LineBreakMode::TruncateTail };
    bool m_enabled { true };
    bool m_highlighted { false };
    bool m_adjustsFontSizeToFitWidth { false };
    double m_minimumScaleFactor { 0 };
};

}
