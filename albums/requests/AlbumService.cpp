/*
 * Sends two album requests, one as a GET with its values in the query and one as a POST with a
 * body, each under its own tag so that the answer can be told apart.
 */
#include "albums/requests/AlbumService.h"

#include "albums/requests/PhotoService.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Url.h"

namespace vorlo {

void AlbumService::getAllPhoto(const std::string& imei, const Json& userId, const Json& userType, const Json& subjectId, const Json& schoolId,
    const Json& classId)
{
    const Url::QueryItems items { { "imei", imei }, { "userId", json::description(userId) }, { "userType", json::description(userType) },
        { "schoolId", json::description(schoolId) }, { "classId", json::description(classId) }, { "subjectId", json::description(subjectId) } };
    sendGetHttp(PhotoService::url("album.do?allPhoto&" + Url::queryString(items)), allPhotoTag);
}

void AlbumService::getLastUploadAlbum()
{
    // The caller passes no user: the identity is read from the signed-in user when the request is
    // made.
    sendPostHttpByBody(PhotoService::url("app/album/getLastUploadAlbum"), lastUploadAlbumTag, PhotoService::sessionValues());
}

}
