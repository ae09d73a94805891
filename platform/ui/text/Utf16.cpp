/*
 * Converts between UTF-8 and UTF-16 with ICU and reads single code points; a conversion that fails
 * gives an empty string.
 */
#include "platform/ui/text/Utf16.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace vorlo {

std::u16string toUtf16(std::string_view utf8)
{
    // UTF-8 never needs more UTF-16 units than it has bytes, so one call is enough.
    std::u16string out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), int32_t(out.size()), &length, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    out.resize(std::size_t(length));
    return out;
}

std::string toUtf8(std::u16string_view utf16)
{
    // A unit takes at most 3 bytes; a surrogate pair takes 4 for its two units.
    std::string out(utf16.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), int32_t(out.size()), &length, utf16.data(), int32_t(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    out.resize(std::size_t(length));
    return out;
}

char32_t codePointAt(std::u16string_view text, std::size_t index, std::size_t& next)
{
    char16_t lead = text[index];
    next = index + 1;
    // A lead at the text's end, or without a trail after it, is returned alone.
    if (U16_IS_LEAD(lead) && next < text.size() && U16_IS_TRAIL(text[next])) {
        char32_t c = U16_GET_SUPPLEMENTARY(lead, text[next]);
        ++next;
        return c;
    }
    return lead;
}

}
