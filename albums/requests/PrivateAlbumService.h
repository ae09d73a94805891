// PrivateAlbumService: the delegate-style requests of custom albums (the paid albums a parent orders
// for the child): the album list with its counters, status changes and renaming, the album's photos,
// praise, sharing, the order records and whether the custom-album tab shows.
//
//     auto service = std::make_shared<PrivateAlbumService>(screen);
//     service->getPrivateAlbum(imei, user->account, user->userId, user->userType, 1, -1);
//     // later: screen->dataComplete(envelope, PrivateAlbumService::albumListTag)
#pragma once

#include "core/network/BaseService.h"

#include <memory>

#include <string>

namespace vorlo {

class PrivateAlbumService : public BaseService {
public:
    static constexpr RequestTagValue albumListTag = 4300;
    static constexpr RequestTagValue updateAlbumTag = 4301;
    static constexpr RequestTagValue photoListTag = 4302;
    static constexpr RequestTagValue savePhotoTag = 4303;
    static constexpr RequestTagValue deletePhotoTag = 4305;
    static constexpr RequestTagValue orderRecordsTag = 4306;
    static constexpr RequestTagValue sharePhotoTag = 4307;
    static constexpr RequestTagValue viewTabTag = 4310;
    // Prefixes of the composite praise tags: the praise query on a tap, the query for the button, the praise.
    static constexpr int praiseQueryOnTapPrefix = 97;
    static constexpr int praiseQueryPrefix = 98;
    static constexpr int praiseSavePrefix = 99;

    using BaseService::BaseService;

    void getPrivateAlbum(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Json& page,
        int isDone);
    void uodatePrivateAlbum(const std::string& imei, const std::string& account, const Json& albumId, const Json& status, const Json& userId);
    // A decision on a custom album (the teacher's agree or reject, the parent's submit) as a send of
    // the app's ledger: one per album while it is out, from whichever screen; false when refused.
    // The screen hears the answer under updateAlbumTag while it lives.
    static bool sendAlbumStatus(const Json& albumId, const Json& status, std::weak_ptr<BaseServiceDelegate> screen);
    static std::string decisionKey(const Json& albumId);
    void updatePrivateAlbumName(const std::string& imei, const std::string& account, const Json& albumId, const std::string& albumName);
    // The rename of a custom album as a send of the app's ledger (renameKey): one per album while it
    // is out, from whichever screen; false when refused. The screen hears the answer under
    // updateAlbumTag while it lives.
    static bool sendAlbumName(const Json& albumId, const std::string& albumName, std::weak_ptr<BaseServiceDelegate> screen);
    static std::string renameKey(const Json& albumId);
    void PrivateAlbumPhotos(const std::string& imei, const std::string& account, const Json& albumId, const Json& page);
    void SaveCustomAlbumPhotos(const std::string& imei, const std::string& account, const Json& albumId, const std::string& photoUrl,
        const std::string& logoUrl, const Json& uploader);
    void DeleteCustomAlbumPhotos(const std::string& imei, const std::string& account, const Json& albumId, const std::string& ids);
    void PrivateAlbumOrderRecords(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Json& page);
    void shareCustomAlbumPhoto(const Json& photoId, const Json& albumId, const std::string& imgLogoUrl, const std::string& babyName,
        const std::string& photoUrl, const std::string& description);
    // Both praise requests carry {"localPhotoId": photoId}, so the answer names its photo even when
    // the composite tag cannot (an id too long for 32 bits saturates the tag).
    void PraiseInforCustomAlbumPhoto(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        const Json& photoId, const Json& albumId, const Json& operateType, const Json& operatorId, const Json& operatorType, int tag);
    void SavePraiseCustomAlbumPhoto(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        const Json& photoId, const Json& albumId, const Json& operateType, const Json& operatorId, const Json& operatorType);
    void IsViewPrivateXCtab(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Json& schoolId);

    // The prefix's digits followed by the photo id's, read as a 32-bit integer (saturating).
    static RequestTagValue compositeTag(int prefix, const Json& photoId);
};

}
