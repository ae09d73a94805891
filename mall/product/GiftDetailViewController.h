// GiftDetailViewController: the score mall's product page for one GiftInfo record and a kind
// (0 exchange, 1 lottery, any other rush buy): a 4 s gallery, the name, tag, price line and
// introduction, for exchange items the choice of pure score or score plus money by stock, the
// cleaned HTML description and the disclaimer, and a foot bar with one button. A draw or rush buy
// is a send of the app's ledger shared with the mall list's row of the same record (the button
// shows inactive while it is out, from either screen) and the page takes no buy for a second after
// its answer; a rush item's button stays inactive until its 1 s countdown reaches 0.
//
//     auto page = GiftDetailViewController::initWithGiftInfo(record, 1);
//     page->setLotteryDelegate(mall);   // told the join count after a draw
#pragma once

#include "mall/product/MallDelegates.h"

#include "core/network/SendLedger.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/foundation/Json.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/WebViewDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
class PageControl;
class ScrollView;
class WebView;

class GiftDetailViewController : public BaseViewController,
                                 public SwipeViewDataSource,
                                 public SwipeViewDelegate,
                                 public WebViewDelegate,
                                 public VLLotteryTipViewDelegate {
public:
    static constexpr const char* kPageName = "积分商城商品详情";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kNotEnoughScore = "您的账户可使用的积分不足！";
    static constexpr const char* kBackToMall = "返回积分商城";

    GiftDetailViewController(Json giftInfo, std::int64_t giftType);
    static std::shared_ptr<GiftDetailViewController> initWithGiftInfo(Json giftInfo, std::int64_t giftType);

    // Header and gallery heights for a screen width.
    static std::pair<double, double> headerHeights(double screenWidth);
    // The description as the page loads it: picture and paragraph fixes, list tags dropped, left
    // margins of 15 points.
    static std::string cleanedDescription(const std::string& html);
    // The gallery's paths of a "photo" value, empty entries dropped.
    static std::vector<std::string> dealBannerArr(const std::string& photo);


    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;

    void btnExchangeClickAction();
    void btnExchangeTypeCLickAction(Button& sender);
    void lotterySuccess(std::int64_t tag) override;

    int numberOfItemsInSwipeView(SwipeView& swipeView) override;
    std::shared_ptr<View> viewForItemAtIndex(SwipeView& swipeView, int index, std::shared_ptr<View> reusingView) override;
    void swipeViewCurrentItemIndexDidChange(SwipeView& swipeView) override;
    void swipeViewDidSelectItemAtIndex(SwipeView& swipeView, int index) override;
    void swipeViewWillBeginDragging(SwipeView& swipeView) override;
    void swipeViewDidEndDragging(SwipeView& swipeView, bool decelerate) override;
    void webViewDidFinishLoad(WebView& webView) override;

    const Json& giftInfoDic() const { return m_giftInfoDic; }
    std::int64_t giftType() const { return m_giftType; }
    std::int64_t exchangeType() const { return m_exchangeType; }
    // Whether the detail or an exchange's confirmation is out, or a draw or rush buy of this page
    // has answered in the last second (the ledger keeps the sends themselves).
    bool isThreadRunning() const { return m_isThreadRunning || m_coolDown.isRunning(); }
    bool isTimerRunning() const { return m_myTimer.isRunning(); }
    bool isRushTimerRunning() const { return m_rushTimer.isRunning(); }
    double kGiftHeadInfoViewHeight() const { return m_headHeight; }
    double kGiftSwipeViewHegit() const { return m_swipeHeight; }
    const std::vector<std::string>& giftBannerArr() const { return m_giftBannerArr; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<View>& giftHeadInfoView() const { return m_giftHeadInfoView; }
    const std::shared_ptr<SwipeView>& giftHeadInfoSwipeView() const { return m_giftHeadInfoSwipeView; }
    const std::shared_ptr<Label>& giftName() const { return m_giftName; }
    const std::shared_ptr<Label>& giftScore() const { return m_giftScore; }
    const std::shared_ptr<Label>& giftTag() const { return m_giftTag; }
    const std::shared_ptr<Label>& giftDetail() const { return m_giftDetail; }
    const std::shared_ptr<Button>& exchangeButton() const { return m_exchangeButton; }
    const std::shared_ptr<View>& exchangeView() const { return m_exchangeView; }
    const std::shared_ptr<View>& selectExchangeTypeView() const { return m_selectExchangeTypeView; }
    const std::shared_ptr<Button>& exchangeType1() const { return m_exchangeType1; }
    const std::shared_ptr<Button>& exchangeType2() const { return m_exchangeType2; }
    const std::shared_ptr<WebView>& infoWeb() const { return m_infoWeb; }
    const std::shared_ptr<ImageView>& disclaimer() const { return m_disclaimer; }

private:
    enum class OptionLook { Chosen, NotChosen, SoldOut };

    void initUiView();
    void loadLayout();
    void getProductData();
    void detailAnswered(const Json* answer);
    void initProductInfo();
    void initExchangeTypeArea();
    void addGiftDetailInfoTable();
    void startTimer();
    void stopTimer();
    void scrollGallery();
    void timerTask();
    void setActionButtonActive(bool active);
    void setOptionLook(Button& option, OptionLook look);
    void removeFootBar();
    // With a ticket, posted as that send of the app's ledger.
    // `recorded`, with a ticket, runs with the answer whether or not the page is still there.
    void postBuy(const std::string& path, Json parameters, void (GiftDetailViewController::*answered)(const Json*),
        const std::optional<SendLedger::Ticket>& ticket = std::nullopt, SendLedger::Answered recorded = {});
    // The ledger's key of this page's draw or rush buy (none for an exchange).
    std::string sendKey() const;
    // The buy button shows busy while the record's draw or rush buy is out, from any screen.
    void showSendBusy();
    void orderConfirmAnswered(const Json* answer);
    void lotteryAnswered(const Json* answer);
    void rushBuyAnswered(const Json* answer);
    // The page takes no buy for a second after a draw's or rush buy's answer.
    void clearBusyLater();
    void endCoolDown();
    void showRefusal(const std::string& text);
    void backToMall();
    void pushCheckOrder(const Json& values);

    Json m_giftInfoDic;
    std::int64_t m_giftType { 0 };
    std::vector<std::string> m_giftBannerArr;
    std::int64_t m_currentIndex { 0 };
    ScreenTimer m_myTimer;
    // The detail or an exchange's confirmation under way (queries, which change nothing).
    bool m_isThreadRunning { false };
    // Runs for the second after a draw's or rush buy's answer.
    ScreenTimer m_coolDown;
    ObserverToken m_sendsWatch;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<WebView> m_infoWeb;
    std::shared_ptr<ActivityIndicatorView> m_activityView;
    std::shared_ptr<ImageView> m_disclaimer;
    std::int64_t m_exchangeType { 1 };
    double m_headHeight { 0 };
    double m_swipeHeight { 0 };
    ScreenTimer m_rushTimer;
    std::shared_ptr<View> m_giftHeadInfoView;
    std::shared_ptr<SwipeView> m_giftHeadInfoSwipeView;
    std::shared_ptr<PageControl> m_pageControl;
    std::shared_ptr<Label> m_giftDetail;
    std::shared_ptr<Label> m_giftScore;
    std::shared_ptr<Label> m_giftTag;
    std::shared_ptr<Button> m_exchangeButton;
    std::shared_ptr<View> m_exchangeView;
    std::shared_ptr<Label> m_giftName;
    std::shared_ptr<View> m_selectExchangeTypeView;
    std::shared_ptr<Button> m_exchangeType1;
    std::shared_ptr<Button> m_exchangeType2;
};

}
