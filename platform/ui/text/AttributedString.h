// AttributedString: text with runs of attributes over UTF-16 ranges, as labels and text layout
// take it. Runs always cover the whole text, never empty, with equal neighbours merged.
//
//     AttributedString text("张老师: 收到", { .font = Font::systemFont(14) });
//     text.addForegroundColor({ 0, 4 }, Color::rgb(250, 80, 116));
#pragma once

#include "platform/ui/text/TextAttributes.h"
#include "platform/foundation/TextRange.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    // The character that stands for an attachment.
    static constexpr char16_t kAttachmentCharacter = u'\uFFFC';

    AttributedString() = default;
    explicit AttributedString(std::string_view utf8, const TextAttributes& attributes = {});
    static AttributedString fromUtf16(std::u16string text, const TextAttributes& attributes = {});
    // One object-replacement character measured as `metrics`.
    static AttributedString attachment(const AttachmentMetrics& metrics, const TextAttributes& attributes = {});

    const std::u16string& units() const { return m_text; }
    std::string string() const;
    std::size_t length() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    const std::vector<Run>& runs() const { return m_runs; }

    // The attributes at a UTF-16 index (empty attributes past the end) and the run's range.
    const TextAttributes& attributesAt(std::size_t index, TextRange* effective = nullptr) const;
    AttributedString substring(TextRange range) const;

    void append(const AttributedString& other);
    void append(AttributedString&& other);
    void append(std::string_view utf8, const TextAttributes& attributes = {});

    // Ranges reaching past the end are cut at the end.
    void setAttributes(TextRange range, const TextAttributes& attributes);
    void modifyAttributes(TextRange range, const std::function<void(TextAttributes&)>& change);
    void addFont(TextRange range, const Font& font);
    void addForegroundColor(TextRange range, const Color& color);
    void addBackgroundColor(TextRange range, const Color& color);
    // A single line through the range in `color`.
    void addStrikethrough(TextRange range, const Color& color);
    void addParagraphStyle(TextRange range, const ParagraphStyle& style);
    void addLink(TextRange range, const std::string& link);
    void addCustom(TextRange range, const std::string& name, const std::string& value);

    bool operator==(const AttributedString&) const = default;

private:
    TextRange clamp(TextRange range) const;
    std::size_t splitAt(std::size_t index);
    void merge();

    std::u16string m_text;
    std::vector<Run> m_runs;
};

}
