/*
 * Turns a user's text into a label with inline pictures and tappable links, in two passes. Emotion
 * codes are replaced first, by the caller's pattern and dictionary or the default ones; links are
 * then searched in the shown text, since their ranges must count its characters. A link carries
 * its kind as a prefix of its replacement string, which is taken off again when a tap is reported
 * to the delegate. The raw text is kept, so a changed setting can run both passes again.
 */
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/text/Utf16.h"
#include "widgets/UITool.h"
#include "widgets/text/LineNameScan.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace vorlo {

namespace {

std::shared_ptr<const Regex> compiled(const std::string& pattern) { return EmojiTextLabel::compiledPattern(pattern); }

// Whether a text can hold a match at all: each pattern needs certain characters, and a text
// without them is not searched.
using MatchPossible = bool (*)(std::u16string_view text);

bool has(std::u16string_view text, char16_t c) { return text.find(c) != std::u16string_view::npos; }

// "://" or "www" in any case.
bool mayHoldWebAddress(std::u16string_view text)
{
    if (text.find(u"://") != std::u16string_view::npos)
        return true;
    std::size_t run = 0;
    for (char16_t c : text) {
        run = c == u'w' || c == u'W' ? run + 1 : 0;
        if (run == 3)
            return true;
    }
    return false;
}

// A pattern runs as its regular expression, with the matcher's work bounded, unless it has a scan
// that finds the same in linear time.
using LinkScan = std::vector<TextRange> (*)(std::u16string_view text);

// One kind of link. `type` indexes linkPrefixes and is the number the delegate gets, whatever the
// entry's position in the list. A null `regex` switches the kind off, even when it has a scan.
struct LinkPattern {
    std::shared_ptr<const Regex> regex;
    int type;
    MatchPossible possible;
    LinkScan scan { nullptr };
};

// In the order they run: web address, reply-line name, spaced name, e-mail, at-name, topic.
const std::vector<LinkPattern>& linkPatterns()
{
    static const std::vector<LinkPattern> patterns {
        { compiled(R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))"), 0,
            mayHoldWebAddress },
        { compiled("\n.+\\:"), 2, [](std::u16string_view text) { return has(text, u'\n') && has(text, u':'); }, &LineNameScan::replyLineNames },
        { compiled(" .+\\: "), 3, [](std::u16string_view text) { return has(text, u' ') && has(text, u':'); }, &LineNameScan::spacedNames },
        { compiled(R"([A-Z0-9a-z\._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z]{2,4})"), 1, [](std::u16string_view text) { return has(text, u'@'); } },
        { compiled(R"(@[\u4e00-\u9fa5\w\-]+)"), 4, [](std::u16string_view text) { return has(text, u'@'); } },
        { compiled(R"(#([\u4e00-\u9fa5\w\-]+)#)"), 5, [](std::u16string_view text) { return has(text, u'#'); } },
    };
    return patterns;
}

// Splits linkPatterns by position: entries 0 to 3 can be switched off by m_disableThreeCommon,
// entries 4 and 5 are switched on by m_isNeedAtAndPoundSign.
constexpr std::size_t kCommonPatterns = 4;

// The caller's property list, read once per run for each file.
std::shared_ptr<const Json> customDictionary(const std::string& fileName)
{
    static std::map<std::string, std::shared_ptr<const Json>> cache;
    std::string key = (Bundle::resourceDirectory() / fileName).string();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::optional<Json> read = Bundle::plist(fileName);
    auto shared = read && read->is_object() ? std::make_shared<const Json>(std::move(*read)) : nullptr;
    // A null result is stored too, so a file that gives no dictionary is not read again.
    cache.emplace(key, shared);
    return shared;
}

std::string textIn(const std::u16string& units, TextRange range)
{
    return toUtf8(std::u16string_view(units).substr(range.location, range.length));
}

}

const std::array<std::string, 6>& EmojiTextLabel::linkPrefixes()
{
    // The position is the link type, so the entries cannot be reordered alone. No prefix begins
    // another one, so a replacement string matches one kind at most.
    static const std::array<std::string, 6> prefixes { "url->", "email->", "vorloCommentName->",
        "VorloActivityCommentNameRegularExpression->", "at->", "poundSign->" };
    return prefixes;
}

EmojiTextLabel::EmojiTextLabel(const Rect& frame)
    : AttributedLabel(frame)
{
    setUserInteractionEnabled(true);
    setNumberOfLines(0);
    setBackgroundColor(Color::clear());
    // The base's setter is named because this class's own one runs showAgain, which would set an
    // empty text before the insets and link colours are in place.
    AttributedLabel::setLineBreakMode(LineBreakMode::CharWrap);
    setTextInsets({});
    setLineHeightMultiple(1);
    setLineSpacing(4);
    TextAttributes link;
    link.underline = false;
    link.foregroundColor = UITool::mainRedColor();
    setLinkAttributes(link);
    TextAttributes active = link;
    active.backgroundColor = Color::white(0.631);
    setActiveLinkAttributes(active);
    TextAttributes inactive;
    inactive.underline = false;
    inactive.foregroundColor = Color::white(0.5);
    setInactiveLinkAttributes(inactive);
}

// Showing a text.

void EmojiTextLabel::setEmojiText(const std::string& text)
{
    setEmojiText(text, {});
}

void EmojiTextLabel::setEmojiText(const std::string& text, const std::vector<std::string>& specialColorRanges)
{
    m_emojiText = text;
    if (text.empty()) {
        setText(std::string());
        return;
    }
    // The text must be set before the links are collected, as a picture shrinks its code to one
    // character: in "[微笑]@bob", with the code known, the at-name starts at 1, not at 4.
    setText(m_disableEmoji ? AttributedString(text) : mutableAttributeStringWithEmojiText(text));
    const AttributedString& shown = *attributedText();
    std::vector<TextCheckingResult> links = collectLinks(shown);
    const std::string& names = linkPrefixes()[2];
    for (const std::string& rangeText : specialColorRanges) {
        std::optional<TextRange> range = TextRange::fromString(rangeText);
        // A range past the shown text would name characters that are not there.
        if (!range || range->end() > shown.length())
            continue;
        links.push_back(TextCheckingResult::correctionCheckingResult(*range, names + textIn(shown.units(), *range)));
    }
    addLinksWithTextCheckingResults(links, linkAttributes());
}

// Gives the accepted ranges in pattern order, not text order. With m_disableThreeCommon set and
// m_isNeedAtAndPoundSign unset, `first` and `last` are both 4 and no pattern runs.
std::vector<TextCheckingResult> EmojiTextLabel::collectLinks(const AttributedString& shown) const
{
    std::vector<TextCheckingResult> links;
    // The ranges taken so far, by start: an overlap test costs a look-up, not a walk of all links.
    std::map<std::size_t, std::size_t> taken;
    // Accepted ranges do not overlap, so the neighbours of the start decide. With 5 to 9 taken
    // (end exclusive), 7 to 10 overlaps because the range before it ends at 9, 3 to 6 because the
    // next one starts at 5, and 9 to 12 is free.
    auto overlapsTaken = [&taken](TextRange range) {
        auto after = taken.lower_bound(range.location);
        if (after != taken.end() && after->first < range.end())
            return true;
        return after != taken.begin() && std::prev(after)->second > range.location;
    };
    std::string utf8;
    const auto& patterns = linkPatterns();
    std::size_t first = m_disableThreeCommon ? kCommonPatterns : 0;
    std::size_t last = m_isNeedAtAndPoundSign ? patterns.size() : kCommonPatterns;
    for (std::size_t p = first; p < last; ++p) {
        if (!patterns[p].regex || !patterns[p].possible(shown.units()))
            continue;
        if (utf8.empty())
            utf8 = toUtf8(shown.units());
        std::vector<TextRange> found;
        if (patterns[p].scan) {
            found = patterns[p].scan(shown.units());
        } else {
            for (const RegexMatch& match : patterns[p].regex->boundedMatches(utf8))
                found.push_back(match.range);
        }
        for (TextRange range : found) {
            // A range that touches taken characters is dropped whole, not shortened; an empty
            // match would make a link without text.
            if (range.length == 0 || overlapsTaken(range))
                continue;
            taken.emplace(range.location, range.end());
            std::string replacement = linkPrefixes()[std::size_t(patterns[p].type)] + textIn(shown.units(), range);
            links.push_back(TextCheckingResult::correctionCheckingResult(range, std::move(replacement)));
        }
    }
    return links;
}

// A custom pattern that is empty or did not compile is null here and gives the default pair, so a
// custom dictionary takes effect just together with a usable custom pattern.
EmojiTextLabel::Emotions EmojiTextLabel::emotions() const
{
    if (m_customEmojiRegularExpression)
        return { m_customEmojiRegularExpression, m_customEmojiDictionary, false };
    return { defaultEmojiRegularExpression(), emojiDictionary(), true };
}

AttributedString EmojiTextLabel::mutableAttributeStringWithEmojiText(const std::string& text)
{
    Emotions used = emotions();
    if (!used.pattern) {
        m_emojiAmount = 0;
        return AttributedString(text);
    }
    return attributedTextWithEmotions(text, *used.pattern, used.dictionary.get(), used.prefixSearch, font(), m_emojiAmount);
}

void EmojiTextLabel::setEmojiTextForMeasuring(const std::string& text)
{
    m_emojiText = text;
    // This path adds no links, and those of the former text would name ranges of characters that
    // are no longer shown.
    removeAllLinks();
    Emotions used = emotions();
    if (text.empty() || m_disableEmoji || !used.pattern) {
        // The count stays as it was for an empty text or disabled emotions, and becomes 0 without
        // a pattern, just as setEmojiText does it; both must agree on emojiAmount.
        if (!text.empty() && !m_disableEmoji)
            m_emojiAmount = 0;
        Label::setText(text);
        return;
    }
    Label::setText(plainTextWithEmotions(text, *used.pattern, used.dictionary.get(), used.prefixSearch, m_emojiAmount));
}

// Settings: each shows the last text again, without the caller's ranges.

void EmojiTextLabel::showAgain()
{
    setEmojiText(m_emojiText);
}

void EmojiTextLabel::setDisableEmoji(bool disable)
{
    m_disableEmoji = disable;
    showAgain();
}

void EmojiTextLabel::setDisableThreeCommon(bool disable)
{
    m_disableThreeCommon = disable;
    showAgain();
}

void EmojiTextLabel::setIsNeedAtAndPoundSign(bool need)
{
    m_isNeedAtAndPoundSign = need;
    showAgain();
}

void EmojiTextLabel::setLineBreakMode(LineBreakMode mode)
{
    AttributedLabel::setLineBreakMode(mode);
    showAgain();
}

void EmojiTextLabel::setCustomEmojiRegex(const std::string& pattern)
{
    m_customEmojiRegex = pattern;
    m_customEmojiRegularExpression = pattern.empty() ? nullptr : compiled(pattern);
    showAgain();
}

void EmojiTextLabel::setCustomEmojiPlistName(const std::string& name)
{
    m_customEmojiPlistName = name;
    if (name.empty()) {
        m_customEmojiDictionary = nullptr;
    } else {
        const std::string suffix = ".plist";
        // The size test comes first because the subtraction would wrap around for a name shorter
        // than the ending.
        bool hasSuffix = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        m_customEmojiDictionary = customDictionary(hasSuffix ? name : name + suffix);
    }
    showAgain();
}

// Measuring, drawing and taps.

Size EmojiTextLabel::sizeThatFits(const Size& size) const
{
    Size fitting = AttributedLabel::sizeThatFits(size);
    if (attributedText())
        fitting.height += 1;
    return fitting;
}

void EmojiTextLabel::drawOtherForEndWithFrame(const TextFrame& frame, const Rect& rect, cairo_t* cr) const
{
    // The share of a line's spare width left of it; an alignment other than Center and Right
    // counts as left. It must match the text's own alignment, or the pictures would stand beside
    // their gaps.
    double flush = textAlignment() == TextAlignment::Center ? 0.5 : textAlignment() == TextAlignment::Right ? 1 : 0;
    for (const TextFrameLine& line : frame.lines()) {
        double pen = rect.x() + line.penOffsetForFlush(flush, rect.width());
        for (const TextFrameRun& run : line.runs) {
            const std::string* name = run.attributes.customValue(kImageNameAttribute);
            if (!name)
                continue;
            // picture() gives an ascent of 0.8 and a descent of 0.2 of the width, so the box is a
            // square: 20 wide, it reaches 16 above the baseline and 4 below.
            Rect box { pen + line.offsetForStringIndex(run.range.location), line.origin.y - run.ascent, run.width,
                run.ascent + run.descent };
            if (auto image = Image::imageNamed(*name))
                image->drawInRect(cr, box);
        }
    }
}

void EmojiTextLabel::didSelectLinkWithTextCheckingResult(const TextCheckingResult& result)
{
    attributedLabel(*this, result);
}

// Takes the kind off again: "at->@bob" reaches the delegate as "@bob" with type 4. A result of
// another sort or without a known prefix is ignored, as is a tap after the delegate has gone.
void EmojiTextLabel::attributedLabel(AttributedLabel&, const TextCheckingResult& result)
{
    if (result.resultType != TextCheckingType::Correction)
        return;
    const auto& prefixes = linkPrefixes();
    for (std::size_t type = 0; type < prefixes.size(); ++type) {
        const std::string& prefix = prefixes[type];
        if (result.replacementString.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (auto delegate = emojiDelegate())
            delegate->emojiTextLabel(*this, result.replacementString.substr(prefix.size()), int(type));
    }
}

}
