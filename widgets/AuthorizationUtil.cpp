/*
 * Tells whether the album, camera and microphone may be used. For album and camera only a
 * restricted or denied status means no.
 */
#include "widgets/AuthorizationUtil.h"

#include "widgets/MediaAuthorization.h"

#include <memory>

namespace vorlo {

namespace {
bool allows(AuthorizationStatus status)
{
    return status != AuthorizationStatus::Restricted && status != AuthorizationStatus::Denied;
}
}

bool AuthorizationUtil::albumAuthorizated()
{
    return allows(MediaAuthorization::current()->photoLibraryStatus());
}

bool AuthorizationUtil::cameraAuthorizated()
{
    return allows(MediaAuthorization::current()->cameraStatus());
}

// Asks for permission but does not wait: the result is true unless a refusal arrives before
// requestRecordPermission returns. A source that offers no such request counts as granted.
bool AuthorizationUtil::audioAuthorizated()
{
    std::shared_ptr<MediaAuthorization> source = MediaAuthorization::current();
    if (!source->offersRecordPermissionRequest())
        return true;
    // The flag outlives this call: an answer that comes later lands in it harmlessly.
    auto granted = std::make_shared<bool>(true);
    source->requestRecordPermission([granted](bool answer) { *granted = answer; });
    return *granted;
}

}
