// UploadTaskRecord: one photo put on the album upload queue by the screen that queues the batch,
// and the two protocols between the queue, its rows and the album screens that show it.
#pragma once

#include "core/protocols/SelectPhotoPopDelegrate.h"

#include <string>

namespace vorlo {

struct UploadTaskRecord {
    static constexpr long long firstId = 1000;
    static constexpr const char* albumFolder = "/albumv3";

    long long id { firstId };   // 1000 plus the photo's place in the batch
    PickedPhoto asset;          // a library asset, or the path of a camera JPEG
    std::string albumName;      // shown in the row's title
    std::string albumId;        // the target album ("" for my album)
    std::string uploadPath;     // "/albumv3", or the custom album's order number
    std::string photoDetail;    // the description saved with the photo
};

// The kinds of upload a batch holds.
enum UploadTaskType { UploadTaskClassAlbum = 0, UploadTaskCustomAlbum = 1, UploadTaskMyAlbum = 2 };

// Told by each row when its attempt ends.
struct UploadImageToOSSDelegate {
    virtual ~UploadImageToOSSDelegate() = default;
    virtual void finishedUpload(bool success, bool isRetry, const std::string& albumId, long long photoId) = 0;
    // A row's photo was saved after the row had left the queue (deleted or cleared while its save
    // was out): the album learns of it all the same.
    virtual void removedRowSaved(const std::string& /*albumId*/, int /*taskType*/) { }
};

// Told by the queue when a batch has ended (needRefresh: at least one photo of it was saved).
struct ImageUploadManagerDelegate {
    virtual ~ImageUploadManagerDelegate() = default;
    virtual void finishedUpload(const std::string& albumId, bool needRefresh) = 0;
};

}
