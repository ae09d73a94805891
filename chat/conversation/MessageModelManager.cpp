/*
 * Turns a message of the messaging client into the flat record that the chat rows display. Fields
 * common to all messages are filled first, then a switch on the kind of the first body adds the
 * rest, with pictures loaded from local files and voice handled by a helper. The voice path is the
 * one with side effects: it may save an extension to the store and later change the shared message
 * on the main loop.
 */
#include "chat/conversation/MessageModelManager.h"

#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo {

namespace {

// Gives null for an empty path, a missing file or a directory, so a row can be built before its
// thumbnail is on disk.
std::shared_ptr<Image> imageAt(const std::string& path)
{
    // With an error_code, is_regular_file returns false on a file system error instead of
    // throwing.
    std::error_code failure;
    if (path.empty() || !std::filesystem::is_regular_file(path, failure))
        return nullptr;
    return Image::contentsOfFile(path);
}

void fillVoice(MessageModel& model, const std::shared_ptr<ImMessage>& shared, const ImMessageBody& body)
{
    model.time = body.duration;
    model.chatVoice = body;
    const ImMessage& message = *shared;
    if (message.ext.is_object()) {
        // On a const JSON object, operator[] requires the key to exist, so contains is asked
        // first; a missing key becomes a JSON null, which counts as not played below.
        Json played = message.ext.contains("isPlayed") ? message.ext["isPlayed"] : Json();
        // Both booleans and numbers are accepted: true and 1 give true, 0 gives false, and a
        // string or null gives false.
        model.isPlayed = played.is_boolean() ? played.get<bool>() : played.is_number() && played.get<double>() != 0;
    } else {
        // The store gets the new dictionary now; the shared message, which the screens read on the
        // main loop, gets it there.
        ImMessage stored = message;
        // Only the copy is changed and saved on this thread; the shared message is left alone
        // until the posted task runs.
        stored.ext = Json { { "isPlayed", false } };
        stored.saveExt();
        // The task holds the shared_ptr by value, which keeps the message alive until it runs. It
        // tests the extension again because one may have been set in the meantime, for instance
        // with isPlayed true, and must not be overwritten.
        RunLoop::main().post([shared] {
            if (!shared->ext.is_object())
                shared->ext = Json { { "isPlayed", false } };
        });
        model.isPlayed = false;
    }
    model.localPath = body.localPath;
    model.remotePath = body.remotePath;
}

}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const std::shared_ptr<ImMessage>& message,
    const std::shared_ptr<ImClient>& client)
{
    auto model = std::make_shared<MessageModel>();
    // A null message still yields a record with default values, so the result is never null.
    if (!message)
        return model;
    auto im = client ? client : ImClient::shared();
    const ImMessageBody* body = message->firstBody();
    model->isSender = im->currentUsername() == message->from;
    model->isRead = message->isRead;
    model->message = message;
    model->isPlaying = false;
    model->isChatGroup = message->isGroup;
    model->username = message->isGroup ? message->groupSenderName : message->from;
    if (!body)
        return model;
    // The record keeps its own copy of the body, while the message itself is shared.
    model->messageBody = *body;
    model->type = static_cast<std::int64_t>(body->kind);
    switch (body->kind) {
    case ImBodyKind::Text:
        model->content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body->text);
        break;
    case ImBodyKind::Image:
        model->thumbnailSize = body->thumbnailSize;
        model->size = body->size;
        model->localPath = body->localPath;
        model->thumbnailImage = imageAt(body->thumbnailLocalPath);
        // The sender's row shows the local thumbnail as its picture; a received one carries the
        // remote address instead and leaves image null.
        if (model->isSender)
            model->image = model->thumbnailImage;
        else
            model->imageRemoteURL = body->remotePath;
        break;
    case ImBodyKind::Video:
        model->thumbnailSize = body->size;
        model->size = body->size;
        model->localPath = body->thumbnailLocalPath;
        model->thumbnailImage = imageAt(body->thumbnailLocalPath);
        model->image = model->thumbnailImage;
        break;
    case ImBodyKind::Location:
        model->address = body->address;
        model->latitude = body->latitude;
        model->longitude = body->longitude;
        break;
    case ImBodyKind::Voice:
        fillVoice(*model, message, *body);
        break;
    default:
        break;
    }
    return model;
}

}
