/*
 * Shares address building, value printing and answer checking among the notice requests.
 */
#include "core/requests/NoticeRequest.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"

namespace vorlo {

std::string NoticeRequest::actionUrl(const std::string& action, const Url::QueryItems& items)
{
    std::string url = Settings::value(SettingKey::baseUrl) + action;
    // The action brings its own "?", so items follow an "&": "notice.do?notice" with imei "ab"
    // ends in "notice.do?notice&imei=ab". Without items no stray "&" is added.
    if (!items.empty())
        url += "&" + Url::queryString(items);
    return url;
}

std::string NoticeRequest::deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

bool NoticeRequest::accepted(const Json* answer)
{
    // A null pointer means no answer, so it is handled before anything is dereferenced.
    if (!answer) {
        ToastChannel::show("数据获取失败，请检查网络连接");
        return false;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::description(*answer, "failInfo"));
        return false;
    }
    return true;
}

std::string NoticeRequest::text(const Json& value) { return json::isNull(value) ? std::string() : json::description(value); }

}
