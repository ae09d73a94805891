/*
 * Parses a body into a JSON tree and, as a separate step, walks that tree to decode its text
 * values, accepting a decoded text only if it passes the UTF-8 check. Object keys stay as
 * received, because the walk visits values only.
 */
#include "core/network/AnswerDecoding.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

Json decodedBelow(Json value, int depth)
{
    if (value.is_string()) {
        const auto& raw = value.get_ref<const std::string&>();
        if (raw.find('%') == std::string::npos)
            return value;
        std::string decoded = percentDecode(raw);
        // A text such as "%FF" would decode to a byte that is not UTF-8, and dumping such a string
        // throws by default in nlohmann::json.
        return AnswerDecoding::isValidUtf8(decoded) ? Json(std::move(decoded)) : value;
    }
    // parse() gives nothing deeper; a value built elsewhere keeps its deeper levels as they are.
    if (value.is_structured() && depth < json::maxDepth) {
        for (auto& element : value)
            element = decodedBelow(std::move(element), depth + 1);
    }
    return value;
}

}

Json AnswerDecoding::parse(std::string_view body)
{
    return json::parse(body);
}

Json AnswerDecoding::percentDecodedStrings(Json value)
{
    return decodedBelow(std::move(value), 0);
}

bool AnswerDecoding::isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes the lead announces; 4 marks a byte that cannot start a
        // character.
        std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 4;
        // The length test keeps the loop below inside the text.
        if (extra == 4 || (extra > 0 && (lead < 0xC2 || i + extra >= text.size())))
            return false;
        // Keeps the lead's payload bits. For E2 82 AC: 2, then 0x82, then 0x20AC.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values past the
        // Unicode range.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}
