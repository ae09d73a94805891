// Fuzzes the readers of text from outside: HTML flattened and fixed for the web view and read as the
// web view's page text, the emotion codes of the emoji label (the shown text and the measured one,
// which must agree) and of the chat, the link detector, UTF-8 and UTF-16 conversions and cuts, and
// the text layout at a few widths and line limits, whose lines must cover the text in order.
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "core/FixWebViewString.h"
#include "core/StringUtil.h"
#include "platform/foundation/LinkDetector.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "platform/ui/HtmlText.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf16.h"
#include "widgets/text/EmojiTextLabel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vorlo;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readHtml(const std::string& html)
{
    StringUtil::flattenHTML(html, true);
    StringUtil::flattenHTML(html, false);
    FixWebViewString::fixImgTag(html);
    FixWebViewString::fixImgWidth(html);
    FixWebViewString::fixImgTagByPath(html);
    FixWebViewString::fixPTag(html);
    FixWebViewString::fixImgIndent(html);
    // The web view's page text stays within its bound and lays out. The bound counts the page's
    // bytes, and a byte that is no UTF-8 comes back as U+FFFD, three bytes.
    AttributedString page = HtmlText::attributedText(html, Font::systemFont(17));
    check(page.string().size() <= 3 * HtmlText::kMaxTextBytes + 4);
    TextLayout::Options options;
    options.width = 120;
    options.defaultFont = Font::systemFont(17);
    HtmlText::lineTexts(TextLayout(page, options));
}

void readUnits(const std::string& text)
{
    std::u16string units = toUtf16(text);
    toUtf8(units);
    for (std::size_t i = 0, next = 0; i < units.size(); i = next) {
        codePointAt(units, i, next);
        check(next > i && next <= units.size());
    }
    std::size_t half = units.size() / 2;
    check(byteOffsetOfUtf16Index(text, half) <= text.size());
    check(utf16IndexOfByteOffset(text, text.size() / 2) <= units.size());
    utf16Substring(text, { half / 2, half });
    utf16Prefix(text, half);
    utf16SuffixFrom(text, half);
    trimWhitespaceAndNewlines(text);
}

// Both outputs of the emotion-code walk (the shown text with its pictures, the measured one with a
// replacement character for each) must count the same codes and hold the same characters; with the
// default pattern and dictionary, and with the bracketed codes a caller may give.
void readEmotions(const std::string& text)
{
    static const std::shared_ptr<const Regex> bracketed = EmojiTextLabel::compiledPattern(R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
    const Font font = Font::systemFont(14);
    for (bool custom : { false, true }) {
        const Regex& pattern = custom ? *bracketed : *EmojiTextLabel::defaultEmojiRegularExpression();
        const Json* dictionary = EmojiTextLabel::emojiDictionary().get();
        std::int64_t shownCount = 0;
        std::int64_t measuredCount = 0;
        AttributedString shown = EmojiTextLabel::attributedTextWithEmotions(text, pattern, dictionary, !custom, font, shownCount);
        std::string measured = EmojiTextLabel::plainTextWithEmotions(text, pattern, dictionary, !custom, measuredCount);
        check(shownCount == measuredCount);
        check(shown.units() == toUtf16(measured));
    }
    // The plain scan of the bracketed codes finds what the engine finds.
    const std::u16string units = toUtf16(text);
    check(EmojiTextLabel::bracketCodeMatches(units) == bracketed->allMatches(toUtf8(units)));
    ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text);
    ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(text);
}

void readLinks(const std::string& text)
{
    std::size_t length = utf16Length(text);
    std::size_t previousEnd = 0;
    for (const LinkMatch& link : LinkDetector::matches(text)) {
        check(link.range.location >= previousEnd && link.range.end() <= length && link.range.length > 0);
        previousEnd = link.range.end();
    }
}

void layOut(const std::string& text, std::uint8_t choice)
{
    static constexpr double widths[] = { 1, 37, 120, 320, TextLayout::kUnbounded };
    AttributedString attributed(text);
    TextLayout::Options options;
    options.width = widths[choice % 5];
    options.maximumLines = (choice / 5) % 4;
    options.lineBreakMode = static_cast<LineBreakMode>((choice / 20) % 6);
    options.wrapsWithoutLineLimit = choice & 0x80;
    TextLayout layout(attributed, options);
    std::size_t at = 0;
    for (const TextLine& line : layout.lines()) {
        check(line.range.location == at && line.range.end() <= attributed.length());
        for (const TextRange& part : line.visible)
            check(part.end() <= attributed.length());
        at = line.range.end();
    }
    if (!layout.isTruncated())
        check(at == attributed.length());
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint8_t choice = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    readHtml(text);
    readUnits(text);
    readEmotions(text);
    readLinks(text);
    layOut(text, choice);
    return 0;
}
