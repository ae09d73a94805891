/*
 * Builds and sends the server requests for custom albums and their photos, turning most ids into
 * integers on the way. Most requests go out under a fixed tag, while the two praise requests carry
 * the photo id both in the tag and as a parameter, so their answers can be matched to a photo.
 * Status changes and renames can also go through the shared send ledger, which refuses a second
 * send with the same key while the first is out. Those two paths read the signed-in user
 * themselves; the plain requests mostly take the account values from the caller.
 */
#include "albums/requests/PrivateAlbumService.h"

#include "albums/requests/PhotoService.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace vorlo {

namespace {

// Reads an id held as text or as a number into one integer, so "12" and 12 give the same body
// value and the same ledger key.
Json integer(const Json& value) { return json::integerValue(value); }

// Shared by the praise query and the praise itself, so both describe the photo with the same
// fields. Only `photoId` is turned into an integer; the other values go out as the caller holds
// them.
Json praiseBody(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Json& photoId,
    const Json& albumId, const Json& operateType, const Json& operatorId, const Json& operatorType)
{
    return { { "imei", imei }, { "account", account }, { "userId", userId }, { "userType", userType }, { "photoId", integer(photoId) },
        { "albumId", albumId }, { "operateType", operateType }, { "operatorId", operatorId }, { "operatorType", operatorType } };
}

}

RequestTagValue PrivateAlbumService::compositeTag(int prefix, const Json& photoId)
{
    // Joins text, not numbers: prefix 99 and photo 1234 make "991234", read back as tag 991234.
    // The three prefixes have two digits each, so one photo's praise requests get different tags
    // unless they saturate.
    const std::string digits = std::to_string(prefix) + json::description(photoId);
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars leaves `value` at 0, so the error has to be tested as well as the
    // size. Ids of up to seven digits fit behind a prefix: 99 and 1234567 give 991234567, while 99
    // and 12345678 give 9912345678, above 2147483647, and the tag becomes that maximum. Photos
    // that saturate share one tag.
    if (error == std::errc::result_out_of_range || value > std::numeric_limits<RequestTagValue>::max())
        return std::numeric_limits<RequestTagValue>::max();
    return static_cast<RequestTagValue>(value);
}

void PrivateAlbumService::getPrivateAlbum(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Json& page, int isDone)
{
    // `isDone` is sent only when it is 0; with another value, such as -1, the field is left out.
    // The user type goes into the path instead of the body, so type 2 asks
    // "app/customAlbum/album/2/query".
    Json body = { { "imei", imei }, { "account", account }, { "userId", integer(userId) }, { "page", integer(page) } };
    if (isDone == 0)
        body["isDone"] = 0;
    sendPostHttpByParam(PhotoService::url("app/customAlbum/album/" + std::to_string(json::integerValue(userType)) + "/query"), albumListTag, body);
}

void PrivateAlbumService::uodatePrivateAlbum(const std::string& imei, const std::string& account, const Json& albumId, const Json& status,
    const Json& userId)
{
    // Shares its path and tag with updatePrivateAlbumName: the body has "status" here and
    // "albumName" there, so the tag alone does not say which change was answered.
    Json body = { { "imei", imei }, { "account", account }, { "id", integer(albumId) }, { "status", integer(status) }, { "userId", integer(userId) } };
    sendPostHttpByBody(PhotoService::url("app/customAlbum/album/update"), updateAlbumTag, body);
}

// Kept apart from renameKey, so a decision and a rename of one album can be out together, while
// two decisions on it cannot.
std::string PrivateAlbumService::decisionKey(const Json& albumId) { return SendLedger::key("albumDecision", integer(albumId)); }

bool PrivateAlbumService::sendAlbumStatus(const Json& albumId, const Json& status, std::weak_ptr<BaseServiceDelegate> screen)
{
    auto user = UserInfo::sharedUserInfo();
    return LedgerSendDelegate::send<PrivateAlbumService>(decisionKey(albumId), std::move(screen), [&](PrivateAlbumService& service) {
        service.uodatePrivateAlbum(PhotoService::deviceDigest(), user->account, albumId, status, json::integerValue(user->userId));
    });
}

void PrivateAlbumService::updatePrivateAlbumName(const std::string& imei, const std::string& account, const Json& albumId, const std::string& albumName)
{
    Json body = { { "imei", imei }, { "account", account }, { "id", integer(albumId) }, { "albumName", albumName } };
    sendPostHttpByBody(PhotoService::url("app/customAlbum/album/update"), updateAlbumTag, body);
}

std::string PrivateAlbumService::renameKey(const Json& albumId) { return SendLedger::key("customAlbumRename", integer(albumId)); }

bool PrivateAlbumService::sendAlbumName(const Json& albumId, const std::string& albumName, std::weak_ptr<BaseServiceDelegate> screen)
{
    const std::string account = UserInfo::sharedUserInfo()->account;
    // Every screen that shows the album's name hears it renamed, whichever screen sent it.
    return LedgerSendDelegate::send<PrivateAlbumService>(renameKey(albumId), std::move(screen),
        [&](PrivateAlbumService& service) { service.updatePrivateAlbumName(PhotoService::deviceDigest(), account, albumId, albumName); },
        RecordChanges::toldOnSuccess({ { RecordChanges::kCustomAlbum, integer(albumId), RecordChanges::What::Renamed, { { "albumName", albumName } } } }));
}

void PrivateAlbumService::PrivateAlbumPhotos(const std::string& imei, const std::string& account, const Json& albumId, const Json& page)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", UserInfo::sharedUserInfo()->userId }, { "albumId", integer(albumId) },
        { "page", integer(page) } };
    sendPostHttpByParam(PhotoService::url("app/customAlbum/albumPhotos/query"), photoListTag, body);
}

void PrivateAlbumService::SaveCustomAlbumPhotos(const std::string& imei, const std::string& account, const Json& albumId,
    const std::string& photoUrl, const std::string& logoUrl, const Json& uploader)
{
    Json body = { { "imei", imei }, { "account", account }, { "albumId", integer(albumId) }, { "photoUrl", photoUrl }, { "logoUrl", logoUrl },
        { "uploader", integer(uploader) } };
    sendPostHttpByBody(PhotoService::url("app/customAlbum/albumPhotos/save"), savePhotoTag, body);
}

void PrivateAlbumService::DeleteCustomAlbumPhotos(const std::string& imei, const std::string& account, const Json& albumId, const std::string& ids)
{
    Json body = { { "imei", imei }, { "account", account }, { "albumId", integer(albumId) }, { "ids", ids } };
    sendPostHttpByParam(PhotoService::url("app/customAlbum/albumPhotos/delete"), deletePhotoTag, body);
}

void PrivateAlbumService::PrivateAlbumOrderRecords(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Json& page)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", integer(userId) }, { "userType", integer(userType) },
        { "page", integer(page) } };
    sendPostHttpByParam(PhotoService::url("app/customServer/orderRecords/1"), orderRecordsTag, body);
}

void PrivateAlbumService::shareCustomAlbumPhoto(const Json& photoId, const Json& albumId, const std::string& imgLogoUrl,
    const std::string& babyName, const std::string& photoUrl, const std::string& description)
{
    // Unlike the other bodies here, this one has no "imei", "account" or user fields, only the
    // photo, its album and what is shown with it.
    Json body = { { "photoId", integer(photoId) }, { "albumId", integer(albumId) }, { "imgLogoUrl", imgLogoUrl }, { "babyName", babyName },
        { "photoUrl", photoUrl }, { "description", description } };
    sendPostHttpByBody(PhotoService::url("photoStatic/sharePhoto"), sharePhotoTag, body);
}

void PrivateAlbumService::PraiseInforCustomAlbumPhoto(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const Json& photoId, const Json& albumId, const Json& operateType, const Json& operatorId, const Json& operatorType,
    int tag)
{
    // Set before the send so that it goes with this request. `tag` is a prefix, not a whole tag:
    // 98 with photo 5 asks under 985.
    setParam({ { "localPhotoId", photoId } });
    sendPostHttpByBody(PhotoService::url("app/customAlbum/praise/info"), compositeTag(tag, photoId),
        praiseBody(imei, account, userId, userType, photoId, albumId, operateType, operatorId, operatorType));
}

void PrivateAlbumService::SavePraiseCustomAlbumPhoto(const std::string& imei, const std::string& account, const Json& userId,
    const Json& userType, const Json& photoId, const Json& albumId, const Json& operateType, const Json& operatorId, const Json& operatorType)
{
    // Carries the same parameter as the praise query, but the prefix is fixed, so the two answers
    // for photo 5 stay apart: 995 here against 985 there.
    setParam({ { "localPhotoId", photoId } });
    sendPostHttpByBody(PhotoService::url("app/customAlbum/praise/save"), compositeTag(praiseSavePrefix, photoId),
        praiseBody(imei, account, userId, userType, photoId, albumId, operateType, operatorId, operatorType));
}

void PrivateAlbumService::IsViewPrivateXCtab(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
    const Json& schoolId)
{
    Json body = { { "imei", imei }, { "account", account }, { "userId", integer(userId) }, { "userType", integer(userType) },
        { "schoolId", integer(schoolId) } };
    sendPostHttpByBody(PhotoService::url("app/customAlbum/isViewPrivateXCtab"), viewTabTag, body);
}

}
