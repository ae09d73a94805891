// What the order screens read in common: a text of the app's strings table by its key, the device
// digest sent as "imei", a label's text whose first characters stand out in another colour, and a
// label's text given more room between its lines.
#pragma once

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/ParagraphStyle.h"

#include <string>
#include <string_view>

namespace vorlo::OrdersText {

inline std::string local(std::string_view key) { return Bundle::localizedString(key, ""); }
inline std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }
inline constexpr const char* networkFailure = "数据获取失败，请检查网络连接";

// Shows `text` in the label's font and colour, its first `units` UTF-16 units in `colour`.
inline void showWithColouredPrefix(Label& label, const std::string& text, std::size_t units, const Color& colour)
{
    TextAttributes attributes;
    attributes.font = label.font();
    attributes.foregroundColor = label.textColor();
    AttributedString shown(text, attributes);
    shown.addForegroundColor({ 0, units }, colour);
    label.setAttributedText(std::move(shown));
}

// The label's text with the line spacing and line-height multiple.
inline void spaceLines(Label& label, double lineSpacing, double lineHeightMultiple)
{
    ParagraphStyle style;
    style.lineSpacing = lineSpacing;
    style.lineHeightMultiple = lineHeightMultiple;
    AttributedString text = label.attributedText() ? *label.attributedText() : AttributedString(label.text());
    text.addParagraphStyle({ 0, text.length() }, style);
    label.setAttributedText(text);
}

}
