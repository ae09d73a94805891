/*
 * Opens the media form on an item that already has photos or a video, and keeps that media apart
 * from what the user adds. prepareExistingMedia copies the select lists into the change lists; the
 * grid hooks edit those copies, and keptPictures and keptVideoParameters read them back. A failed
 * pending publication comes in through takePendingItems, which has to run before that copy because
 * it fills the select lists. showPendingMedia adds what was not uploaded yet, once the views
 * exist.
 */
#include "widgets/forms/VLModifyViewController.h"

#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/background/VLBackgroundTask.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/VideoAsset.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "widgets/cells/PhotoCell.h"

#include <algorithm>

namespace vorlo {

namespace {

// Said when pictures of a pending publication could not be kept for the form.
constexpr const char* kLostPicturesToast = "有%ld张图片已无法读取，请重新添加";

}

void VLModifyViewController::prepareExistingMedia()
{
    // A video excludes photos: when there is a cover here, selectImageUrl holds the video's own
    // address, which must not reach changePhotoArr and show up as a picture.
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
    // Runs at set-up and may run again: a URL already listed is skipped, and a deleted photo is no
    // longer in changePhotoArr, so it does not come back.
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
    // The URL is read before changePhotoArr shrinks, as the same index names the next photo
    // afterwards.
    std::erase(selectedAssetURLs, changePhotoArr[index]);
    changePhotoArr.erase(changePhotoArr.begin() + row);
    // The thumbnail list may be the shorter one. With photos a, b, c and thumbnails x, y, deleting
    // row 0 leaves b, c and y, so b still pairs with y.
    if (index < changeThumbnailUrlArr.size())
        changeThumbnailUrlArr.erase(changeThumbnailUrlArr.begin() + row);
    updateViewsFrameByPhotoAmount(shownCellCount());
    reloadGrid();
}

bool VLModifyViewController::removeFirstVideo()
{
    // A recorded video goes first and the existing one only when none was recorded, so one call
    // takes out at most one.
    if (VLMediaFormViewController::removeFirstVideo())
        return true;
    if (changeVideoArr.empty())
        return false;
    changeVideoArr.erase(changeVideoArr.begin());
    return true;
}

void VLModifyViewController::takePendingItems(long taskId, const std::vector<std::shared_ptr<VLBackgroundTaskData>>& items)
{
    m_pendingTaskId = taskId;
    for (const auto& held : items) {
        const auto& item = *held;
        if (item.dataType == VLBackgroundTaskData::Text) {
            txtContent = item.content;
        } else if (item.dataType == VLBackgroundTaskData::Picture && item.uploadSuccess) {
            selectImageUrl.push_back(item.content);
            thumbnailUrlArr.push_back(item.thumbnailOssUrl);
        } else if (item.dataType == VLBackgroundTaskData::Picture) {
            // A library asset is used as it is and needs no file; another kind of source, or a
            // null asset, goes on to the file search.
            if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item.asset); asset && *asset) {
                m_pendingPhotos.emplace_back(*asset);
                continue;
            }
            if (auto file = pendingPictureFile(item))
                m_pendingPhotos.emplace_back(file->string());
            else
                ++m_lostPictures;
        } else if (item.dataType == VLBackgroundTaskData::Video && item.uploadSuccess) {
            // Assigned, not appended: pictures collected so far are replaced, and the video's
            // address is in front, where keptVideoParameters reads it.
            selectImageUrl = { item.content };
            selectVideoUrl = { item.thumbnailOssUrl };
        } else if (item.dataType == VLBackgroundTaskData::Video && !item.fileName.empty()) {
            m_pendingVideo = std::filesystem::path(item.fileName);
        }
    }
    if (!selectVideoUrl.empty())
        thumbnailUrlArr.clear();
}

// The file of a pending picture: the queue's own cached copy first, then the file it was chosen
// from. The replacement task takes the same file, so nothing is copied; the pending task is dropped
// only after its replacement is queued, and the queue keeps a file that a queued task still names.
std::optional<std::filesystem::path> VLModifyViewController::pendingPictureFile(const VLBackgroundTaskData& item)
{
    if (VLBackgroundTask::isQueueCacheFile(item.fileName) && Sandbox::fileExists(item.fileName))
        return std::filesystem::path(item.fileName);
    // Null when the asset is not a path; the empty path put in its place is skipped, and fileName
    // is tried last, even outside the queue's cache.
    const auto* path = std::get_if<std::filesystem::path>(&item.asset);
    for (const std::filesystem::path& file : { path ? *path : std::filesystem::path(), std::filesystem::path(item.fileName) })
        if (!file.empty() && Sandbox::fileExists(file))
            return file;
    Log::warning("Publish", "a picture of the pending publication cannot be read");
    return std::nullopt;
}

void VLModifyViewController::showPendingMedia()
{
    if (m_lostPictures > 0)
        ToastChannel::show(format(kLostPicturesToast, static_cast<long long>(m_lostPictures)));
    if (!m_pendingPhotos.empty()) {
        // Replaces photoArr as a whole, so this belongs before the user adds anything. The
        // thumbnails have to match it before the grid is reloaded.
        photoArr = m_pendingPhotos;
        createLogo();
        numOfphotoFromCamera = caculatePhotoFromCameraCount();
        updateViewsFrameByPhotoAmount(shownCellCount());
        reloadGrid();
    }
    // One photo, kept or pending, or a kept video is enough to leave the pending video out. A
    // failed probe still shows it, with duration 0.
    if (m_pendingVideo && changeVideoArr.empty() && photoArr.empty() && changePhotoArr.empty()) {
        auto info = VideoAsset::probe(*m_pendingVideo);
        didFinishRecorde(*m_pendingVideo, m_pendingVideo->filename().string(), info ? info->duration.seconds() : 0);
    }
}

void VLModifyViewController::dropPendingTask()
{
    if (!m_pendingTaskId)
        return;
    VLBackgroundTaskManager::sharedInstance()->deleteTask(*m_pendingTaskId);
    // Forgetting the id makes a second call do nothing, and pendingTaskDropper gives an empty
    // function from then on.
    m_pendingTaskId.reset();
}

std::function<void()> VLModifyViewController::pendingTaskDropper() const
{
    if (!m_pendingTaskId)
        return {};
    // Only the id is captured, not the form, so this can run after the form is gone. Callers have
    // to test for the empty function, since calling one throws.
    return [taskId = *m_pendingTaskId] { VLBackgroundTaskManager::sharedInstance()->deleteTask(taskId); };
}

std::vector<PublishFormSteps::KeptPicture> VLModifyViewController::keptPictures() const
{
    std::vector<PublishFormSteps::KeptPicture> kept;
    // Pairs by index: three photos with two thumbnails give the third an empty thumbnail.
    for (std::size_t i = 0; i < changePhotoArr.size(); ++i)
        kept.push_back({ changePhotoArr[i], i < changeThumbnailUrlArr.size() ? changeThumbnailUrlArr[i] : std::string() });
    return kept;
}

Json VLModifyViewController::keptVideoParameters() const
{
    // changeVideoArr decides, so a video taken out by removeFirstVideo gives no parameters
    // although selectImageUrl still holds its address.
    if (changeVideoArr.empty())
        return Json::object();
    return { { "photoType", 1 }, { "videoLogoUrl", changeVideoArr.front() },
        { "url", selectImageUrl.empty() ? Json() : Json(selectImageUrl.front()) } };
}

}
