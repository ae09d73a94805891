// AuthorizationUtil: whether a screen may use the photo library, the camera or the microphone. Only
// a restricted or denied status says no: before the first question the answer is yes, so that the
// platform's own prompt appears when the screen goes on.
#pragma once

namespace vorlo {

class AuthorizationUtil {
public:
    AuthorizationUtil() = delete;

    static bool albumAuthorizated();
    static bool cameraAuthorizated();
    // The user's answer when it is known at once; yes while the user is being asked, and yes where
    // the record permission cannot be requested.
    static bool audioAuthorizated();
};

}
