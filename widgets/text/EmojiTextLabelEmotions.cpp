// EmojiTextLabel: the emotion codes of a text, shown as pictures or, for measuring, as one
// replacement character each. None of it needs a label, so it builds and runs on the text layer alone.
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/text/Utf16.h"
#include "widgets/PlistInfoManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace vorlo {

namespace {

constexpr const char* kDefaultEmojiPattern = R"(/:[\x21-\x2E\x30-\x7E]{1,8})";
constexpr std::size_t kShortestPrefix = 3;
constexpr std::size_t kLongestPrefix = 10;
constexpr double kPictureWidthPerLineHeight = 1.1;

// The picture name a dictionary gives a code; empty when it has none.
std::string pictureName(const Json* dictionary, const std::u16string& units, TextRange range)
{
    if (!dictionary)
        return {};
    const Json& value = json::member(*dictionary, toUtf8(std::u16string_view(units).substr(range.location, range.length)));
    if (json::isNull(value))
        return {};
    return value.is_string() ? value.get<std::string>() : json::description(value);
}

// Goes through a text's emotion matches in order: `shownAsText` gets each stretch of UTF-16 units
// shown as characters, `shownAsPicture` the picture name of each code shown as a picture.
template <class ShownAsText, class ShownAsPicture>
void splitAtEmotions(const std::u16string& units, const std::vector<RegexMatch>& found, const Json* dictionary, bool prefixSearch,
    ShownAsText&& shownAsText, ShownAsPicture&& shownAsPicture)
{
    std::size_t at = 0;
    for (const RegexMatch& match : found) {
        shownAsText(TextRange { at, match.range.location - at });
        at = match.range.end();
        std::string name = pictureName(dictionary, units, match.range);
        std::size_t rest = 0;
        // A default code may run into the text after it: the shortest known prefix wins.
        if (name.empty() && prefixSearch && match.range.length >= kShortestPrefix) {
            std::size_t longest = std::min(kLongestPrefix, match.range.length);
            for (std::size_t length = kShortestPrefix; length <= longest && name.empty(); ++length) {
                name = pictureName(dictionary, units, { match.range.location, length });
                rest = match.range.length - length;
            }
        }
        if (name.empty()) {
            shownAsText(match.range);
            continue;
        }
        shownAsPicture(name);
        shownAsText(TextRange { match.range.end() - rest, rest });
    }
    shownAsText(TextRange { at, units.size() - at });
}

}

namespace {

// A character of a bracketed code's name. The pattern is compiled case-insensitive, so the engine
// also takes the two characters whose case folds into the ASCII letters: U+017F and U+212A.
bool isCodeNameUnit(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')
        || (unit >= 0x4E00 && unit <= 0x9FA5) || unit == 0x017F || unit == 0x212A;
}

}

std::vector<RegexMatch> EmojiTextLabel::bracketCodeMatches(const std::u16string& units)
{
    std::vector<RegexMatch> found;
    const std::size_t size = units.size();
    for (std::size_t at = 0; at < size; ++at) {
        if (units[at] != u'[')
            continue;
        std::size_t end = at + 1;
        while (end < size && isCodeNameUnit(units[end]))
            ++end;
        if (end > at + 1 && end < size && units[end] == u']') {
            found.push_back(RegexMatch { TextRange { at, end + 1 - at }, {} });
            at = end;
        } else {
            // No bracket lies between: the next code can start at `end` at the earliest.
            at = end - 1;
        }
    }
    return found;
}

std::vector<RegexMatch> EmojiTextLabel::emotionMatches(const Regex& pattern, const std::u16string& units)
{
    static const std::string bracketed = std::string("(?i)") + kBracketCodePattern;
    if (pattern.pattern() == bracketed)
        return bracketCodeMatches(units);
    return pattern.allMatches(toUtf8(units));
}

std::shared_ptr<const Regex> EmojiTextLabel::compiledPattern(const std::string& pattern)
{
    static std::map<std::string, std::shared_ptr<const Regex>> cache;
    auto it = cache.find(pattern);
    if (it != cache.end())
        return it->second;
    std::optional<Regex> regex = Regex::make("(?i)" + pattern);
    auto shared = regex ? std::make_shared<const Regex>(std::move(*regex)) : nullptr;
    cache.emplace(pattern, shared);
    return shared;
}

std::shared_ptr<const Regex> EmojiTextLabel::defaultEmojiRegularExpression()
{
    return compiledPattern(kDefaultEmojiPattern);
}

std::shared_ptr<const Json> EmojiTextLabel::emojiDictionary()
{
    static const std::shared_ptr<const Json> dictionary = [] {
        auto read = PlistInfoManager::emojiDictionary();
        return read && read->is_object() ? read : std::make_shared<const Json>(Json::object());
    }();
    return dictionary;
}

AttributedString EmojiTextLabel::attributedTextWithEmotions(const std::string& text, const Regex& pattern, const Json* dictionary,
    bool prefixSearch, const Font& font, std::int64_t& matches)
{
    std::u16string units = toUtf16(text);
    std::vector<RegexMatch> found = emotionMatches(pattern, units);
    matches = std::int64_t(found.size());
    if (found.empty())
        return AttributedString(text);
    AttributedString out;
    // The text between pictures goes in as the UTF-16 it already is.
    splitAtEmotions(
        units, found, dictionary, prefixSearch,
        [&](TextRange range) { out.append(AttributedString::fromUtf16(units.substr(range.location, range.length))); },
        [&](const std::string& name) { out.append(picture(name, font)); });
    return out;
}

std::string EmojiTextLabel::plainTextWithEmotions(const std::string& text, const Regex& pattern, const Json* dictionary,
    bool prefixSearch, std::int64_t& matches)
{
    std::u16string units = toUtf16(text);
    std::vector<RegexMatch> found = emotionMatches(pattern, units);
    matches = std::int64_t(found.size());
    if (found.empty())
        return text;
    std::u16string shown;
    shown.reserve(units.size());
    splitAtEmotions(
        units, found, dictionary, prefixSearch,
        [&](TextRange range) { shown.append(units, range.location, range.length); },
        [&](const std::string&) { shown.push_back(AttributedString::kAttachmentCharacter); });
    return toUtf8(shown);
}

AttributedString EmojiTextLabel::picture(const std::string& name, const Font& font)
{
    double width = kPictureWidthPerLineHeight * font.lineHeight();
    AttachmentMetrics metrics { width, width * 0.8, width * 0.8 / 4 };
    TextAttributes attributes;
    attributes.custom[kImageNameAttribute] = name;
    return AttributedString::attachment(metrics, attributes);
}

}
