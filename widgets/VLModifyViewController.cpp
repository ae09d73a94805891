/*
 * Fills a media form with what a publication already has, either photos and thumbnails or a video,
 * and lets the user remove parts of it. takePendingItems() sorts the items of an unfinished task
 * into the form's fields, prepareExistingMedia() copies the existing addresses into editable
 * lists, and showPendingMedia() displays media not yet uploaded. The order matters, since
 * addresses added after the copying do not reach the editable lists. The kept-media methods then
 * report what is left after editing.
 */
#include "widgets/VLModifyViewController.h"

#include "core/AppSeams.h"
#include "core/UserInfo.h"
#include "core/VLBackgroundTaskManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/VideoAsset.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "widgets/PhotoCell.h"

#include <algorithm>

namespace vorlo {

// Video and photos exclude each other here: with a video present, the photo lists are not filled
// and the grid is hidden. Edits go to the `change` lists and leave the `select` lists as they
// were.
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
        // Clears the actions registered for this object first, so that one tap does not run an
        // earlier action as well as this one.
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

// Marks the existing photos as already selected. Addresses in the list are skipped, so repeated
// calls add no duplicates.
void VLModifyViewController::willPickFromLibrary()
{
    for (const std::string& url : changePhotoArr) {
        if (std::find(selectedAssetURLs.begin(), selectedAssetURLs.end(), url) == selectedAssetURLs.end())
            selectedAssetURLs.push_back(url);
    }
}

void VLModifyViewController::showExistingPhotoCell(PhotoCell& cell, int row)
{
    // at() throws for a row outside the existing photos, so the caller must pass a row within
    // them.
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

// Removes one existing photo from all three lists, then resizes the grid before reloading it. A
// row out of range changes nothing.
void VLModifyViewController::deleteExistingPhoto(int row)
{
    const auto index = static_cast<std::size_t>(row);
    if (row < 0 || index >= changePhotoArr.size())
        return;
    // Must come before the erase below, which would put another photo at this index or none.
    std::erase(selectedAssetURLs, changePhotoArr[index]);
    changePhotoArr.erase(changePhotoArr.begin() + row);
    // The thumbnail list may be shorter than the photo list, so it has a bound of its own.
    if (index < changeThumbnailUrlArr.size())
        changeThumbnailUrlArr.erase(changeThumbnailUrlArr.begin() + row);
    updateViewsFrameByPhotoAmount(shownCellCount());
    reloadGrid();
}

// The base form's video goes first; an existing one is removed only when the base had none to
// remove.
bool VLModifyViewController::removeFirstVideo()
{
    if (VLMediaFormViewController::removeFirstVideo())
        return true;
    if (changeVideoArr.empty())
        return false;
    changeVideoArr.erase(changeVideoArr.begin());
    return true;
}

namespace {

// Copies the picture into a temporary folder, so the form no longer depends on the task's file.
// Prefix "p", task 12 and index 3 give "p12_3.jpg"; the index keeps copies of one task apart. An
// unreadable or empty file, or a failed write, gives no value.
std::optional<std::string> copyOfPendingPicture(const std::filesystem::path& file, const std::string& folderName, const std::string& prefix,
    long taskId, std::size_t index)
{
    auto bytes = Sandbox::readFile(file);
    if (!bytes || bytes->empty())
        return std::nullopt;
    const auto folder = Sandbox::temporary() / folderName;
    Sandbox::createDirectory(folder);
    const auto copy = folder / format("%@%ld_%ld.jpg", prefix, taskId, static_cast<long>(index));
    if (!Sandbox::writeFile(copy, *bytes))
        return std::nullopt;
    return copy.string();
}

}

// Text and uploaded media go into the form's ordinary fields, while media not yet uploaded waits
// in the pending members for showPendingMedia(). A picture that cannot be copied is logged and
// left out, and the remaining items are still taken.
void VLModifyViewController::takePendingItems(long taskId, const std::vector<std::shared_ptr<VLBackgroundTaskData>>& items,
    const std::string& copyFolder, const std::string& prefix)
{
    m_pendingTaskId = taskId;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        if (item.dataType == VLBackgroundTaskData::Text) {
            txtContent = item.content;
        } else if (item.dataType == VLBackgroundTaskData::Picture && item.uploadSuccess) {
            selectImageUrl.push_back(item.content);
            thumbnailUrlArr.push_back(item.thumbnailOssUrl);
        } else if (item.dataType == VLBackgroundTaskData::Picture) {
            if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item.asset); asset && *asset) {
                m_pendingPhotos.emplace_back(*asset);
                continue;
            }
            const auto* path = std::get_if<std::filesystem::path>(&item.asset);
            // Without a path in `asset`, the item's file name is used; if that is empty too, no
            // copy is tried.
            const std::filesystem::path file = path ? *path : std::filesystem::path(item.fileName);
            if (auto copy = file.empty() ? std::nullopt : copyOfPendingPicture(file, copyFolder, prefix, taskId, i))
                m_pendingPhotos.emplace_back(*copy);
            else
                Log::warning("Publish", "a picture of the pending publication cannot be read");
        } else if (item.dataType == VLBackgroundTaskData::Video && item.uploadSuccess) {
            // For a video, `selectImageUrl` carries the video's content address and
            // `selectVideoUrl` its cover; keptVideoParameters() reads them back in those roles.
            // Both assignments replace what earlier items added.
            selectImageUrl = { item.content };
            selectVideoUrl = { item.thumbnailOssUrl };
        } else if (item.dataType == VLBackgroundTaskData::Video && !item.fileName.empty()) {
            m_pendingVideo = std::filesystem::path(item.fileName);
        }
    }
    if (!selectVideoUrl.empty())
        thumbnailUrlArr.clear();
}

void VLModifyViewController::showPendingMedia()
{
    if (!m_pendingPhotos.empty()) {
        photoArr = m_pendingPhotos;
        // The small pictures, the camera count and the grid's height all follow from `photoArr`,
        // so it is set first and the grid is reloaded last.
        createLogo();
        numOfphotoFromCamera = caculatePhotoFromCameraCount();
        updateViewsFrameByPhotoAmount(shownCellCount());
        reloadGrid();
    }
    // A pending video is shown only when the form holds no other media, including the photos just
    // put in above.
    if (m_pendingVideo && changeVideoArr.empty() && photoArr.empty() && changePhotoArr.empty()) {
        auto info = VideoAsset::probe(*m_pendingVideo);
        // A file that cannot be probed is still shown, with a duration of 0.
        didFinishRecorde(*m_pendingVideo, m_pendingVideo->filename().string(), info ? info->duration.seconds() : 0);
    }
}

// Forgetting the id after the deletion makes a second call do nothing.
void VLModifyViewController::dropPendingTask()
{
    if (!m_pendingTaskId)
        return;
    VLBackgroundTaskManager::sharedInstance()->deleteTask(*m_pendingTaskId);
    m_pendingTaskId.reset();
}

// Pairs photos and thumbnails by position. With three photos and two thumbnails, the third photo
// gets an empty thumbnail address.
std::vector<PublishFormSteps::KeptPicture> VLModifyViewController::keptPictures() const
{
    std::vector<PublishFormSteps::KeptPicture> kept;
    for (std::size_t i = 0; i < changePhotoArr.size(); ++i)
        kept.push_back({ changePhotoArr[i], i < changeThumbnailUrlArr.size() ? changeThumbnailUrlArr[i] : std::string() });
    return kept;
}

// Gives an empty object once the video has been removed, and a null `url` when the content address
// is not known.
Json VLModifyViewController::keptVideoParameters() const
{
    if (changeVideoArr.empty())
        return Json::object();
    return { { "photoType", 1 }, { "videoLogoUrl", changeVideoArr.front() },
        { "url", selectImageUrl.empty() ? Json() : Json(selectImageUrl.front()) } };
}

}
