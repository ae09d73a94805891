// VLMainHeaderView: the top of the home page. An information banner that turns every 3 seconds and
// wraps, a grid of eight feature icons and, with the "ad" plate, a strip of ads. The two banner
// lists come from the server and are kept in "/Datacache.plist" (documents), so the last known
// banners show at once on the next start. Taps and the first ad answer go to the delegate.
//
//     auto header = VLMainHeaderView::create(Rect {});
//     header->setDelegate(page);
//     double height = header->viewHeight();
//     header->updateData();                   // on later appearances of the page
#pragma once

#include "home/VLMainHeaderViewDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class CollectionView;
class ImageView;
class Label;
class PageControl;
class Timer;

class VLMainHeaderView : public View,
                         public SwipeViewDataSource,
                         public SwipeViewDelegate,
                         public CollectionViewDataSource,
                         public CollectionViewDelegate {
public:
    static constexpr const char* cacheFileName = "Datacache.plist";
    static constexpr const char* placeholderImage = "default-dym-image640x360";
    static constexpr int itemCount = 8;

    // Built (setupSubviews) and at once loading (initData).
    static std::shared_ptr<VLMainHeaderView> create(const Rect& frame);
    explicit VLMainHeaderView(const Rect& frame);
    ~VLMainHeaderView() override;

    std::shared_ptr<VLMainHeaderViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLMainHeaderViewDelegate> delegate) { m_delegate = std::move(delegate); }
    double viewHeight() const { return m_viewHeight; }
    void setViewHeight(double height) { m_viewHeight = height; }
    double maxViewHeight() const { return m_maxViewHeight; }
    void setMaxViewHeight(double height) { m_maxViewHeight = height; }

    // The three requests again; a later ad answer no longer tells the delegate.
    void updateData();
    void caculateMaxViewHeight();
    // Lays the parts out for the current height: the strip and the grid keep their heights at the
    // bottom, the information banner takes the rest.
    void updateSubviewsFrame();

    void startTimer();
    void stopTimer();
    void autoscroll();
    bool isTimerRunning() const { return m_isTimerRunning; }

    // The cache file's path, and the answer as it is stored: JSON nulls left out, since a property
    // list cannot hold them (readers take a missing value for a null).
    static std::filesystem::path cachePath();
    static Json withoutNulls(const Json& value);

    // --- Swipe views ---
    int numberOfItemsInSwipeView(SwipeView& swipeView) override;
    std::shared_ptr<View> viewForItemAtIndex(SwipeView& swipeView, int index, std::shared_ptr<View> reusingView) override;
    void swipeViewCurrentItemIndexDidChange(SwipeView& swipeView) override;
    void swipeViewDidSelectItemAtIndex(SwipeView& swipeView, int index) override;
    void swipeViewWillBeginDragging(SwipeView& swipeView) override;
    void swipeViewDidEndDragging(SwipeView& swipeView, bool decelerate) override;

    // --- The icon grid ---
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    // --- Parts, for the page and for tests ---
    const std::shared_ptr<SwipeView>& inforBanner() const { return m_inforBanner; }
    const std::shared_ptr<SwipeView>& advBanner() const { return m_advBanner; }
    const std::shared_ptr<PageControl>& bannerPageControl() const { return m_bannerPageControl; }
    const std::shared_ptr<PageControl>& advBannerPageControl() const { return m_advBannerPageControl; }
    const std::shared_ptr<Label>& bannerTitleLabel() const { return m_bannerTitleLabel; }
    const std::shared_ptr<CollectionView>& collectionTable() const { return m_collectionTable; }
    const std::shared_ptr<Button>& advBannerLayerButton() const { return m_advBannerLayerButton; }
    const std::shared_ptr<ImageView>& bannerBackImage() const { return m_bannerBackImage; }
    const std::shared_ptr<ImageView>& advBannerBackImage() const { return m_advBannerBackImage; }
    const Json& inforBannerArr() const { return m_inforBannerArr; }
    const Json& advBannerArr() const { return m_advBannerArr; }
    const Json& mainItemsArr() const { return m_mainItemsArr; }
    const Json& dataCacheDic() const { return m_dataCacheDic; }
    double itemSize() const { return m_itemSize; }

protected:
    void didMoveToSuperview() override;

private:
    void setupSubviews();
    void initData();
    void requestData(bool first);
    std::weak_ptr<VLMainHeaderView> weakSelf();

    void handleAdvAnswer(const Json& answer, bool first);
    void handleAdvFailure(bool first);
    void holdAds(const Json& answer);
    void handleInfoAnswer(const Json& answer);
    void handleInfoFailure();
    void handleIconAnswer(const Json& answer);

    void storeInCache(const char* key, const Json& answer);
    void showInfoPlaceholder(bool shown);
    void showAdvPlaceholder(bool shown);
    void showInfoItems();
    void layOutInfoBanner(double height);
    void advLayerClicked();
    double gridHeight() const;
    double advStripHeight() const;

    std::weak_ptr<VLMainHeaderViewDelegate> m_delegate;
    std::shared_ptr<SwipeView> m_inforBanner;
    std::shared_ptr<SwipeView> m_advBanner;
    std::shared_ptr<PageControl> m_bannerPageControl;
    std::shared_ptr<PageControl> m_advBannerPageControl;
    std::shared_ptr<Label> m_bannerTitleLabel;
    std::shared_ptr<View> m_pageBackView;
    std::shared_ptr<CollectionView> m_collectionTable;
    std::shared_ptr<Button> m_advBannerLayerButton;
    std::shared_ptr<ImageView> m_bannerBackImage;
    std::shared_ptr<ImageView> m_advBannerBackImage;
    std::shared_ptr<Timer> m_myTimer;
    bool m_isTimerRunning { false };
    Json m_inforBannerArr;
    Json m_advBannerArr;
    Json m_mainItemsArr = Json::array();
    Json m_dataCacheDic = Json::object();
    double m_itemSize { 0 };
    double m_viewHeight { 0 };
    double m_maxViewHeight { 0 };
    bool m_showsAdv { false };
};

}
