// CenterMenuScreen: which screen a choice of the centre publish menu opens, with the values it is
// made with. The album, activity and video screens build it (AppSeams::makeCenterMenuScreen).
#pragma once

namespace vorlo {

struct CenterMenuScreen {
    enum class Kind {
        AlbumList,            // AlbumListViewController
        AddPhoto,             // AddPhotoViewController(actionType, taskType, fromFirstPage)
        UploadShortVideo,     // UploadShortVideoViewController(tag)
        PublishImage,         // PublishImageViewController: imagePickerType, isFromFirstPage
        PublishVideo,         // PublishVideoViewController(uploadType): imagePickerType, isFromFirstPage
    };
    Kind kind { Kind::AlbumList };
    int actionType { 0 };
    int taskType { 0 };
    bool fromFirstPage { false };
    int tag { 0 };
    int uploadType { 0 };
    int imagePickerType { 0 };
    bool operator==(const CenterMenuScreen&) const = default;
};

}
