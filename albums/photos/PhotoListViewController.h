// PhotoListViewController: the three-column photo grid of one custom album (the album a parent
// orders and a teacher fills and submits). It pages the album's photos, lets a teacher with the
// album-edit right add photos through the album upload queue and delete selected ones, shows
// teachers the photo count against the count the album needs with the submit button, and opens the
// custom-album browser on a tap. A class-album mode (isPrivateAlbum false) reads and deletes
// class-album photos through the older album requests; nothing opens the grid in that mode.
//
//     auto grid = std::make_shared<PhotoListViewController>();
//     grid->setSelectId("21"); grid->setSelectName("宝宝的相册"); grid->setIsPrivateAlbum(true);
//     grid->setCustomAlbumPhotoSize(album.photoNum); grid->setAlbumStatus(album.status);
//     grid->setOrderNo(album.orderNo); grid->setModelData(record);
//     navigation->pushViewController(grid, true);
#pragma once

#include "albums/PhotoDelPop.h"
#include "albums/requests/CustomPhotoMode.h"
#include "albums/upload/UploadPanel.h"
#include "albums/upload/UploadTaskRecord.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/requests/BrowserPhoto.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/NoSwipeBackScreen.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class AlbumService;
class Button;
class CollectionView;
class CustomAlbumMode;
class ImageUploadManager;
class ImageView;
class Label;
class PhotoBrowser;
class PhotoService;
class PrivateAlbumService;

class PhotoListViewController : public BaseViewController,
                                public NoSwipeBackScreen,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate,
                                public UICheckBoxDelegate,
                                public PhotoDelPopDelegrate,
                                public PhotoDelPopConfirmDelegrate,
                                public SelectPhotoPopDelegrate,
                                public ImageUploadManagerDelegate,
                                public BaseServiceDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* analyticsPage = "照片列表";
    static constexpr const char* busyUploadToast = UploadPanel::busyToast;
    static constexpr int maxPhotosPerBatch = 15;
    // The photos a teacher must add beyond the package's count, and the margin up to which a
    // submit is allowed.
    static constexpr int requiredExtra = 10;
    static constexpr int tooManyExtra = 60;
    // Custom album states this screen reads: sent back with a reason, and the two closed ones.
    static constexpr std::int32_t statusSentBack = 4;
    static constexpr std::int32_t statusClosedByServer = 7;
    // sendBtState values.
    enum SendState { SendReady = 0, SendNotSendable = 1, SendTooMany = 2 };

    PhotoListViewController();
    ~PhotoListViewController() override;

    // Opening properties, set before the screen loads.
    const std::string& selectId() const { return m_selectId; }
    void setSelectId(std::string id) { m_selectId = std::move(id); }
    const std::string& selectName() const { return m_selectName; }
    void setSelectName(std::string name) { m_selectName = std::move(name); }
    bool isPrivateAlbum() const { return m_isPrivateAlbum; }
    void setIsPrivateAlbum(bool isPrivate) { m_isPrivateAlbum = isPrivate; }
    std::int32_t customAlbumPhotoSize() const { return m_customAlbumPhotoSize; }
    void setCustomAlbumPhotoSize(std::int32_t size) { m_customAlbumPhotoSize = size; }
    long long albumStatus() const { return m_albumStatus; }
    void setAlbumStatus(long long status) { m_albumStatus = status; }
    const std::string& orderNo() const { return m_orderNo; }
    void setOrderNo(std::string orderNo) { m_orderNo = std::move(orderNo); }
    const std::shared_ptr<CustomAlbumMode>& modelData() const { return m_modelData; }
    void setModelData(std::shared_ptr<CustomAlbumMode> record) { m_modelData = std::move(record); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backClick() override;

    // Paging.
    void reloadCustomAlbumPhotos();
    void footerRefreshing();
    void headerRefreshing();
    // Asks `ask`'s page of the class album's photos.
    void loadList(const ListPager::Ask& ask);
    void getAllPhoto();

    // Selection and deletion.
    void delPhotoClick();
    void refreshCheck();
    void checkedChange(bool checked, int tag) override;
    void showDelPop();
    void hideDelPop();
    void cancelClick() override;
    void delClick() override;
    void showDelConfirmPop(int count);
    void hideDelConfirmPop();
    void cancelConfirmClick() override { hideDelConfirmPop(); }
    void delConfirmClick() override;
    void delsuccess();
    // A photo of this album deleted from any screen leaves the grid and the selection.
    void photoChanged(const RecordChanges::Change& change);
    void albumRenamed(const RecordChanges::Change& change);

    // Adding photos.
    void addPhotoClick();
    void selectCancel() override;
    void selectComplete(const std::optional<std::vector<PickedPhoto>>& list, int resultType) override;
    bool takesSelectComplete() const override { return true; }

    // The upload queue's panel.
    void showUploadButton();
    void showImageUploadManager();
    void hideImageUploadManager();
    void finishedUpload(const std::string& albumId, bool needRefresh) override;

    // The teachers' bottom bar.
    void sendBtClick();

    // The grid's tap on photo `index` (class mode).
    void photoDetailClick(std::size_t index);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView, int section) override;

    // Whether item 0 is the add cell.
    bool showsAddCell() const;
    std::size_t photoCount() const;
    const std::vector<CustomPhotoMode>& customPhotos() const { return m_customPhotos; }
    const Json& classPhotos() const { return m_classPhotos; }
    const std::vector<bool>& photoCheck() const { return m_photoCheck; }
    const Json& albumAllPhotoArray() const { return m_albumAllPhotoArray; }
    bool isDelMode() const { return m_isDelMode; }
    bool isDelEnable() const { return m_isDelEnable; }
    // The pages of the photos (of the custom album or of the class album).
    const ListPager& listPager() const override { return m_pager; }
    std::int32_t completeNum() const { return m_completeNum; }
    int sendBtState() const { return m_sendBtState; }
    const std::shared_ptr<CollectionView>& photoList() const { return m_photoList; }
    const std::shared_ptr<PhotoDelPop>& delPop() const { return m_delPop; }
    const std::shared_ptr<Button>& delCancelButton() const { return m_delCancelButton; }
    const std::shared_ptr<PhotoDelConfirmPop>& delConfirmPop() const { return m_delConfirmPop; }
    const std::shared_ptr<View>& popBg() const { return m_popBg; }
    const std::shared_ptr<View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<Label>& dingDanShu() const { return m_dingDanShu; }
    const std::shared_ptr<Button>& sendBt() const { return m_sendBt; }
    const std::shared_ptr<Button>& uploadPhotoButton() const { return m_uploadPhotoButton; }

private:
    bool isTeacher() const;
    bool isEditor() const;
    bool isClosed() const;
    void initBottomView();
    void addBottomView();
    void setSendButton(bool active, const Color& colour, int state);
    // The album has been submitted: closed for good, nothing more to send or add.
    void showSubmitted();
    void customPageAnswered(const ListPager::Ask& ask, const Json& result);
    void classPageAnswered(const ListPager::Ask& ask, const Json& result);
    void showCountLine();
    void restoreRightButton();
    void leaveDeleteMode();
    void setTitleName(bool shortened);
    void openCustomBrowser(std::size_t index);
    // One browser page per picture path, each opening from its photo's cell when that shows.
    std::vector<BrowserPhoto> browserPages(const std::vector<std::string>& paths);
    void showBrowser(const std::shared_ptr<PhotoBrowser>& browser, std::size_t index, std::vector<BrowserPhoto> pages);
    // Slides the confirmation down; when it has gone the dimming goes and, when asked, delete mode.
    void slideDelConfirmPopOut(bool leaveDeleteMode);
    std::shared_ptr<ImageView> photoViewAt(std::size_t index);
    std::size_t checkedCount() const;
    // The photo source that addPhotoClick opened: whether it still shows, and its end.
    bool photoSourceShowing() const;
    void photoSourceClosed();
    PrivateAlbumService& privateAlbumServ();
    void requestCustomPage(const ListPager::Ask& ask);
    std::shared_ptr<PhotoListViewController> self();
    std::shared_ptr<BaseServiceDelegate> serviceDelegate();

    std::string m_selectId;
    std::string m_selectName;
    bool m_isPrivateAlbum { true };
    std::int32_t m_customAlbumPhotoSize { 0 };
    long long m_albumStatus { 0 };
    std::string m_orderNo;
    std::shared_ptr<CustomAlbumMode> m_modelData;

    std::shared_ptr<CollectionView> m_photoList;
    std::shared_ptr<PhotoDelPop> m_delPop;
    std::shared_ptr<Button> m_delCancelButton;
    std::shared_ptr<PhotoDelConfirmPop> m_delConfirmPop;
    std::shared_ptr<View> m_popBg;
    std::vector<CustomPhotoMode> m_customPhotos;
    Json m_classPhotos = Json::array();
    std::vector<bool> m_photoCheck;
    bool m_isDelMode { false };
    bool m_isDelEnable { true };
    ListPager m_pager;
    std::int32_t m_completeNum { 0 };
    int m_sendBtState { SendNotSendable };
    ObserverToken m_decisionWatch;
    ObserverToken m_photoChanges;
    ObserverToken m_albumChanges;
    Json m_albumAllPhotoArray = Json::array();
    std::shared_ptr<View> m_bottomView;
    std::shared_ptr<Label> m_dingDanShu;
    std::shared_ptr<Button> m_sendBt;
    std::shared_ptr<Button> m_uploadPhotoButton;
    std::shared_ptr<PrivateAlbumService> m_PrivateAlbumServ;
    std::shared_ptr<PhotoService> m_photoService;
    std::shared_ptr<AlbumService> m_albumService;
    // Set while the photo source is open, with the views it put in the window.
    bool m_photoSourceOpen { false };
    std::vector<std::weak_ptr<View>> m_photoSourceViews;
};

}
