/*
 * Encodes code points as UTF-8 by hand and passes on the face list.
 */
#include "chat/conversation/input/Emoji.h"

#include "chat/conversation/input/EmojiEmoticons.h"

namespace vorlo {

std::string Emoji::emojiWithCode(std::uint32_t code)
{
    // U+1F603 becomes F0 9F 98 83: each later byte carries six bits of the code.
    std::string text;
    text += static_cast<char>(0xF0);
    text += static_cast<char>(0x80 + ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 + ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 + (code & 0x3F));
    return text;
}

std::vector<std::string> Emoji::allEmoji()
{
    return EmojiEmoticons::allEmoticons();
}

}
