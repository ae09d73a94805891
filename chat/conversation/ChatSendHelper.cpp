/*
 * Turns each kind of input into one message body and passes it to sendMessage, which wraps it,
 * sets the flags and submits it to the shared client. Text and pictures are converted first,
 * pictures by way of a JPEG file in the temporary folder; recordings, videos and places go through
 * as given. No state is kept between calls.
 */
#include "chat/conversation/ChatSendHelper.h"

#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"

#include <nlohmann/json.hpp>

namespace vorlo {

std::shared_ptr<ImMessage> ChatSendHelper::sendTextMessageWithString(const std::string& text,
    const std::string& toUsername, bool isChatGroup, bool requireEncryption, const Json& ext)
{
    // The conversion comes before the body is made, so the message returned for display carries
    // the codes too, not the typed text.
    std::string wire = ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text);
    return sendMessage(toUsername, ImMessageBody::makeText(std::move(wire)), isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendImageMessageWithImage(const std::shared_ptr<Image>& image,
    const std::string& toUsername, bool isChatGroup, bool requireEncryption, const Json& ext)
{
    if (!image)
        return nullptr;
    ChatImageOptions options = imageOptions();
    auto jpeg = image->jpegData(options.compressionQuality);
    // The random number keeps two pictures sent close together from sharing a file.
    auto path = Sandbox::temporary() / ("chat-image-" + std::to_string(Random::uint64()) + ".jpg");
    // An empty encoding counts as a failure and is tested first, so no empty file is written.
    if (jpeg.empty() || !Sandbox::writeFile(path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())))
        return nullptr;
    Size pixels { static_cast<double>(image->upright()->pixelWidth()), static_cast<double>(image->upright()->pixelHeight()) };
    auto body = ImMessageBody::makeImage(path.string(), "image.jpg", pixels);
    body.compressionQuality = options.compressionQuality;
    return sendMessage(toUsername, std::move(body), isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendVoice(const ImMessageBody& voice, const std::string& toUsername,
    bool isChatGroup, bool requireEncryption, const Json& ext)
{
    return sendMessage(toUsername, voice, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendVideo(const ImMessageBody& video, const std::string& toUsername,
    bool isChatGroup, bool requireEncryption, const Json& ext)
{
    return sendMessage(toUsername, video, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
    const std::string& address, const std::string& toUsername, bool isChatGroup, bool requireEncryption, const Json& ext)
{
    return sendMessage(toUsername, ImMessageBody::makeLocation(latitude, longitude, address), isChatGroup,
        requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendMessage(const std::string& username, ImMessageBody body,
    bool isChatGroup, bool requireEncryption, const Json& ext)
{
    auto message = ImMessage::make(username, std::move(body), isChatGroup);
    message->requireEncryption = requireEncryption;
    message->isGroup = isChatGroup;
    // Anything but a JSON object is replaced by null, so the message carries either an object or
    // no extension.
    message->ext = ext.is_object() ? ext : Json();
    // Flags and extension are set before this call, since the client is handed the same shared
    // object that the caller gets back.
    ImClient::shared()->sendMessage(message, nullptr, nullptr);
    return message;
}

}
