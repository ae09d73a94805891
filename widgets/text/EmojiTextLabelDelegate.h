// EmojiTextLabelDelegate: told which link of an EmojiTextLabel was tapped: its text without the
// kind prefix and its type (0 web address, 1 e-mail, 2 commenter name, 3 spaced name, 4 at-name,
// 5 topic).
#pragma once

#include <string>

namespace vorlo {

class EmojiTextLabel;

struct EmojiTextLabelDelegate {
    virtual ~EmojiTextLabelDelegate() = default;
    virtual void emojiTextLabel(EmojiTextLabel& /*label*/, const std::string& /*link*/, int /*type*/) { }
};

}
