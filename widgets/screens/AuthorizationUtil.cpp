/*
 * Turns the platform's permission answers into plain yes or no values.
 */
#include "widgets/screens/AuthorizationUtil.h"

#include "platform/media/MediaAuthorization.h"

#include <memory>

namespace vorlo {

namespace {
// Every status but a refusal counts as allowed, including one where the user has not been asked
// yet.
bool allows(AuthorizationStatus status)
{
    return status != AuthorizationStatus::Restricted && status != AuthorizationStatus::Denied;
}
}

bool AuthorizationUtil::albumAuthorizated()
{
    return allows(MediaAuthorization::status(MediaAccess::PhotoLibrary));
}

bool AuthorizationUtil::cameraAuthorizated()
{
    return allows(MediaAuthorization::status(MediaAccess::Camera));
}

bool AuthorizationUtil::audioAuthorizated()
{
    // The flag outlives this call: an answer that comes later lands in it harmlessly.
    auto granted = std::make_shared<bool>(true);
    // The result stays true unless a refusal arrives before requestAccess returns.
    MediaAuthorization::requestAccess(MediaAccess::Microphone, [granted](bool answer) { *granted = answer; });
    return *granted;
}

}
