// MediaAuthorization: what the media layer tells of the user's consent to the photo library, the
// camera and the microphone. The media layer installs its own source; until then the default one
// answers "not yet determined" and offers no record-permission request.
#pragma once

#include <functional>
#include <memory>

namespace vorlo {

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

struct MediaAuthorization {
    virtual ~MediaAuthorization() = default;

    virtual AuthorizationStatus photoLibraryStatus() const { return AuthorizationStatus::NotDetermined; }
    virtual AuthorizationStatus cameraStatus() const { return AuthorizationStatus::NotDetermined; }
    // Whether the audio session can ask for the record permission at all.
    virtual bool offersRecordPermissionRequest() const { return false; }
    // Asks for the record permission. `answer` is called with the user's choice: at once when it is
    // already known, later when the user is being asked.
    virtual void requestRecordPermission(std::function<void(bool granted)> answer) { (void)answer; }

    // The source in use; a null source goes back to the default one.
    static std::shared_ptr<MediaAuthorization> current();
    static void setCurrent(std::shared_ptr<MediaAuthorization> source);
};

}
