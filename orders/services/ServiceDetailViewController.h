// ServiceDetailViewController: the detail and purchase page of a service product (the online video
// above all): a swiping gallery, the name and price range, the packages to choose from, the start
// day with the end day it gives, the HTML description and the buy button that leads to the service
// order confirmation. The server's package detail says which packages exist and in which window a
// new package may start. The album and time-album product pages derive from it and replace some of
// its steps, which run in this order: viewDidLoad, initUiView, getComboData, dataComplete,
// setDetailInfo, initComboView, addBuyButtonView; btnBuyClickAction on the buy button.
//
//     auto detail = std::make_shared<ServiceDetailViewController>(1, "在线视频");
//     navigation->pushViewController(detail, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/WebViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class CollectionView;
class ImageView;
class Label;
class MyServiceService;
class PageControl;
class ScrollView;
class WebView;

class ServiceDetailViewController : public BaseViewController,
                                    public BaseServiceDelegate,
                                    public SwipeViewDataSource,
                                    public SwipeViewDelegate,
                                    public CollectionViewDataSource,
                                    public CollectionViewDelegate,
                                    public WebViewDelegate {
public:
    static constexpr const char* kNibName = "ServiceDetailViewController";
    static constexpr const char* kPageName = "定制视频";
    static constexpr int kDayWindow = 30;
    static constexpr double kPackageRowHeight = 60;
    static constexpr double kBuyBarHeight = 60;

    ServiceDetailViewController(Json productId, std::string productName);
    ~ServiceDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The steps the product pages replace.
    virtual void initUiView();
    virtual void getComboData();
    virtual void setDetailInfo(const Json& info);
    virtual void initComboView();
    virtual void addBuyButtonView();
    virtual void btnBuyClickAction();

    void startTimeClickAction();
    void startTimer();
    void stopTimer();
    // The texts of the list that are neither empty nor null.
    static std::vector<std::string> dealBannerArr(const Json& list);
    void addGiftDetailInfoTable(const std::string& html);
    // The description as it is loaded: the width and paragraph fixes, no "<ul>" or "<li>", indented lists.
    static std::string preparedDescription(const std::string& html);
    void caculateEndTimeWithStartTime(const std::string& start);
    bool checkComborTimeValidity() const;
    void tapImageToShowDetai(int index, bool isBanner);
    // The start plus the months in calendar months ("yyyy-MM-dd"); empty for a text that is no day.
    static std::string endDayAfterMonths(const std::string& start, int months);
    // Header and gallery heights for a screen width.
    static double headHeightForWidth(double width);
    static double swipeHeightForWidth(double width);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfItemsInSwipeView(SwipeView& swipeView) override;
    std::shared_ptr<View> viewForItemAtIndex(SwipeView& swipeView, int index, std::shared_ptr<View> reusingView) override;
    void swipeViewCurrentItemIndexDidChange(SwipeView& swipeView) override;
    void swipeViewDidSelectItemAtIndex(SwipeView& swipeView, int index) override;
    void swipeViewWillBeginDragging(SwipeView& swipeView) override;
    void swipeViewDidEndDragging(SwipeView& swipeView, bool decelerate) override;

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    void webViewDidFinishLoad(WebView& webView) override;

    const Json& productId() const { return m_productId; }
    const std::string& productName() const { return m_productName; }
    const Json& comboArr() const { return m_comboArr; }
    int selectIndex() const { return m_selectIndex; }
    int selectMonth() const { return m_selectMonth; }
    const std::string& todayDate() const { return m_todayDate; }
    const std::string& minDate() const { return m_minDate; }
    const std::string& maxDate() const { return m_maxDate; }
    const std::string& startDate() const { return m_startDate; }
    int valideDayLimit() const { return m_valideDayLimit; }
    bool userCanBuyProductCombor() const { return m_userCanBuyProductCombor; }
    const std::vector<std::string>& giftBannerArr() const { return m_giftBannerArr; }
    bool isTimerRunning() const { return m_isTimerRunning; }
    bool isThreadRunning() const { return m_isThreadRunning; }
    double kGiftHeadInfoViewHeight() const { return m_headHeight; }
    double kGiftSwipeViewHegit() const { return m_swipeHeight; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<CollectionView>& collectionTable() const { return m_collectionTable; }
    const std::shared_ptr<WebView>& infoWeb() const { return m_infoWeb; }
    const std::shared_ptr<View>& selectComboView() const { return m_selectComboView; }

    // The nib's outlets.
    std::shared_ptr<View> giftHeadInfoView;
    std::shared_ptr<SwipeView> giftHeadInfoSwipeView;
    std::shared_ptr<PageControl> pageControl;
    std::shared_ptr<Label> giftDetail;
    std::shared_ptr<Label> giftScore;
    std::shared_ptr<Label> price;
    std::shared_ptr<View> line;
    std::shared_ptr<View> exchangeView;
    std::shared_ptr<Button> exchangeButton;
    std::shared_ptr<View> selectTimeView;
    std::shared_ptr<Label> startTime;
    std::shared_ptr<Label> endTime;
    std::shared_ptr<Button> startTimeButton;

protected:
    // The selected package (a copy), or null while none is chosen.
    Json selectedCombo() const;
    void setComboArr(Json packages) { m_comboArr = std::move(packages); }
    void setSelectIndex(int index) { m_selectIndex = index; }
    void setGiftBannerArr(std::vector<std::string> paths) { m_giftBannerArr = std::move(paths); }
    void setSelectComboView(std::shared_ptr<View> view) { m_selectComboView = std::move(view); }
    std::weak_ptr<ServiceDetailViewController> weakDetail();

private:
    void applyDates(const Json& orderTime);
    void autoscroll();

    Json m_productId;
    std::string m_productName;
    std::shared_ptr<MyServiceService> m_comboService;
    Json m_comboArr = Json::array();
    int m_selectIndex { -1 };
    int m_selectMonth { 0 };
    std::string m_todayDate;
    std::string m_minDate;
    std::string m_maxDate;
    std::string m_startDate;
    int m_valideDayLimit { kDayWindow };
    bool m_userCanBuyProductCombor { true };
    std::vector<std::string> m_giftBannerArr;
    ScreenTimer m_myTimer;
    bool m_isTimerRunning { false };
    bool m_calendarMade { false };
    int m_calendarLimit { kDayWindow };
    std::string m_calendarStart;
    bool m_isThreadRunning { false };
    double m_headHeight { 290 };
    double m_swipeHeight { 180 };
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<View> m_selectComboView;
    std::shared_ptr<CollectionView> m_collectionTable;
    std::shared_ptr<WebView> m_infoWeb;
    std::shared_ptr<ActivityIndicatorView> m_activityView;
    std::shared_ptr<ImageView> m_placeholderGallery;
};

}
