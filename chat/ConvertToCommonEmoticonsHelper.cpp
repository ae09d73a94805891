#include "chat/ConvertToCommonEmoticonsHelper.h"

#include "chat/conversation/input/Emoji.h"
#include "chat/conversation/input/EmojiEmoticons.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

std::string convert(std::string_view text, bool toCodes)
{
    std::string result(text);
    for (const auto& face : EmojiEmoticons::faces()) {
        std::string emoji = Emoji::emojiWithCode(face.codePoint);
        if (toCodes)
            result = replaceAll(result, emoji, face.code);
        else
            result = replaceAll(result, face.code, emoji);
    }
    return result;
}

}

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(const std::string& text)
{
    return convert(text, true);
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const std::string& text)
{
    return convert(text, false);
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const Json& value)
{
    if (!value.is_string())
        return {};
    return convert(value.get<std::string>(), false);
}

}
