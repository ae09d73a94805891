// MessageModel: the record of one message row of the chat, built from a message of the messaging
// client by MessageModelManager; the cells and bubbles read only this. Rows are rebuilt rather than
// changed, except for the voice flags isPlaying and isPlayed.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/sdk/im/ImMessage.h"
#include "platform/sdk/im/ImMessageBody.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Image;

struct MessageModel {
    std::int64_t type { 0 };
    bool isSender { false };
    bool isRead { false };
    bool isChatGroup { false };

    std::string headImageURL;
    std::string nickName;
    std::string username;

    std::string content;
    Size size;
    Size thumbnailSize;
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> thumbnailImage;
    std::string localPath;
    std::string remotePath;

    std::int64_t time { 0 };
    std::optional<ImMessageBody> chatVoice;
    bool isPlaying { false };
    bool isPlayed { false };

    std::string address;
    double latitude { 0 };
    double longitude { 0 };

    std::optional<ImMessageBody> messageBody;
    std::shared_ptr<ImMessage> message;

    std::string messageId() const { return message ? message->messageId : std::string {}; }
    std::int64_t status() const { return message ? static_cast<std::int64_t>(message->deliveryState) : 0; }
};

}
