/*
 * Sends the collect and share requests as JSON posts and names the collect's ledger entry. The
 * collect takes the person's ids from its caller, while both share requests read them from the
 * session record when called. Nothing here touches the ledger itself: collectKey only builds the
 * key.
 */
#include "core/requests/InfoDetailService.h"

#include "core/network/SendLedger.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"

namespace vorlo {

std::string InfoDetailService::collectKey(int infoType, const Json& id)
{
    // The kind is part of the key, so equal ids of two kinds stay apart: kind 1 with id 57 gives
    // the item part "1:57".
    return SendLedger::key("addCollContent", std::to_string(infoType) + ":" + json::text(id));
}

void InfoDetailService::collect(const std::string& imei, const Json& userId, const Json& userType, const Json& inforId, int inforType,
    RequestTagValue tag)
{
    // The item's id travels under "typeId"; its kind is the separate "infoType".
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "typeId", inforId }, { "infoType", inforType } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "static/addCollContent", tag, body);
}

void InfoDetailService::getShareUrl(const std::string& imei, std::int64_t inforId)
{
    auto user = UserInfo::sharedUserInfo();
    Json body = { { "imei", imei }, { "inforId", inforId }, { "userId", user->userId }, { "userType", user->userType } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "inforStatic/shareInfor", shareInfoTag, body);
}

void InfoDetailService::sharePhoto(const Json& photoId, const Json& type, const std::string& infoUrl, const std::string& videoLogoUrl,
    const std::string& time, const std::string& content)
{
    auto user = UserInfo::sharedUserInfo();
    // The device digest is computed here, not passed in as for the other requests, and
    // "imgLogoUrl" is the session user's picture, not the shared photo.
    Json body = { { "imei", MD5::md5(DeviceIdTool::UDID16()) }, { "userId", user->userId }, { "userType", user->userType },
        { "account", user->account }, { "imgLogoUrl", user->logoUrl() }, { "photoId", photoId }, { "type", type }, { "time", time },
        { "infoUrl", infoUrl }, { "videoLogoUrl", videoLogoUrl }, { "content", content } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "app/album/shareAlbum", sharePhotoTag, body);
}

}
