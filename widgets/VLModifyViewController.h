// VLModifyViewController: the base of the forms that change a published item (homework, answers,
// courses, recipes): the publish form opened with the item's texts and its existing photos or video,
// addressed by relative URLs. Existing photos come first in the grid and count against the nine.
//
//     form->selectImageUrl = split(record.photoUrls, ",");
//     form->thumbnailUrlArr = split(record.thumbnailUrls, ",");
#pragma once

#include "widgets/VLMediaFormViewController.h"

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

protected:
    int existingPhotoCount() const override { return static_cast<int>(changePhotoArr.size()); }
    bool hasExistingMedia() const override { return !changePhotoArr.empty() || !changeVideoArr.empty(); }
    void prepareExistingMedia() override;
    void showExistingPhotoCell(PhotoCell& cell, int row) override;
    void openExistingPhoto(int row) override;
    void deleteExistingPhoto(int row) override;
    void willPickFromLibrary() override;
    bool removeFirstVideo() override;
};

}
