// MessageModelManager: builds the row record of a message: the common fields, then those of its
// first body's kind. A received voice message without an extension gets {"isPlayed": false} saved to
// the client's store.
#pragma once

#include "chat/conversation/MessageModel.h"

#include <memory>

namespace vorlo {

class ImClient;

class MessageModelManager {
public:
    MessageModelManager() = delete;

    // The signed-in user of `client` (the shared client when none) decides isSender.
    static std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<ImMessage>& message,
        const std::shared_ptr<ImClient>& client = nullptr);
};

}
