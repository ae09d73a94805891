// LoginDeviceFields: what every login and registration request says of the device and the app:
// "imei" (the short device identifier itself), "cid" (the push client id), "version" (the app's
// short version string), "mobileType" (the model name), "phoneOs" and "brand".
#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

struct LoginDeviceFields {
    std::string imei;
    std::string cid;
    std::string version;
    std::string mobileType;
    std::string phoneOs;
    std::string brand;

    // The fields of this device and run.
    static LoginDeviceFields current();
    // The app's short version string ("CFBundleShortVersionString" of Info.plist).
    static std::string shortVersion();
    // Adds the six fields to `body`.
    void addTo(Json& body) const;
};

}
