// DeviceIdTool: the device identifier by which the server knows this installation, made once and
// kept in the keychain item described "UUID". The identifier is never logged.
//
//     std::string imei = MD5::md5(DeviceIdTool::UDID16());
#pragma once

#include <optional>
#include <string>

namespace vorlo {

class DeviceIdTool {
public:
    DeviceIdTool() = delete;

    // The stored identifier; made (and stored) on the first call of an installation.
    static std::string UDID();
    // UDID from its 17th character.
    static std::string UDID16();
    // A new vendor-style identifier: 32 upper-case hexadecimal digits grouped 8-4-4-4-12.
    static std::string _UDID_iOS7();

    static std::optional<std::string> getUDIDFromKeyChain();
    // Updates the item when one exists, else adds it.
    static bool settUDIDToKeyChain(const std::string& udid);
    static bool updateUDIDInKeyChain(const std::string& udid);
    static bool removeUDIDFromKeyChain();
};

}
