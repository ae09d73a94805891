// EmojiTextLabel: the label of user texts: emotion codes drawn as square pictures inline, web
// addresses, e-mail addresses and commenter names (optionally at-names and topics) as main-red
// links. The patterns and the default emotion list are built once per run and shared.
//
//     label->setCustomEmojiRegex(R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
//     label->setCustomEmojiPlistName("emotionImage.plist");
//     label->setEmojiText(comment);
//     UITool::resizeLabel(*label, length, label->emojiAmount());
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/AttributedLabel.h"
#include "widgets/text/EmojiTextLabelDelegate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class EmojiTextLabel : public AttributedLabel {
public:
    // The attribute that carries a picture's name on its replacement character.
    static constexpr const char* kImageNameAttribute = "CustomGlyphAttributeImageName";
    // The link kinds' prefixes; a prefix's index is the type reported to the delegate.
    static const std::array<std::string, 6>& linkPrefixes();

    explicit EmojiTextLabel(const Rect& frame = {});

    const std::string& emojiText() const { return m_emojiText; }
    void setEmojiText(const std::string& text);
    // `ranges` in the "{location, length}" form, on the shown text; they become commenter-name links.
    void setEmojiText(const std::string& text, const std::vector<std::string>& specialColorRanges);
    // The text as setEmojiText lays it out, in plain characters (each emotion shown as a picture is
    // one replacement character), without attributes or links: all a label that is measured and
    // never shown needs. Sets emojiAmount as setEmojiText does.
    void setEmojiTextForMeasuring(const std::string& text);
    // The text with known emotion codes as pictures; sets emojiAmount.
    AttributedString mutableAttributeStringWithEmojiText(const std::string& text);
    // The same with a given pattern and code-to-picture dictionary (none: no pictures), counting the
    // matches into `matches`. With `prefixSearch` an unknown match of 3 or more characters shows
    // the picture of its shortest known prefix of up to 10 characters, the rest as text.
    static AttributedString attributedTextWithEmotions(const std::string& text, const Regex& pattern, const Json* dictionary,
        bool prefixSearch, const Font& font, std::int64_t& matches);
    // The same text as setEmojiTextForMeasuring shows it: each picture one replacement character.
    static std::string plainTextWithEmotions(const std::string& text, const Regex& pattern, const Json* dictionary,
        bool prefixSearch, std::int64_t& matches);
    // One replacement character measured as a square of 1.1 × the font's line height, naming its picture.
    static AttributedString picture(const std::string& name, const Font& font);

    std::int64_t emojiAmount() const { return m_emojiAmount; }
    bool disableEmoji() const { return m_disableEmoji; }
    void setDisableEmoji(bool disable);
    bool disableThreeCommon() const { return m_disableThreeCommon; }
    void setDisableThreeCommon(bool disable);
    bool isNeedAtAndPoundSign() const { return m_isNeedAtAndPoundSign; }
    void setIsNeedAtAndPoundSign(bool need);
    void setLineBreakMode(LineBreakMode mode) override;
    const std::string& customEmojiRegex() const { return m_customEmojiRegex; }
    void setCustomEmojiRegex(const std::string& pattern);
    const std::string& customEmojiPlistName() const { return m_customEmojiPlistName; }
    void setCustomEmojiPlistName(const std::string& name);
    const std::shared_ptr<const Regex>& customEmojiRegularExpression() const { return m_customEmojiRegularExpression; }
    const std::shared_ptr<const Json>& customEmojiDictionary() const { return m_customEmojiDictionary; }

    std::shared_ptr<EmojiTextLabelDelegate> emojiDelegate() const { return m_emojiDelegate.lock(); }
    void setEmojiDelegate(std::weak_ptr<EmojiTextLabelDelegate> delegate) { m_emojiDelegate = std::move(delegate); }

    // A pattern compiled case-insensitive, once per run and shared by all labels; null when it does
    // not compile.
    static std::shared_ptr<const Regex> compiledPattern(const std::string& pattern);
    // The app's bracketed codes ("[微笑]": ASCII letters and digits or characters U+4E00 to U+9FA5
    // between square brackets), the pattern that most labels are given.
    static constexpr const char* kBracketCodePattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
    // The matches of `pattern` in `units` (the text as UTF-16): the bracketed codes are read by a
    // plain scan, giving what the compiled pattern would; any other pattern goes to the engine.
    static std::vector<RegexMatch> emotionMatches(const Regex& pattern, const std::u16string& units);
    static std::vector<RegexMatch> bracketCodeMatches(const std::u16string& units);
    // "/:" and one to eight printable ASCII characters other than "/", compiled once per run.
    static std::shared_ptr<const Regex> defaultEmojiRegularExpression();
    // "emotionImage.plist", read once per run (an empty dictionary when missing).
    static std::shared_ptr<const Json> emojiDictionary();

    Size sizeThatFits(const Size& size) const override;
    void drawOtherForEndWithFrame(const TextFrame& frame, const Rect& rect, cairo_t* cr) const override;
    // The label is its own link delegate.
    void attributedLabel(AttributedLabel& label, const TextCheckingResult& result);

protected:
    void didSelectLinkWithTextCheckingResult(const TextCheckingResult& result) override;

private:
    // The pattern and dictionary of the emotion codes shown: the caller's, or the default ones,
    // whose unknown codes may show a known prefix.
    struct Emotions {
        std::shared_ptr<const Regex> pattern;
        std::shared_ptr<const Json> dictionary;
        bool prefixSearch;
    };
    Emotions emotions() const;
    void showAgain();
    std::vector<TextCheckingResult> collectLinks(const AttributedString& shown) const;

    std::string m_emojiText;
    std::int64_t m_emojiAmount { 0 };
    bool m_disableEmoji { false };
    bool m_disableThreeCommon { false };
    bool m_isNeedAtAndPoundSign { false };
    std::string m_customEmojiRegex;
    std::string m_customEmojiPlistName;
    std::shared_ptr<const Regex> m_customEmojiRegularExpression;
    std::shared_ptr<const Json> m_customEmojiDictionary;
    std::weak_ptr<EmojiTextLabelDelegate> m_emojiDelegate;
};

}
