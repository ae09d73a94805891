// VLMyAlbumViewController: "我的相册", the user's own photo pool. Above the day-grouped photos it
// shows the time-album product cards, two to a page, which lead into the photo choice of an
// order; a bottom bar counts the uploaded photos and imports more. The right button switches to a
// delete mode with check boxes and the delete bar; while album uploads run a second button slides
// the upload list in. A tapped photo opens the my-album browser.
//
//     auto screen = std::make_shared<VLMyAlbumViewController>();
//     navigation->pushViewController(screen, true);
#pragma once

#include "albums/PhotoDelPop.h"
#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/requests/MyAlbumPhotoRecord.h"
#include "albums/upload/UploadPanel.h"
#include "albums/upload/UploadTaskRecord.h"
#include "core/network/RecordChanges.h"
#include "widgets/popups/VLTimeAlbumProductModelView.h"

#include "platform/foundation/NotificationCenter.h"
#include "widgets/screens/ScreenRoles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class Button;
class Label;
class ScrollView;
class VLTimeAlbumOrder;
class VLTimeAlbumProductCell;

class VLMyAlbumViewController : public SchoolPhotoBaseViewController,
                                public MyAlbumScreen,
                                public PhotoDelPopDelegrate,
                                public ImageUploadManagerDelegate,
                                public VLTimeAlbumProductModelViewDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* title = "我的相册";
    static constexpr const char* analyticsPage = "我的相册";
    static constexpr const char* notEnoughPhotosToast = "你相册中的照片数不够哦，快去添加照片吧";
    static constexpr const char* busyUploadToast = UploadPanel::busyToast;
    static constexpr double bottomBarHeight = 50;

    VLMyAlbumViewController();
    ~VLMyAlbumViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Paging.
    void loadPhotoData(const ListPager::Ask& ask) override;
    const ListPager& listPager() const override { return m_photoPager; }

    // Products.
    void loadTimeAlbumProduct();
    void addHeaderView(const Json& products);
    void updateProductState();
    void albumProductCilckAction(int tag);
    void showProductModelsView(const Json& models);
    void productModelDidSelected(const Json& modelId, const std::string& modelName, const std::vector<std::string>& modelBackImageUrls) override;

    // Bottom bar and import.
    void addBottomView();
    void goToUploadPhoto();
    void uploadPopClicked(int index);

    // Uploads.
    void finishedUpload(const std::string& albumId, bool needRefresh) override;
    void backClick() override;

    // Taps and delete mode.
    void clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
        const std::string& photoUrl) override;
    void checkedChange(bool checked, int tag) override { checkDay(checked, tag); }
    void rightButtonClickAction() override;
    void cancelClick() override;
    void delClick() override;
    std::string deleteKey(const std::string& ids) const override;

    // The empty-list view below the product header.
    void showNoDataBackImage();
    void hideNoDataBackImage();

    std::int64_t curPhotoCount() const { return m_curPhotoCount; }
    std::int64_t currentNumber() const { return m_currentNumber; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<VLTimeAlbumProductCell>>& productViewArr() const { return m_productViewArr; }
    const Json& productArr() const { return m_productArr; }
    const std::shared_ptr<VLTimeAlbumProductModelView>& productModelView() const { return m_productModelView; }
    const std::shared_ptr<View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<Label>& tipLabel() const { return m_tipLabel; }
    const std::shared_ptr<Button>& uploadButton() const { return m_uploadButton; }

private:
    // Posts `path` and hands the answer, or null for a transport failure, to `handler` while the
    // screen exists.
    void post(std::string_view path, const Json& parameters, void (VLMyAlbumViewController::*handler)(const Json*));
    void pageAnswered(const ListPager::Ask& ask, const Json* answer);
    void productsAnswered(const Json& answer);
    void deleteAnswered(const Json* answer);
    // A photo of the album deleted from any screen leaves it and the selection.
    void photoChanged(const RecordChanges::Change& change);
    // A new order from product `product` ("productName", "id", "thumbnailUrl", "productPrice",
    // "isTemplate", the record itself and the user's album count).
    std::shared_ptr<VLTimeAlbumOrder> makeOrder(const Json& product) const;
    void openPhotoSelection(const Json& modelUrls, const Json& product, std::shared_ptr<VLTimeAlbumOrder> order);
    std::shared_ptr<VLMyAlbumViewController> self();
    std::weak_ptr<VLMyAlbumViewController> weakSelf();

    std::int64_t m_curPhotoCount { -1 };
    std::int64_t m_currentNumber { 0 };
    std::shared_ptr<VLTimeAlbumProductModelView> m_productModelView;
    // The product the template pop was opened for.
    Json m_modelProduct;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<Label> m_tipLabel;
    std::shared_ptr<Button> m_uploadButton;
    std::shared_ptr<View> m_bottomView;
    std::vector<std::shared_ptr<VLTimeAlbumProductCell>> m_productViewArr;
    Json m_productArr = Json::array();
    ObserverToken m_deleteObserver;
    ObserverToken m_photoChanges;
};

}
