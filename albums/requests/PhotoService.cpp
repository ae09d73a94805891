/*
 * Builds and sends the album and photo requests. The plain methods only put together a query or
 * body and send it under a tag. The send... functions wrap such a request in a ledger key, so that
 * the same action on the same photos isn't sent twice at once, and on success update the user's
 * stored marks and tell the observers. Their order matters: stored state first, then observers,
 * then the caller's own callback.
 */
#include "albums/requests/PhotoService.h"

#include "albums/browser/VLMyAlbumPhotoBrowser.h"

#include "core/network/CarriedAnswer.h"
#include "core/stores/DeviceIdTool.h"
#include "core/network/HttpRequestData.h"
#include "core/requests/InfoDetailService.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "core/stores/MD5.h"
#include "core/network/ResponseEnvelope.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"

#include <set>

namespace vorlo {

namespace {

// A value as a query's text: numbers and numeric text as they print, other texts as they are.
std::string text(const Json& value) { return json::description(value); }

// The action already holds the question mark, so the items are joined on with "&": "album.do?list"
// becomes "album.do?list&imei=...".
std::string query(const std::string& action, const Url::QueryItems& items)
{
    return PhotoService::url(action + "&" + Url::queryString(items));
}

}

// Plain concatenation: the paths used here start without a slash, so the separator has to come
// from the base URL setting.
std::string PhotoService::url(const std::string& path) { return Settings::value(SettingKey::baseUrl) + path; }

std::string PhotoService::deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

// Read afresh at each call, so a request carries the user signed in at that moment. Callers add
// their own fields to the returned object.
Json PhotoService::sessionValues()
{
    auto user = UserInfo::sharedUserInfo();
    return { { "imei", deviceDigest() }, { "userId", user->userId }, { "userType", user->userType },
        { "account", user->account } };
}

void PhotoService::addAlbum(const std::string& imei, const Json& userId, const Json& userType, const std::string& name, const Json& schoolId,
    const Json& createId, const std::string& createName, const std::string& visibleClasses)
{
    // The classes that may see the album go out under the key "classIds", as they do in
    // updateAlbum.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "name", name }, { "schoolId", schoolId },
        { "createId", createId }, { "createName", createName }, { "classIds", visibleClasses } };
    sendPostHttpByBody(url("album.do?save"), addAlbumTag, body);
}

void PhotoService::getAlbum(const std::string& imei, const Json& userId, const Json& userType, const Json& page, const Json& schoolId)
{
    // A query holds nothing but text, so the JSON values are turned into text here, whereas the
    // POST bodies keep them as they are.
    sendGetHttp(query("album.do?list",
                    { { "imei", imei }, { "userId", text(userId) }, { "userType", text(userType) }, { "schoolId", text(schoolId) },
                        { "page", text(page) } }),
        albumListTag);
}

void PhotoService::getPhoto(const std::string& imei, const Json& userId, const Json& userType, const Json& page, const Json& subjectId,
    const Json& schoolId, const Json& classId, const Json& type)
{
    sendGetHttp(query("album.do?albumPhotoList",
                    { { "imei", imei }, { "userId", text(userId) }, { "userType", text(userType) }, { "subjectId", text(subjectId) },
                        { "page", text(page) }, { "schoolId", text(schoolId) }, { "classId", text(classId) }, { "type", text(type) } }),
        photoListTag);
}

void PhotoService::delAlbum(const std::string& imei, const Json& userId, const Json& userType, const std::string& albumIds)
{
    sendGetHttp(query("album.do?delete",
                    { { "imei", imei }, { "userId", text(userId) }, { "userType", text(userType) }, { "albumIds", albumIds } }),
        deleteAlbumTag);
}

// The request lambda captures by reference, so it relies on being run before this function
// returns. The change records carry the album id along with each photo, so a listener can tell
// which album lost it.
bool PhotoService::sendDeletePhotos(const std::string& photoIds, const Json& albumId, std::weak_ptr<BaseServiceDelegate> screen)
{
    auto user = UserInfo::sharedUserInfo();
    // Every list of the album hears each photo gone, whichever screen sent it.
    return LedgerSendDelegate::send<PhotoService>(photosKey("deletePhoto", photoIds), std::move(screen),
        [&](PhotoService& service) { service.delPhoto(deviceDigest(), user->userId, user->userType, photoIds, albumId); },
        RecordChanges::toldOnSuccess(RecordChanges::eachOf(RecordChanges::kPhoto, photoIds, RecordChanges::What::Deleted, { { "albumId", albumId } })));
}

// The browsers that show the photo hear its new description, whichever one sent it.
std::function<void(const Json* answer)> PhotoService::describedOnSuccess(const char* kind, const Json& photoId, const std::string& description)
{
    // Shared by the school album and the user's own album; the kind keeps their listeners apart.
    return RecordChanges::toldOnSuccess({ { kind, photoId, RecordChanges::What::Renamed, { { "description", description } } } });
}

// Keyed by the photo alone and not by the text, so a second description for the same photo counts
// as the same send while the first is out.
std::string PhotoService::descriptionKey(const Json& photoId) { return SendLedger::key("photoDes", photoId); }

bool PhotoService::sendPhotoDescription(const Json& photoId, const std::string& description, std::weak_ptr<BaseServiceDelegate> screen)
{
    return LedgerSendDelegate::send<PhotoService>(descriptionKey(photoId), std::move(screen),
        [&](PhotoService& service) { service.updatePhotoDes(photoId, description); },
        [photoId, description, told = describedOnSuccess(RecordChanges::kPhoto, photoId, description)](const Json* answer) {
            // Stored only when the server accepted the text, and before the observers are told, so
            // one that reads the store already finds the new description.
            if (answer && ResponseEnvelope::hasSuccessResult(*answer))
                UserInfo::sharedUserInfo()->photoInfoDic()[PhotoStateKey::info(photoId)] = description;
            told(answer);
        });
}

std::string PhotoService::myAlbumDescriptionKey(const Json& photoId) { return SendLedger::key("myAlbumPhotoDes", photoId); }

// Returns false without calling `answered` when the ledger gives no ticket, so the caller must not
// wait for an answer then. Otherwise `answered` gets the answer whether it succeeded or not, and
// null when there is none.
bool PhotoService::sendMyAlbumPhotoDescription(const Json& photoId, const std::string& description, std::function<void(const Json* answer)> answered)
{
    auto ticket = SendLedger::shared().start(myAlbumDescriptionKey(photoId));
    if (!ticket)
        return false;
    HttpRequestData request;
    // The field is "ids" even though a single photo is sent.
    request.data["ids"] = json::text(photoId);
    request.data["description"] = description;
    auto told = describedOnSuccess(RecordChanges::kMyAlbumPhoto, photoId, description);
    SendLedger::post(*ticket, "app/myalbum/update", request.data, [photoId, description, told, answered = std::move(answered)](const Json* answer) {
        if (answer && ResponseEnvelope::hasSuccessResult(*answer))
            UserInfo::sharedUserInfo()->photoInfoDic()[PhotoStateKey::info(photoId)] = description;
        // Runs ahead of the caller's callback, so the other screens are already up to date when
        // the caller reacts.
        told(answer);
        if (answered)
            answered(answer);
    });
    return true;
}

std::string PhotoService::praiseKey(const Json& photoId) { return SendLedger::key("photoPraise", photoId); }

bool PhotoService::sendPraisePhoto(const Json& photoId, const Json& albumId, std::weak_ptr<BaseServiceDelegate> screen)
{
    auto user = UserInfo::sharedUserInfo();
    // The screen hears the photo sent for, whatever the answer names.
    auto carrier = std::make_shared<CarriedAnswer>(std::move(screen), "localPhotoId", photoId);
    // The key names only the photo, so a second tap on praise while the first is out is not sent
    // again.
    return LedgerSendDelegate::sendCarried<PhotoService>(praiseKey(photoId), std::move(carrier),
        [&](PhotoService& service) {
            service.savePraise(deviceDigest(), user->userId, user->userType, photoId, user->schoolId, albumId, user->classId);
        },
        [photoId](const Json* answer) {
            // The mark is set to 1 only after the server has accepted the praise; a failure leaves
            // the stored state as it was.
            if (answer && ResponseEnvelope::hasSuccessResult(*answer))
                UserInfo::sharedUserInfo()->photoZanDic()[PhotoStateKey::praised(photoId)] = 1;
        });
}

// `marks` is a function and not a reference, so the store to write to is looked up when the answer
// comes. The caller picks it, along with the info type and tag, which lets one function serve
// different kinds of photo.
bool PhotoService::sendCollectPhoto(const Json& photoId, int infoType, RequestTagValue tag, std::shared_ptr<BaseServiceDelegate> carrier,
    Json& (*marks)())
{
    auto user = UserInfo::sharedUserInfo();
    return LedgerSendDelegate::sendCarried<InfoDetailService>(InfoDetailService::collectKey(infoType, photoId), std::move(carrier),
        [&](InfoDetailService& service) { service.collect(deviceDigest(), user->userId, user->userType, photoId, infoType, tag); },
        [photoId, marks](const Json* answer) {
            // 0 is the value for a collected photo, the opposite of the praise mark, where 1 means
            // done.
            if (answer && ResponseEnvelope::hasSuccessResult(*answer))
                marks()[PhotoStateKey::collected(photoId)] = 0;
        });
}

// Gives the same key for the same photos whatever their order: "7,3,,7" and "3,7" both become
// "3,7", as the set sorts, drops repeats and the empty piece is skipped. The order is that of
// text, so "9,10" becomes "10,9"; that is enough, since the key is only compared.
std::string PhotoService::photosKey(const std::string& action, const std::string& photoIds)
{
    std::set<std::string> ids;
    for (std::string& id : split(photoIds, ","))
        if (!id.empty())
            ids.insert(std::move(id));
    std::string sorted;
    for (const std::string& id : ids)
        sorted += (sorted.empty() ? "" : ",") + id;
    return SendLedger::key(action, sorted);
}

// Sends one delete for all the ids. With no ticket it returns false and `answered` is never
// called.
bool PhotoService::sendDeleteMyAlbumPhotos(const std::string& photoIds, std::function<void(const Json* answer)> answered)
{
    auto ticket = SendLedger::shared().start(photosKey("myAlbumDelete", photoIds));
    if (!ticket)
        return false;
    HttpRequestData request;
    // The ids go out as the caller gave them; only the ledger key is sorted.
    request.data["ids"] = photoIds;
    // The album hears each photo gone, whichever screen sent it and whether or not it is still there.
    auto told = RecordChanges::toldOnSuccess(RecordChanges::eachOf(RecordChanges::kMyAlbumPhoto, photoIds, RecordChanges::What::Deleted));
    SendLedger::post(*ticket, "app/myalbum/delete", request.data, [told, answered = std::move(answered)](const Json* answer) {
        // The change records go first, so lists can drop the photos before the notification below
        // makes them read their first page again.
        told(answer);
        // Posted only for a delete the server confirmed; after a refusal or a failure there is
        // nothing new to read.
        if (answer && ResponseEnvelope::hasSuccessResult(*answer))
            NotificationCenter::defaultCenter().post(VLMyAlbumPhotoBrowser::deletedNotification);
        // The callback may be empty. It is called last and for failures too, so the caller can
        // bring its delete bar back.
        if (answered)
            answered(answer);
    });
    return true;
}

void PhotoService::delPhoto(const std::string& imei, const Json& userId, const Json& userType, const std::string& photoIds, const Json& subjectId)
{
    // The album is named "albumId" in this request, while getPhoto sends the same kind of value as
    // "subjectId".
    sendGetHttp(query("album.do?deletePhoto",
                    { { "imei", imei }, { "userId", text(userId) }, { "userType", text(userType) }, { "photoIds", photoIds },
                        { "albumId", text(subjectId) } }),
        deletePhotoTag);
}

void PhotoService::savePraise(const std::string& imei, const Json& userId, const Json& userType, const Json& photoId, const Json& schoolId,
    const Json& subjectId, const Json& classId)
{
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "photoId", photoId }, { "schoolId", schoolId },
        { "subjectId", subjectId }, { "classId", classId } };
    // The photo id is also kept beside the request under "localPhotoId", the name that
    // sendPraisePhoto's carrier uses, because the answer itself need not name the photo.
    setParam({ { "localPhotoId", photoId } });
    sendPostHttpByBody(url("album.do?savePraise"), praiseTag, body);
}

void PhotoService::postImageNew(const std::string& imei, const Json& userId, const Json& userType, const Json& subjectId, const Json& schoolId,
    const Json& classId, const std::string& path, const std::string& logoUrl, const std::string& description, int type, int isCover)
{
    // The picture is given by its path and thumbnail path and not as data. The user id is sent
    // twice, as the sender and as the creator.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "subjectId", subjectId }, { "schoolId", schoolId },
        { "classId", classId }, { "url", path }, { "logoUrl", logoUrl }, { "createId", userId }, { "description", description },
        { "type", type }, { "isCover", isCover } };
    sendPostImage({}, url("album.do?newSavePhoto"), savePhotoTag, body);
}

void PhotoService::updateAlbum(const Json& albumId, const std::string& albumName, const std::string& visibleClassIds, const std::string& coverUrl,
    const Json& photoId)
{
    // Starts from the session values, so the fields added below must not reuse their names or they
    // would overwrite the identity.
    Json body = sessionValues();
    body["albumId"] = albumId;
    body["albumName"] = albumName;
    body["classIds"] = visibleClassIds;
    body["coverUrl"] = coverUrl;
    body["coverPhotoId"] = photoId;
    sendPostHttpByBody(url("app/album/updateAlbum"), updateAlbumTag, body);
}

// Only sends. Storing the new text and telling the observers is left to sendPhotoDescription, so a
// direct call does neither.
void PhotoService::updatePhotoDes(const Json& photoId, const std::string& description)
{
    Json body = sessionValues();
    body["photoId"] = photoId;
    body["description"] = description;
    sendPostHttpByBody(url("app/album/updatePhotoDes"), updatePhotoDesTag, body);
}

void PhotoService::getCanUploadAlbum(const Json& currentPage)
{
    Json body = sessionValues();
    body["currentPage"] = currentPage;
    // Added by hand because the session values hold no school.
    body["schoolId"] = UserInfo::sharedUserInfo()->schoolId;
    sendPostHttpByBody(url("app/album/canUploadAlbum"), canUploadAlbumTag, body);
}

// The tag comes from the caller, so each screen can recognise its own answer.
void PhotoService::addBrowseNum(const Json& photoId, RequestTagValue tag)
{
    Json body = sessionValues();
    body["photoId"] = photoId;
    sendPostHttpByBody(url("app/album/addPhotoBrowseNum"), tag, body);
}

// Builds its body from the same session values as PhotoService, so both ask as the same user.
void CoverService::getAlbumCover(const Json& albumId)
{
    Json body = PhotoService::sessionValues();
    body["albumId"] = albumId;
    sendPostHttpByBody(PhotoService::url("app/album/getAlbumCoverInfo"), albumCoverTag, body);
}

}
