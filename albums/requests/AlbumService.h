// AlbumService: every photo of an album (for the browser) and the album the user uploaded into last.
//
//     auto service = std::make_shared<AlbumService>(screen);
//     service->getAllPhoto(imei, user->userId, user->userType, "44", user->schoolId, user->classId);
//     // later: screen->dataComplete(envelope, AlbumService::allPhotoTag)
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class AlbumService : public BaseService {
public:
    static constexpr RequestTagValue allPhotoTag = 3032;
    static constexpr RequestTagValue lastUploadAlbumTag = 4130;

    using BaseService::BaseService;

    void getAllPhoto(const std::string& imei, const Json& userId, const Json& userType, const Json& subjectId, const Json& schoolId,
        const Json& classId);
    // Asks as the signed-in user.
    void getLastUploadAlbum();
};

}
