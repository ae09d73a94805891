// AddPhotoViewController: gathers up to 15 photos from the photo library and the camera into a
// grid, takes one description for all of them (with emotions), lets the user choose the target
// class album when needed, and puts the batch on the album upload queue; then it opens the chosen
// album's photo list or my album. The picker opens as soon as the screen loads.
//
//     auto screen = std::make_shared<AddPhotoViewController>(AddPhotoViewController::library, UploadTaskMyAlbum);
//     navigation->pushViewController(screen, false);
#pragma once

#include "albums/PhotoDescription.h"
#include "albums/upload/SelectAlbumDelegate.h"
#include "albums/upload/UploadTaskRecord.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/TextView.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class AlbumService;
class Button;
class CollectionView;
class Image;
class Label;
class ScrollView;

class AddPhotoViewController : public BaseViewController,
                               public CollectionViewDataSource,
                               public CollectionViewDelegate,
                               public SelectAlbumDelegate,
                               public TextViewDelegate,
                               public EmotionSelectDelegate,
                               public SelectPhotoPopDelegrate,
                               public BaseServiceDelegate {
public:
    static constexpr int camera = 0;
    static constexpr int library = 1;
    static constexpr std::size_t maxPhotos = 15;
    static constexpr std::size_t descriptionLimit = PhotoDescription::limit;
    static constexpr double emotionBarHeight = 40;
    static constexpr double emotionPanelHeight = 180;
    static constexpr const char* title = "添加照片";
    static constexpr const char* hint = "添加描述……";
    static constexpr const char* myAlbumName = "我的相册";
    static constexpr const char* descriptionTooLong = PhotoDescription::tooLongMessage;

    // From the person centre: a my-album batch.
    explicit AddPhotoViewController(int actionType);
    // From my album (task type 2).
    AddPhotoViewController(int actionType, int taskType);
    // From the home publish button: the album is chosen here, starting from the last one used.
    AddPhotoViewController(int actionType, int taskType, bool fromFirstPage);
    // From a class album's photo list, into that album.
    AddPhotoViewController(int actionType, int taskType, std::string albumName, std::string albumId);
    ~AddPhotoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backClick() override;
    void rightButtonClickAction() override;

    // Photo sources.
    void selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType) override;
    bool takesSelectComplete() const override { return true; }
    void selectCancel() override;
    // The album choice.
    void selectAlbumResult(const std::string& albumName, const Json& albumId) override;
    void selectAlbumAction();
    // The last upload album.
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The grid.
    int numberOfItemsInSection(CollectionView&, int) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath&) override { return Size { m_photoItemWidth, m_photoItemWidth }; }
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return false; }
    // A tap on cell `index`: a photo opens full-screen (every cell once there are 15), the add cell
    // offers the camera and the library.
    void tapToShowFullImage(int index);
    void delButtonAction();
    void deletePhoto(int index);

    // The description.
    void textViewDidChange(TextView& textView) override;
    void textViewDidChangeSelection(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;
    void emotionSwitchAction();
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    // Ends the input: the bar hides, the emotion panel closes, the page goes back.
    void tapBegin();

    int sourceType() const { return m_sourceType; }
    int taskType() const { return m_taskType; }
    bool isFromFirstPage() const { return m_isFromFirstPage; }
    bool isFromUserCenter() const { return m_isFromUserCenter; }
    bool isDeleteMode() const { return m_isDeleteMode; }
    const std::vector<PickedPhoto>& photoArr() const { return m_photoArr; }
    const std::vector<std::shared_ptr<Image>>& photoLogoArr() const { return m_photoLogoArr; }
    const std::vector<std::string>& selectedAssetURLs() const { return m_selectedAssetURLs; }
    std::int64_t numOfphotoFromCamera() const;
    double photoItemWidth() const { return m_photoItemWidth; }
    const std::string& selectAlbumName() const { return m_selectAlbumName; }
    const std::string& selectAlbumId() const { return m_selectAlbumId; }
    std::int64_t cursorLocation() const { return m_cursorLocation; }
    int changedTextViewHeight() const { return m_changedTextViewHeight; }

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<CollectionView>& photoList() const { return m_photoList; }
    const std::shared_ptr<Button>& delButton() const { return m_delButton; }
    const std::shared_ptr<View>& selectAlbumView() const { return m_selectAlbumView; }
    const std::shared_ptr<Label>& albumName() const { return m_albumName; }
    const std::shared_ptr<View>& editView() const { return m_editView; }
    const std::shared_ptr<TextView>& textView() const { return m_textView; }
    const std::shared_ptr<Label>& editHintLabel() const { return m_editHintLabel; }
    const std::shared_ptr<View>& emotionHead() const { return m_emotionHead; }
    const std::shared_ptr<Button>& emotionSwitchBtn() const { return m_emotionSwitchBtn; }
    const std::shared_ptr<Button>& tapButton() const { return m_tapButton; }

private:
    void buildPage();
    void openPicker(int actionType, int maxSelection);
    bool ignorePixel() const { return m_taskType != UploadTaskMyAlbum; }
    // Layout and grid after the photos and their thumbnails changed.
    void photosChanged();
    std::size_t shownCells() const { return m_photoArr.size() < maxPhotos ? m_photoArr.size() + 1 : m_photoArr.size(); }
    void layoutForCells(std::size_t cells);
    void updateHint();
    void updateDelButtonTitle();
    void showEmotionHeadAt(double y);
    void hideEmotionHead();
    void queueBatch();
    void openTarget(const std::shared_ptr<NavigationController>& fallback);
    template<class T>
    std::shared_ptr<T> as()
    {
        return std::shared_ptr<T>(shared_from_this(), static_cast<T*>(this));
    }

    int m_sourceType { camera };
    int m_taskType { UploadTaskMyAlbum };
    bool m_isFromFirstPage { false };
    bool m_isFromUserCenter { false };
    std::vector<std::string> m_selectedAssetURLs;
    std::vector<PickedPhoto> m_photoArr;
    std::vector<std::shared_ptr<Image>> m_photoLogoArr;
    double m_photoItemWidth { 0 };
    bool m_isDeleteMode { false };
    std::string m_selectAlbumName;
    std::string m_selectAlbumId;
    std::int64_t m_cursorLocation { 0 };
    int m_changedTextViewHeight { 0 };
    Point m_scrollViewOldPoint;
    bool m_oldPointKept { false };
    std::shared_ptr<AlbumService> m_albumService;

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<CollectionView> m_photoList;
    std::shared_ptr<Button> m_delButton;
    std::shared_ptr<View> m_selectAlbumView;
    std::shared_ptr<Label> m_albumName;
    std::shared_ptr<View> m_editView;
    std::shared_ptr<TextView> m_textView;
    std::shared_ptr<Label> m_editHintLabel;
    std::shared_ptr<View> m_emotionHead;
    std::shared_ptr<Button> m_emotionSwitchBtn;
    std::shared_ptr<Button> m_tapButton;
    ObserverToken m_keyboardWillShow;
    ObserverToken m_keyboardWillHide;
};

}
