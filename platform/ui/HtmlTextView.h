// HtmlTextView: the text of an HTML page (HtmlText) laid out at the view's width, inside a margin,
// and drawn as labels draw their text; the web view keeps one as its scroll view's content.
//
//     auto page = std::make_shared<HtmlTextView>();
//     page->setHtml("<h1>规则</h1><p>每天签到</p>");
//     page->setFrame({ 0, 0, 320, page->heightForWidth(320) });
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class HtmlTextView : public View {
public:
    // Around the text on every side, as a page's body has it.
    static constexpr double kMargin = 8;

    explicit HtmlTextView(const Rect& frame = {});

    void setHtml(std::string_view html);
    const AttributedString& text() const { return m_text; }
    // The body text's font; headings are larger.
    const Font& font() const { return m_font; }

    // The height the text takes at `width`, margins included (0 for no text).
    double heightForWidth(double width) const;
    // The text of each line as drawn at the view's width.
    std::vector<std::string> lines() const;

    // The text on one line, its line ends as spaces.
    std::string debugText() const override;
    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    const TextLayout& layout(double width) const;

    Font m_font;
    AttributedString m_text;
    mutable std::optional<TextLayout> m_layout;
};

}
