/*
 * Puts together a request's address from the base URL setting, and gives the digest and text forms
 * of values a request carries.
 */
#include "notices/NoticeRequest.h"

#include "core/DeviceIdTool.h"
#include "core/MD5.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"

namespace vorlo {

std::string NoticeRequest::actionUrl(const std::string& action, const Url::QueryItems& items)
{
    std::string url = Settings::value(SettingKey::baseUrl) + action;
    // The items follow a "&", so the "?" must come earlier in the address.
    if (!items.empty())
        url += "&" + Url::queryString(items);
    return url;
}

std::string NoticeRequest::deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

std::string NoticeRequest::text(const Json& value) { return json::isNull(value) ? std::string() : json::description(value); }

}
