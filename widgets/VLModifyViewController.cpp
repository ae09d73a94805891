#include "widgets/VLModifyViewController.h"

#include "core/AppSeams.h"
#include "core/UserInfo.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "widgets/PhotoCell.h"

#include <algorithm>

namespace vorlo {

void VLModifyViewController::prepareExistingMedia()
{
    changeVideoArr = selectVideoUrl;
    if (changeVideoArr.empty()) {
        changePhotoArr = selectImageUrl;
        changeThumbnailUrlArr = thumbnailUrlArr;
        return;
    }
    if (auto cover = addPicture.lock()) {
        cover->setHidden(false);
        cover->setImageWithURL(UserInfo::getImgUrl(changeVideoArr.front()), Image::imageNamed("user-logo"));
    }
    // The cover with its delete button and play mark; the labels stay hidden.
    for (const auto& weak : { std::weak_ptr<View>(deleteButton), std::weak_ptr<View>(videoPlayBtn) }) {
        if (auto view = weak.lock())
            view->setHidden(false);
    }
    if (auto grid = photoList.lock())
        grid->setHidden(true);
    if (auto remove = deleteButton.lock()) {
        remove->removeTarget(this);
        auto action = weakCall(&VLModifyViewController::deleteViedo);
        remove->addTarget([action](Control&) { action(); }, ControlEvent::TouchUpInside, this);
    }
}

void VLModifyViewController::initUiView()
{
    VLMediaFormViewController::initUiView();
    willPickFromLibrary();
    // The grid is as high as the existing photos need from the start.
    updateViewsFrameByPhotoAmount(shownCellCount());
}

void VLModifyViewController::willPickFromLibrary()
{
    for (const std::string& url : changePhotoArr) {
        if (std::find(selectedAssetURLs.begin(), selectedAssetURLs.end(), url) == selectedAssetURLs.end())
            selectedAssetURLs.push_back(url);
    }
}

void VLModifyViewController::showExistingPhotoCell(PhotoCell& cell, int row)
{
    if (cell.photo)
        cell.photo->setImageWithURL(UserInfo::getImgUrl(changePhotoArr.at(static_cast<std::size_t>(row))), Image::imageNamed("default-dym-image"));
}

void VLModifyViewController::openExistingPhoto(int row)
{
    std::vector<BrowserPhoto> photos;
    for (const std::string& url : changePhotoArr)
        photos.push_back(BrowserPhoto { nullptr, {}, UserInfo::getImgUrl(url) });
    if (const auto& show = AppSeams::shared().showActivityPhotoBrowser)
        show(std::move(photos), row, false);
}

void VLModifyViewController::deleteExistingPhoto(int row)
{
    const auto index = static_cast<std::size_t>(row);
    if (row < 0 || index >= changePhotoArr.size())
        return;
    std::erase(selectedAssetURLs, changePhotoArr[index]);
    changePhotoArr.erase(changePhotoArr.begin() + row);
    if (index < changeThumbnailUrlArr.size())
        changeThumbnailUrlArr.erase(changeThumbnailUrlArr.begin() + row);
    updateViewsFrameByPhotoAmount(shownCellCount());
    reloadGrid();
}

bool VLModifyViewController::removeFirstVideo()
{
    if (VLMediaFormViewController::removeFirstVideo())
        return true;
    if (changeVideoArr.empty())
        return false;
    changeVideoArr.erase(changeVideoArr.begin());
    return true;
}

}
