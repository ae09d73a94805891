/*
 * Gathers the device and app values into a plain record, then copies that record into a request
 * body. The two steps are separate, so a caller can change a field in between.
 */
#include "core/requests/LoginDeviceFields.h"

#include "core/shell/AppDelegate.h"
#include "core/stores/DeviceIdTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Device.h"

#include <nlohmann/json.hpp>

namespace vorlo {

std::string LoginDeviceFields::shortVersion()
{
    auto info = Bundle::plist("Info.plist");
    return info ? json::description(*info, "CFBundleShortVersionString") : std::string();
}

LoginDeviceFields LoginDeviceFields::current()
{
    LoginDeviceFields fields;
    fields.imei = DeviceIdTool::UDID16();
    auto app = AppDelegate::shared();
    // Without an application delegate the client id is empty, and addTo still sends the key.
    fields.cid = app ? app->clientId() : std::string();
    fields.version = shortVersion();
    fields.mobileType = Device::current().model();
    fields.phoneOs = format("iOS %@", Device::current().systemVersion());
    fields.brand = "Apple";
    return fields;
}

void LoginDeviceFields::addTo(Json& body) const
{
    // Assigning by key overwrites an entry of the same name and keeps the others; a null body
    // becomes an object.
    body["cid"] = cid;
    body["version"] = version;
    body["mobileType"] = mobileType;
    body["phoneOs"] = phoneOs;
    body["brand"] = brand;
    body["imei"] = imei;
}

}
