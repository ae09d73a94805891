// The sender extension of every chat message the user sends: the signed-in user's avatar path and
// display name ("fromHeadUrl", "fromChatName") and the peer's as the opener of the chat gave them
// ("toHeadUrl", "toChatName"). A key without a value is left out; the peer's conversation list shows
// these names and avatars.
#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

// From the session record: a teacher's user name, anyone else's relation text.
Json chatSenderExtension(const std::string& chaterNickName, const std::string& chaterImageUrl);

}
