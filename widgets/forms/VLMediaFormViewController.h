// VLMediaFormViewController: what the newer publish form and the modify form share: the form's
// layout by action type, the "完成" button, the grid of up to nine photos with its add cell and
// thumbnails, the choice between camera, library and video recording, the recorded video's cover
// and labels. The modify form adds the item's existing photos and video through the hooks below.
#pragma once

#include "core/protocols/RecordeVideoDelegate.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/Nib.h"
#include "widgets/forms/PublishEditingViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class CollectionView;
class Image;
class ImageView;
class PhotoCell;

class VLMediaFormViewController : public PublishEditingViewController,
                                  public SelectPhotoPopDelegrate,
                                  public CollectionViewDataSource,
                                  public CollectionViewDelegate,
                                  public RecordeVideoDelegate {
public:
    static constexpr int maxPhotos = 9;

    // Every subclass uses the nib "VLPublishViewController"; without a builder the app's form is built.
    explicit VLMediaFormViewController(std::string nibName = "VLPublishViewController");

    // The app's form: the outlets for `owner`, the screen's view first.
    static Nib::Objects buildDefaultForm(VLMediaFormViewController& owner);

    // A video's length label, minutes and seconds ("00:07", "01:00"), and its size label ("3.00M").
    static std::string videoTimeText(double seconds);
    static std::string videoSizeText(std::uintmax_t bytes);

    // Outlets of the nib besides the editors.
    std::shared_ptr<View> contentView;
    std::shared_ptr<View> bottowVIew;
    std::weak_ptr<CollectionView> photoList;
    std::weak_ptr<ImageView> addPicture;
    std::weak_ptr<View> backgroundViews;
    std::weak_ptr<Label> videoTime;
    std::weak_ptr<Label> videoSize;
    std::weak_ptr<Button> deleteButton;
    std::weak_ptr<ImageView> videoPlayBtn;
    std::weak_ptr<Label> titleLab;
    std::weak_ptr<Label> contentLab;
    std::weak_ptr<View> backView;

    Json detailId;
    Json feedBackId;
    Json selectClassId;
    // The key of the form's send of `action`: on the record it changes, else the class it goes to.
    std::string sendKeyOf(const std::string& action) const;
    // The signed-in user's type when the form was built; 1 is a teacher.
    int userType { 0 };
    // The chosen photos in grid order, one thumbnail each, the library URLs among them (no repeats).
    std::vector<PickedPhoto> photoArr;
    std::vector<std::shared_ptr<Image>> photoLogoArr;
    std::vector<std::string> selectedAssetURLs;
    std::int64_t numOfphotoFromCamera { 0 };
    double photoItemWidth { 0 };
    // The recorded video while there is one, and the last recording.
    std::vector<std::filesystem::path> videoArr;
    std::filesystem::path mp4;
    bool isUploadingPicture { false };
    // Declared for subclasses; the base does not create it.
    std::shared_ptr<ActivityView> activityView;
    std::shared_ptr<ImageView> selectImageView;
    std::shared_ptr<Image> selectImage;
    std::shared_ptr<Image> uploadImage;
    // The modify form's existing photos (relative URLs) and video cover.
    std::vector<std::string> selectImageUrl;
    std::vector<std::string> selectVideoUrl;

    void loadView() override;
    void viewDidLoad() override;

    virtual void initUiView();
    void showSendButton() override;
    virtual void commitBtnClick() { tapBegin(); }

    // The grid's height for `cells` shown cells.
    virtual void updateViewsFrameByPhotoAmount(int cells);
    void selectCancel() override;
    void selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType) override;
    bool takesSelectComplete() const override { return true; }
    virtual std::int64_t caculatePhotoFromCameraCount() const;
    virtual void createLogo();

    // The grid.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath&) override { return Size { photoItemWidth, photoItemWidth }; }
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return false; }

    // The delete button of the cell with the sender's tag.
    virtual void deletePhotoAction(Button& sender);
    // A tap on the grid cell whose photo view is `tapped` (its tag is the row).
    virtual void uploadButtonClickAction(View& tapped);

    virtual void startRecordVideo();
    void didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration) override;
    virtual void deleteViedo();

    virtual bool checkPublishContent() const;

protected:
    // The item's existing photos, shown before the new ones (none here).
    virtual int existingPhotoCount() const { return 0; }
    virtual bool hasExistingMedia() const { return false; }
    // Before initUiView, after the base screen's set-up.
    virtual void prepareExistingMedia() { }
    virtual void showExistingPhotoCell(PhotoCell&, int /*row*/) { }
    virtual void openExistingPhoto(int /*row*/) { }
    virtual void deleteExistingPhoto(int /*row*/) { }
    virtual void willPickFromLibrary() { }
    // Takes the video out (the recorded one); false when there is none.
    virtual bool removeFirstVideo();

    // The cells the grid shows: the photos, and the add cell while there are fewer than nine.
    int shownCellCount() const;
    void reloadGrid();
    // The grid back in place of the video.
    void clearVideoArea();
    void showVideoArea(bool show);

private:
    void showUploadPopup(int style);
    void openPhotoSource(int actionType);
    void openNewPhoto(std::size_t index, View& tapped);
    void dressCell(PhotoCell& cell, int row, bool isPhoto);
};

}
