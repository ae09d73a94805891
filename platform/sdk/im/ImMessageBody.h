// ImMessageBody: one body of a message (text, image, video, location, voice, file or command) with
// its local and remote paths, sizes, durations and download states. It converts to and from the
// wire form that peers receive and the fuller form the local store keeps.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/im/ImTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

struct ImMessageBody {
    ImBodyKind kind { ImBodyKind::Text };
    std::string text;                // text
    std::string action;              // command
    std::string displayName;         // image, video, voice, file
    std::string localPath;           // image, video, voice, file
    std::string remotePath;
    std::string secret;
    Size size;                       // image, video: pixels
    std::int64_t fileLength { 0 };
    int duration { 0 };              // voice, video: whole seconds
    std::string thumbnailLocalPath;  // image, video
    std::string thumbnailRemotePath;
    std::string thumbnailSecret;
    Size thumbnailSize;
    ImDownloadStatus attachmentDownloadStatus { ImDownloadStatus::Downloaded };
    ImDownloadStatus thumbnailDownloadStatus { ImDownloadStatus::Downloaded };
    double latitude { 0 };           // location
    double longitude { 0 };
    std::string address;
    double compressionQuality { 0.6 }; // image: the JPEG quality asked for (0 to 1)

    static ImMessageBody makeText(std::string text);
    static ImMessageBody makeCommand(std::string action);
    static ImMessageBody makeImage(std::string localPath, std::string displayName, Size size = {});
    static ImMessageBody makeVoice(std::string localPath, int duration, std::string displayName = "audio.amr");
    static ImMessageBody makeVideo(std::string localPath, int duration, Size size = {}, std::string displayName = "video.mp4");
    static ImMessageBody makeFile(std::string localPath, std::string displayName);
    static ImMessageBody makeLocation(double latitude, double longitude, std::string address);

    bool hasAttachment() const;
    bool hasThumbnail() const { return kind == ImBodyKind::Image || kind == ImBodyKind::Video; }

    // The body object as it travels ("type", "msg", "url", ...); keys without a value are left out.
    Json toWire() const;
    // A received body: its file and thumbnail have not been fetched (status 3). None for an unknown
    // "type" or a body that is not an object.
    static std::optional<ImMessageBody> fromWire(const Json& wire);

    Json toStore() const;
    static std::optional<ImMessageBody> fromStore(const Json& stored);
};

}
