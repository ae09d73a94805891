// ProfileSend: the signed-in person's base information sent as a send of the app's ledger, from the
// profile or the nickname editor under the one key of the person's profile. The session record
// takes the profile the server stored whether or not the screen that sent it is still there; then
// that screen hears the answer, in its own scope.
//
//     if (!ProfileSend::send(profile, weakScreen))
//         return;                                // a change of the profile is out already
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/requests/MemberDetailService.h"

#include <functional>
#include <memory>

namespace vorlo {

namespace ProfileSend {

// A change of the signed-in person's profile is out, from any screen.
bool isBusy();
// Sends `profile`; false, sending nothing, while a change is out. `stored` runs once the session
// record has taken the stored profile, whether or not the screen is there.
bool send(const MemberDetailService::Profile& profile, std::weak_ptr<BaseServiceDelegate> screen, std::function<void()> stored = {});

}

}
