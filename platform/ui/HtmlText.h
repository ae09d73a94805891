// HtmlText: the text a reader sees of an HTML page, as the web view draws it: tags stripped,
// entities decoded, white space collapsed as HTML collapses it (kept inside pre), blocks (p, div,
// br, h1-h6, li, tr ...) on lines of their own with a blank line around paragraphs and headings,
// headings bold and larger, table cells apart by a space, the content of head, script, style and
// title dropped and images left out. It keeps no stack of open tags and reads at most
// kMaxHtmlBytes of the page into at most kMaxTextBytes of text, so a huge page, a deep nesting or an
// unterminated tag costs no more than that.
//
//     AttributedString text = HtmlText::attributedText("<h1>规则</h1><p>签到 &amp; 分享</p>", Font());
//     HtmlText::lineTexts(TextLayout(text, options));   // { "规则", "", "签到 & 分享" }
#pragma once

#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::HtmlText {

inline constexpr std::size_t kMaxHtmlBytes = std::size_t { 1 } << 20;
inline constexpr std::size_t kMaxTextBytes = std::size_t { 64 } << 10;

// The page's text in `font`, each heading level in the bold system font at its own scale of it.
AttributedString attributedText(std::string_view html, const Font& font);
// The text of each line the layout draws, without its line end or trailing spaces ("" for a blank
// line).
std::vector<std::string> lineTexts(const TextLayout& layout);

}
