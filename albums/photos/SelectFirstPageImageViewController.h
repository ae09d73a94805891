// SelectFirstPageImageViewController: the pictures of one class album, day by day, from which a
// teacher who edits the album picks its new cover. The tapped picture goes through the clipping
// screen; the clipped part, shrunk to the upload bound, goes back to the delegate with the photo's id.
//
//     auto choice = std::make_shared<SelectFirstPageImageViewController>("44", "大一班相册");
//     choice->setDelegate(editScreen);          // selectComplete(image, photoId) after the crop
//     navigation->pushViewController(choice, true);
#pragma once

#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "widgets/pictures/ImageClips.h"

namespace vorlo {

class Image;

struct SelectFirstPageImageDelegate {
    virtual ~SelectFirstPageImageDelegate() = default;
    virtual void selectComplete(const std::shared_ptr<Image>& image, const Json& photoId) = 0;
};

class SelectFirstPageImageViewController : public SchoolPhotoBaseViewController, public VLImageClipsDelegate, public ListPagerOwner {
public:
    static constexpr int pictureType = 1;
    static constexpr const char* title = "更换封面";
    static constexpr const char* noCoverToast = "没有合适的封面哦";

    SelectFirstPageImageViewController(std::string albumId, std::string albumName);

    std::shared_ptr<SelectFirstPageImageDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SelectFirstPageImageDelegate> delegate) { m_delegate = std::move(delegate); }
    const Json& selectPhotoId() const { return m_selectPhotoId; }
    const ListPager& listPager() const override { return m_photoPager; }

    void viewDidLoad() override;
    void dataComplete(const Json& result, int tag) override;
    // A transport failure ends both indicators and lets the list load again (no toast).
    void dataFailed(const Json& error, int tag) override;
    void clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
        const std::string& photoUrl) override;

    void imageCropper(ImageClips& cropper, std::shared_ptr<Image> didFinished) override;
    void imageCropperDidCancel(ImageClips& cropper) override;

private:
    Json m_selectPhotoId = 0;
    std::weak_ptr<SelectFirstPageImageDelegate> m_delegate;
};

}
