// ChatSendHelper: builds each kind of outgoing chat message around one body, hands it to the
// messaging client's send and returns it at once (before delivery), so the screen can show it; the
// outcome arrives through the client's callbacks. Texts travel with their faces as codes, pictures
// as "image.jpg" at JPEG quality 0.6.
#pragma once

#include "chat/conversation/ChatImageOptions.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/im/ImMessage.h"

#include <memory>
#include <string>

namespace vorlo {

class Image;

class ChatSendHelper {
public:
    ChatSendHelper() = delete;

    static std::shared_ptr<ImMessage> sendTextMessageWithString(const std::string& text, const std::string& toUsername,
        bool isChatGroup, bool requireEncryption, const Json& ext);
    // None when the picture cannot be written.
    static std::shared_ptr<ImMessage> sendImageMessageWithImage(const std::shared_ptr<Image>& image,
        const std::string& toUsername, bool isChatGroup, bool requireEncryption, const Json& ext);
    // `voice` is the body of a finished recording.
    static std::shared_ptr<ImMessage> sendVoice(const ImMessageBody& voice, const std::string& toUsername,
        bool isChatGroup, bool requireEncryption, const Json& ext);
    static std::shared_ptr<ImMessage> sendVideo(const ImMessageBody& video, const std::string& toUsername,
        bool isChatGroup, bool requireEncryption, const Json& ext);
    static std::shared_ptr<ImMessage> sendLocationLatitude(double latitude, double longitude, const std::string& address,
        const std::string& toUsername, bool isChatGroup, bool requireEncryption, const Json& ext);
    // The common step: one body to the receiver, the flags and the extension (null: none).
    static std::shared_ptr<ImMessage> sendMessage(const std::string& username, ImMessageBody body, bool isChatGroup,
        bool requireEncryption, const Json& ext);

    // The image options outgoing pictures are stored with.
    static ChatImageOptions imageOptions() { return {}; }
};

}
