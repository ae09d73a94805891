// VLMyAlbumSelectPhotoViewController: "我的相册" as a picker for a time album. It pages through the
// user's own album in a grid of three columns, numbers each selected photo with the slot it will fill
// (up to the photos the product needs) and hands the choice on: to a new designer (a product with
// templates, opened from my album), back to the designer that opened it, or, for a product without
// templates, into the order record and on to the confirm-order screen.
//
//     auto picker = VLMyAlbumSelectPhotoViewController::initWithModelUrls(pages, 30, order, false);
//     auto again = VLMyAlbumSelectPhotoViewController::initWithSelectPhotos(choice, 30, true);
//     again->setDelegate(designer);
#pragma once

#include "photobook/VLMyAlbumSelectPhotoDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/NoSwipeBackScreen.h"

#include "platform/ui/CollectionViewDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class CollectionView;
class Label;
class VLTimeAlbumOrder;

class VLMyAlbumSelectPhotoViewController : public BaseViewController,
                                           public NoSwipeBackScreen,
                                           public CollectionViewDataSource,
                                           public CollectionViewDelegate,
                                           public ListPagerOwner {
public:
    static constexpr const char* title = "我的相册";
    static constexpr const char* analyticsPage = "我的相册选择照片";
    static constexpr const char* counterFormat = "已选择%ld/%ld张";
    static constexpr const char* limitToast = "已选择%ld张照片";
    static constexpr const char* noPhotoToDesignerToast = "未选择照片";
    static constexpr const char* noPhotoToOrderToast = "您还未选择照片";
    static constexpr const char* noMoreToast = "没有更多数据啦";
    static constexpr const char* reuseIdentifier = "PhotoCell";
    static constexpr double headHeight = 50;
    static constexpr double bottomHeight = 50;

    // From the product detail or my album: the template's page paths (none without templates).
    static std::shared_ptr<VLMyAlbumSelectPhotoViewController> initWithModelUrls(const Json& modelUrls, std::int64_t needPhotoNumber,
        std::shared_ptr<VLTimeAlbumOrder> orderInfo, bool showHead);
    // From the designer, with a copy of its choice.
    static std::shared_ptr<VLMyAlbumSelectPhotoViewController> initWithSelectPhotos(const Json& photos, std::int64_t needPhotoNumber, bool showHead);

    VLMyAlbumSelectPhotoViewController(std::vector<std::string> urlArr, std::int64_t needPhotoNumber,
        std::shared_ptr<VLTimeAlbumOrder> orderInfo, bool showHead, bool hasModel, Json selected);

    std::weak_ptr<VLMyAlbumSelectPhotoDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<VLMyAlbumSelectPhotoDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void tableHeaderRefresh();
    void tableFooterLoad();
    int curPhotoHasBeenSelected(const Json& photoId) const;
    std::int64_t minIndexToInsert() const;
    Json tagSelectedPhotos(const Json& list) const;
    void rightButtonClickAction() override;
    void handleSubmitButton();
    void gotoEditPhoto();
    void addHeadView();
    void goToUploadDescription();
    void addBottomView();
    void showNoDataBackImage();
    void hideNoDataBackImage();

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return true; }
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    bool hasModel() const { return m_hasModel; }
    std::int64_t needPhotoNumber() const { return m_needPhotoNumber; }
    const Json& photoArr() const { return m_photoArr; }
    const Json& selPhotoArr() const { return m_selPhotoArr; }
    const ListPager& listPager() const override { return m_pager; }
    int cellWidth() const { return m_cellWidth; }
    const std::shared_ptr<CollectionView>& photoTable() const { return m_photoTable; }
    const std::shared_ptr<Label>& tipLabel() const { return m_tipLabel; }
    const std::shared_ptr<Button>& uploadButton() const { return m_uploadButton; }
    const std::shared_ptr<View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<View>& headView() const { return m_headView; }
    const std::shared_ptr<VLTimeAlbumOrder>& timeAlbumOrder() const { return m_timeAlbumOrder; }

private:
    std::shared_ptr<VLMyAlbumSelectPhotoViewController> self();
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json* answer);
    void updateCounter();
    void leave(bool animated);

    std::vector<std::string> m_urlArr;
    std::int64_t m_needPhotoNumber { 0 };
    std::shared_ptr<VLTimeAlbumOrder> m_timeAlbumOrder;
    bool m_showHeadView { false };
    bool m_hasModel { false };
    std::weak_ptr<VLMyAlbumSelectPhotoDelegate> m_delegate;
    Json m_photoArr = Json::array();
    Json m_selPhotoArr = Json::array();
    ListPager m_pager;
    int m_cellWidth { 0 };
    std::shared_ptr<CollectionView> m_photoTable;
    std::shared_ptr<Label> m_tipLabel;
    std::shared_ptr<Button> m_uploadButton;
    std::shared_ptr<View> m_bottomView;
    std::shared_ptr<View> m_headView;
};

}
