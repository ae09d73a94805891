/*
 * Returns a cropped picture to the delegate in two steps joined by m_selectPhotoId: a tap stores
 * the id and presents the clipping screen, then the crop callback passes that id on with the
 * shrunk picture. Answers and failures of the photo list go to the base class's photoPageAnswered
 * and photoPageFailed. A finished crop also pops this screen, while a cancelled one only closes
 * the clipping screen, so another picture can be tapped.
 */
#include "albums/photos/SelectFirstPageImageViewController.h"

#include "albums/requests/PhotoService.h"
#include "core/media/ImageUtils.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/media/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

SelectFirstPageImageViewController::SelectFirstPageImageViewController(std::string albumId, std::string albumName)
    : SchoolPhotoBaseViewController(std::move(albumId), std::move(albumName))
{
}

void SelectFirstPageImageViewController::viewDidLoad()
{
    // Pictures only: a short video is never offered as a cover.
    m_dataType = pictureType;
    SchoolPhotoBaseViewController::viewDidLoad();
    titleLabel()->setText(title);
}

void SelectFirstPageImageViewController::dataComplete(const Json& result, int tag)
{
    if (tag != PhotoService::photoListTag)
        return;
    photoPageAnswered(result, [this] {
        ToastChannel::show(noCoverToast);
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    });
}

void SelectFirstPageImageViewController::dataFailed(const Json& error, int) { photoPageFailed(error); }

void SelectFirstPageImageViewController::clickCellAtIndexPath(const IndexPath&, const std::shared_ptr<ImageView>&, const Json& photoId,
    const std::string& photoUrl)
{
    // Stored now because the crop callback receives only the picture, not its id.
    m_selectPhotoId = photoId;
    auto clips = std::make_shared<ImageClips>();
    clips->setReturnBlock(nullptr, photoUrl, 0.5f);
    // Two casts: the delegate interface is unrelated to the base class, so the pointer must first
    // become this class.
    clips->setDelegate(std::static_pointer_cast<VLImageClipsDelegate>(
        std::static_pointer_cast<SelectFirstPageImageViewController>(shared_from_this())));
    presentViewController(clips, true);
}

void SelectFirstPageImageViewController::imageCropper(ImageClips&, std::shared_ptr<Image> didFinished)
{
    auto weak = std::weak_ptr<SelectFirstPageImageViewController>(std::static_pointer_cast<SelectFirstPageImageViewController>(shared_from_this()));
    // Holds the screen weakly, since the dismissal may finish after it is gone; the picture is
    // captured by value and stays alive.
    auto finish = [weak, didFinished] {
        auto screen = weak.lock();
        if (!screen)
            return;
        const Size limit = ImageUtils::photoUploadSizeLimit();
        // A null crop skips scaling and reaches the delegate as a null picture.
        auto shrunk = didFinished ? ImageUtils::scaleImage(didFinished, limit.width, limit.height) : nullptr;
        if (auto delegate = screen->m_delegate.lock())
            delegate->selectComplete(shrunk, screen->m_selectPhotoId);
        if (auto navigation = screen->navigationController())
            navigation->popViewController(true);
    };
    // The pop waits for the dismissal to complete, so the two transitions do not overlap.
    if (presentedViewController())
        dismissViewController(true, finish);
    else
        finish();
}

void SelectFirstPageImageViewController::imageCropperDidCancel(ImageClips&)
{
    if (presentedViewController())
        dismissViewController(true);
}

}
