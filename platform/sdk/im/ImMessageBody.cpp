/*
 * Makes message bodies and converts them to two JSON forms. The stored form is the wire form plus
 * local paths, sizes and download states, so toStore() and fromStore() build on toWire() and
 * fromWire() and then overwrite what the wire form lacks or sets differently. Values from outside
 * pass through small readers that replace missing or mistyped fields with empty text or zero and
 * cut numbers to range. One table of type names serves both directions.
 */
#include "platform/sdk/im/ImMessageBody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace vorlo {

namespace {

// A new kind needs a row here as well as a case in toWire(): without the row it would be written
// as "txt" and read back as a text body.
constexpr std::array<std::pair<ImBodyKind, const char*>, 7> kWireTypes { {
    { ImBodyKind::Text, "txt" },
    { ImBodyKind::Image, "img" },
    { ImBodyKind::Video, "video" },
    { ImBodyKind::Location, "loc" },
    { ImBodyKind::Voice, "audio" },
    { ImBodyKind::File, "file" },
    { ImBodyKind::Command, "cmd" },
} };

const char* wireType(ImBodyKind kind)
{
    for (auto& [k, name] : kWireTypes) {
        if (k == kind)
            return name;
    }
    return "txt";
}

std::optional<ImBodyKind> kindFromWire(const std::string& type)
{
    for (auto& [k, name] : kWireTypes) {
        if (type == name)
            return k;
    }
    return std::nullopt;
}

// Empty text leaves the key out; text() reads a missing key as empty again, so nothing is lost on
// the way back.
void putText(Json& object, const char* key, const std::string& value)
{
    if (!value.empty())
        object[key] = value;
}

std::string text(const Json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string {};
}

double number(const Json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

// A number from outside as an integer of type T: cut to T's range, so no cast can overflow.
template <typename T>
T integer(const Json& object, const char* key)
{
    double value = number(object, key);
    // Clamping leaves NaN as it is, and casting NaN to an integer is undefined, so values that are
    // not finite become 0 first.
    if (!std::isfinite(value))
        return 0;
    // The minimum is a power of two, which a double holds exactly.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    // T's maximum when a double holds it exactly, else the largest double below it.
    constexpr bool exact = std::numeric_limits<T>::digits <= std::numeric_limits<double>::digits;
    // For int the maximum 2147483647 is exact, so 3e9 is cut to it. For a 64-bit integer the
    // conversion rounds up to 2^63, one past the range.
    const double max = static_cast<double>(std::numeric_limits<T>::max());
    // Stepping down from 2^63 gives 9223372036854774784, the largest double that still fits in 64
    // signed bits.
    const double high = exact ? max : std::nextafter(max, 0.0);
    // The cast drops the fraction: 12.7 becomes 12 and -5.9 becomes -5.
    return static_cast<T>(std::clamp(value, low, high));
}

Json sizeJson(Size size)
{
    return Json { { "width", size.width }, { "height", size.height } };
}

// A missing or mistyped side is 0 while the other side keeps its value.
Size sizeFrom(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_object())
        return {};
    return { number(*found, "width"), number(*found, "height") };
}

// The range check comes before the cast, so a stored 7 gives NotStarted and not an enum value
// without a name. A missing key reads as 0, which is in range.
ImDownloadStatus statusFrom(const Json& object, const char* key)
{
    int value = integer<int>(object, key);
    return value >= 0 && value <= 3 ? static_cast<ImDownloadStatus>(value) : ImDownloadStatus::NotStarted;
}

}

ImMessageBody ImMessageBody::makeText(std::string value)
{
    ImMessageBody body;
    body.kind = ImBodyKind::Text;
    body.text = std::move(value);
    return body;
}

ImMessageBody ImMessageBody::makeCommand(std::string value)
{
    ImMessageBody body;
    body.kind = ImBodyKind::Command;
    body.action = std::move(value);
    return body;
}

// The download states keep their default of Downloaded, since the file is already local; the
// remote path and secret stay empty and are therefore left out by toWire().
ImMessageBody ImMessageBody::makeImage(std::string localPath, std::string displayName, Size size)
{
    ImMessageBody body;
    body.kind = ImBodyKind::Image;
    body.localPath = std::move(localPath);
    body.displayName = std::move(displayName);
    body.size = size;
    return body;
}

ImMessageBody ImMessageBody::makeVoice(std::string localPath, int duration, std::string displayName)
{
    ImMessageBody body;
    body.kind = ImBodyKind::Voice;
    body.localPath = std::move(localPath);
    body.duration = duration;
    body.displayName = std::move(displayName);
    return body;
}

ImMessageBody ImMessageBody::makeVideo(std::string localPath, int duration, Size size, std::string displayName)
{
    ImMessageBody body;
    body.kind = ImBodyKind::Video;
    body.localPath = std::move(localPath);
    body.duration = duration;
    body.size = size;
    body.displayName = std::move(displayName);
    return body;
}

ImMessageBody ImMessageBody::makeFile(std::string localPath, std::string displayName)
{
    ImMessageBody body;
    body.kind = ImBodyKind::File;
    body.localPath = std::move(localPath);
    body.displayName = std::move(displayName);
    return body;
}

ImMessageBody ImMessageBody::makeLocation(double latitude, double longitude, std::string address)
{
    ImMessageBody body;
    body.kind = ImBodyKind::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    body.address = std::move(address);
    return body;
}

// These are the same kinds that share the file branch in toWire(); fromWire() uses this to decide
// whether a file is still to be fetched.
bool ImMessageBody::hasAttachment() const
{
    return kind == ImBodyKind::Image || kind == ImBodyKind::Video || kind == ImBodyKind::Voice || kind == ImBodyKind::File;
}

Json ImMessageBody::toWire() const
{
    // The local path and download states are left out here because they describe this device only;
    // toStore() adds them.
    Json wire { { "type", wireType(kind) } };
    switch (kind) {
    case ImBodyKind::Text:
        wire["msg"] = text;
        break;
    case ImBodyKind::Command:
        wire["action"] = action;
        break;
    case ImBodyKind::Location:
        putText(wire, "addr", address);
        wire["lat"] = latitude;
        wire["lng"] = longitude;
        break;
    case ImBodyKind::Image:
    case ImBodyKind::Video:
    case ImBodyKind::Voice:
    case ImBodyKind::File:
        putText(wire, "url", remotePath);
        putText(wire, "filename", displayName);
        putText(wire, "secret", secret);
        // Written even when it is 0, unlike the text fields around it.
        wire["file_length"] = fileLength;
        if (kind == ImBodyKind::Voice || kind == ImBodyKind::Video)
            wire["length"] = duration;
        if (hasThumbnail()) {
            putText(wire, "thumb", thumbnailRemotePath);
            putText(wire, "thumb_secret", thumbnailSecret);
            // Carries the size of the picture itself; the thumbnail's own size is not sent, which
            // is why fromWire() reuses this one for both.
            wire["size"] = sizeJson(size);
        }
        break;
    }
    return wire;
}

std::optional<ImMessageBody> ImMessageBody::fromWire(const Json& wire)
{
    if (!wire.is_object())
        return std::nullopt;
    // The namespace is spelled out because the member named text hides the helper inside these
    // methods.
    auto kind = kindFromWire(vorlo::text(wire, "type"));
    if (!kind)
        return std::nullopt;
    ImMessageBody body;
    body.kind = *kind;
    // Every field is read whatever the kind is, so a key that does not belong to the kind is kept
    // in the body but not written out again by toWire().
    body.text = vorlo::text(wire, "msg");
    body.action = vorlo::text(wire, "action");
    body.address = vorlo::text(wire, "addr");
    body.latitude = number(wire, "lat");
    body.longitude = number(wire, "lng");
    body.remotePath = vorlo::text(wire, "url");
    body.displayName = vorlo::text(wire, "filename");
    body.secret = vorlo::text(wire, "secret");
    // A negative length or duration from outside becomes 0, so -4 seconds reads as 0.
    body.fileLength = std::max<std::int64_t>(0, integer<std::int64_t>(wire, "file_length"));
    body.duration = std::max(0, integer<int>(wire, "length"));
    body.thumbnailRemotePath = vorlo::text(wire, "thumb");
    body.thumbnailSecret = vorlo::text(wire, "thumb_secret");
    body.size = sizeFrom(wire, "size");
    body.thumbnailSize = body.size;
    // A new body defaults to Downloaded, which is wrong for a file that exists only remotely; a
    // text, command or location body keeps the default.
    if (body.hasAttachment())
        body.attachmentDownloadStatus = ImDownloadStatus::NotStarted;
    if (body.hasThumbnail())
        body.thumbnailDownloadStatus = ImDownloadStatus::NotStarted;
    return body;
}

Json ImMessageBody::toStore() const
{
    Json stored = toWire();
    stored["localPath"] = localPath;
    stored["thumbLocalPath"] = thumbnailLocalPath;
    stored["thumbSize"] = sizeJson(thumbnailSize);
    // toWire() writes the size for images and videos only, so it is written again here for every
    // kind.
    stored["size"] = sizeJson(size);
    stored["attachmentStatus"] = static_cast<int>(attachmentDownloadStatus);
    stored["thumbStatus"] = static_cast<int>(thumbnailDownloadStatus);
    stored["quality"] = compressionQuality;
    return stored;
}

std::optional<ImMessageBody> ImMessageBody::fromStore(const Json& stored)
{
    // This also marks files as not fetched and sets the thumbnail size from the picture size; the
    // lines below put the stored values back, so they must come after it.
    auto body = fromWire(stored);
    if (!body)
        return std::nullopt;
    body->localPath = vorlo::text(stored, "localPath");
    body->thumbnailLocalPath = vorlo::text(stored, "thumbLocalPath");
    body->thumbnailSize = sizeFrom(stored, "thumbSize");
    // A body whose file was already fetched keeps that state across a restart.
    body->attachmentDownloadStatus = statusFrom(stored, "attachmentStatus");
    body->thumbnailDownloadStatus = statusFrom(stored, "thumbStatus");
    body->compressionQuality = number(stored, "quality");
    return body;
}

}
