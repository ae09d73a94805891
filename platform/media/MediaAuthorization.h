// MediaAuthorization: whether the person has allowed the app the photo library, the camera and the
// microphone, with the platform's request calls. The statuses are settings (a test or the device's
// privacy settings decide them); the answer a person gives when first asked is settable too.
//
//     MediaAuthorization::requestAccess(MediaAccess::Microphone, [](bool granted) { ... });
#pragma once

#include <functional>

namespace vorlo {

enum class MediaAccess { PhotoLibrary, Camera, Microphone };

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

class MediaAuthorization {
public:
    MediaAuthorization() = delete;

    static AuthorizationStatus status(MediaAccess access);
    static void setStatus(MediaAccess access, AuthorizationStatus status);
    // What the person answers when asked while the status is not determined (yes by default).
    static void setAnswer(MediaAccess access, bool grants);

    // A determined status answers at once, inside the call. An undetermined one asks the person: the
    // answer arrives later on the main loop and becomes the status (Authorized or Denied).
    static void requestAccess(MediaAccess access, std::function<void(bool granted)> completion);

    // Every status back to NotDetermined and every answer back to yes.
    static void reset();
};

}
