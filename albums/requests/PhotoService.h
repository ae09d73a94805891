// PhotoService: the delegate-style requests of class and school albums and their photos: album
// pages, creation, update and deletion, photo pages, deletion, praise, descriptions, browse counts
// and the albums a user may upload into. Each operation sends one request with its own tag.
//
//     auto service = std::make_shared<PhotoService>(screen);
//     service->getAlbum(imei, user->userId, user->userType, 1, user->schoolId);
//     // later: screen->dataComplete(envelope, PhotoService::albumListTag)
#pragma once

#include "core/network/BaseService.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class PhotoService : public BaseService {
public:
    static constexpr RequestTagValue addAlbumTag = 3101;
    static constexpr RequestTagValue albumListTag = 3102;
    static constexpr RequestTagValue deleteAlbumTag = 3103;
    static constexpr RequestTagValue photoListTag = 3104;
    static constexpr RequestTagValue deletePhotoTag = 3105;
    static constexpr RequestTagValue praiseTag = 3106;
    static constexpr RequestTagValue savePhotoTag = 3040;
    static constexpr RequestTagValue updateAlbumTag = 4127;
    static constexpr RequestTagValue updatePhotoDesTag = 4128;
    static constexpr RequestTagValue canUploadAlbumTag = 4132;

    using BaseService::BaseService;

    void addAlbum(const std::string& imei, const Json& userId, const Json& userType, const std::string& name, const Json& schoolId,
        const Json& createId, const std::string& createName, const std::string& visibleClasses);
    void getAlbum(const std::string& imei, const Json& userId, const Json& userType, const Json& page, const Json& schoolId);
    void getPhoto(const std::string& imei, const Json& userId, const Json& userType, const Json& page, const Json& subjectId,
        const Json& schoolId, const Json& classId, const Json& type);
    void delAlbum(const std::string& imei, const Json& userId, const Json& userType, const std::string& albumIds);
    void delPhoto(const std::string& imei, const Json& userId, const Json& userType, const std::string& photoIds, const Json& subjectId);
    // The signed-in user's delete of the class-album photos `photoIds` ("9,4,7") of `albumId`, as
    // the app's ledger's send photosKey("deletePhoto", photoIds), from whichever screen; false when
    // that delete is out. The answer goes to `screen`'s delegate methods; a success is told first,
    // each photo as "photo" Deleted with its "albumId", to every screen that shows it.
    static bool sendDeletePhotos(const std::string& photoIds, const Json& albumId, std::weak_ptr<BaseServiceDelegate> screen);
    // Saves the class photo's new description as the app's ledger's send descriptionKey(photoId);
    // once the server has taken it, the session's saved descriptions hold it whether or not
    // `screen` is still there, and it is told as "photo" Renamed with its "description".
    // False while that photo's description is out.
    static bool sendPhotoDescription(const Json& photoId, const std::string& description, std::weak_ptr<BaseServiceDelegate> screen);
    static std::string descriptionKey(const Json& photoId);
    // The same for a photo of the user's own album ("app/myalbum/update", told as "myAlbumPhoto");
    // `answered` then runs in the scope of the screen that sent it.
    static bool sendMyAlbumPhotoDescription(const Json& photoId, const std::string& description, std::function<void(const Json* answer)> answered);
    static std::string myAlbumDescriptionKey(const Json& photoId);
    // What a description send records with its answer: the photo of `kind` told renamed on success.
    static std::function<void(const Json* answer)> describedOnSuccess(const char* kind, const Json& photoId, const std::string& description);
    // The ledger's key of a class photo's praise, from the browser or the album's cover.
    static std::string praiseKey(const Json& photoId);
    // Praises the photo of album `albumId` through the ledger; once the server has taken it, the
    // session's photo marks hold it praised whether or not `screen` is still there. False while
    // that praise is out.
    static bool sendPraisePhoto(const Json& photoId, const Json& albumId, std::weak_ptr<BaseServiceDelegate> screen);
    // Collects the photo with `tag` through the ledger, as InfoDetailService::collectKey(infoType,
    // photoId) (the kind the server files it under and its id); once the server has taken it,
    // `marks` (the session's collect marks of its kind of album) hold it collected whether or not
    // the screen that `carrier` answers is still there. False while that collect is out.
    static bool sendCollectPhoto(const Json& photoId, int infoType, RequestTagValue tag, std::shared_ptr<BaseServiceDelegate> carrier,
        Json& (*marks)());
    // The ledger's key of `action` on the photos `photoIds` ("9,4,7"): their ids sorted, so the
    // same photos make the same key whatever order they were chosen or shown in.
    static std::string photosKey(const std::string& action, const std::string& photoIds);
    // The delete of the user's own album photos `photoIds` ("12,15,9", sent in that order) through
    // "app/myalbum/delete", as the ledger's send photosKey("myAlbumDelete", photoIds) from the album
    // or its browser; false when that delete is out. A success is told first, each photo as
    // "myAlbumPhoto" Deleted; then the observers of
    // VLMyAlbumPhotoBrowser::deletedNotification whatever screen has gone; `answered` then runs
    // in the sender's scope (nullptr for a failure).
    static bool sendDeleteMyAlbumPhotos(const std::string& photoIds, std::function<void(const Json* answer)> answered);
    // Carries {"localPhotoId": photoId}, so the answer names the praised photo whatever it holds.
    void savePraise(const std::string& imei, const Json& userId, const Json& userType, const Json& photoId, const Json& schoolId,
        const Json& subjectId, const Json& classId);
    void postImageNew(const std::string& imei, const Json& userId, const Json& userType, const Json& subjectId, const Json& schoolId,
        const Json& classId, const std::string& url, const std::string& logoUrl, const std::string& description, int type, int isCover);

    // These read "account", "userId" and "userType" from the session record.
    void updateAlbum(const Json& albumId, const std::string& albumName, const std::string& visibleClassIds, const std::string& coverUrl,
        const Json& photoId);
    void updatePhotoDes(const Json& photoId, const std::string& description);
    void getCanUploadAlbum(const Json& currentPage);
    void addBrowseNum(const Json& photoId, RequestTagValue tag);

    // The server's base address followed by `path`.
    static std::string url(const std::string& path);
    // "imei", "userId", "userType" and "account" of the signed-in user.
    static Json sessionValues();
    // The "imei" value: the lower-case MD5 digest of the device identifier.
    static std::string deviceDigest();
    // The album screens' own text for a transport failure.
    static constexpr const char* networkFailureToast = "数据获取失败，请检查网络连接";
};

// CoverService: the cover, praise and browse counts of one album.
class CoverService : public BaseService {
public:
    static constexpr RequestTagValue albumCoverTag = 4131;

    using BaseService::BaseService;

    void getAlbumCover(const Json& albumId);
};

}
