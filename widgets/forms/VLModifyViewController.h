// VLModifyViewController: the base of the forms that change a published item (homework, answers,
// courses, recipes): the publish form opened with the item's texts and its existing photos or video,
// addressed by relative URLs. Existing photos come first in the grid and count against the nine.
//
//     form->selectImageUrl = split(record.photoUrls, ",");
//     form->thumbnailUrlArr = split(record.thumbnailUrls, ",");
#pragma once

#include "widgets/forms/PublishFormSteps.h"
#include "widgets/forms/VLMediaFormViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class VLModifyViewController : public VLMediaFormViewController {
public:
    using VLMediaFormViewController::VLMediaFormViewController;

    std::vector<std::string> thumbnailUrlArr;
    // What is kept of the existing video, photos and their thumbnails, in grid order.
    std::vector<std::string> changeVideoArr;
    std::vector<std::string> changePhotoArr;
    std::vector<std::string> changeThumbnailUrlArr;

    void initUiView() override;

    // The failed pending publication the form was opened with, if any.
    std::optional<long> pendingTaskId() const { return m_pendingTaskId; }

protected:
    // Takes a pending publication's items: the text, the pictures and video already uploaded (kept),
    // and those still to upload (shown as new once the form has loaded, from the files they are in).
    void takePendingItems(long taskId, const std::vector<std::shared_ptr<VLBackgroundTaskData>>& items);
    // After the form has loaded: the pending pictures, or the pending video, as new media.
    void showPendingMedia();
    // Removes the pending publication, once: after its replacement is queued.
    void dropPendingTask();
    // What removes the pending publication once a direct replacement is accepted (nothing without one).
    std::function<void()> pendingTaskDropper() const;
    // The kept pictures with their thumbnails, in grid order.
    std::vector<PublishFormSteps::KeptPicture> keptPictures() const;
    // "photoType" 1, "videoLogoUrl" and "url" of the kept video; empty without one.
    Json keptVideoParameters() const;

protected:
    int existingPhotoCount() const override { return static_cast<int>(changePhotoArr.size()); }
    bool hasExistingMedia() const override { return !changePhotoArr.empty() || !changeVideoArr.empty(); }
    void prepareExistingMedia() override;
    void showExistingPhotoCell(PhotoCell& cell, int row) override;
    void openExistingPhoto(int row) override;
    void deleteExistingPhoto(int row) override;
    void willPickFromLibrary() override;
    bool removeFirstVideo() override;

private:
    static std::optional<std::filesystem::path> pendingPictureFile(const VLBackgroundTaskData& item);

    std::optional<long> m_pendingTaskId;
    int m_lostPictures { 0 };
    std::vector<PickedPhoto> m_pendingPhotos;
    std::optional<std::filesystem::path> m_pendingVideo;
};

}
