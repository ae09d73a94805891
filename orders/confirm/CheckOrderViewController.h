// CheckOrderViewController: the confirm-order screen of a physical item: a score-mall exchange (for
// score, or score plus money), a rush-buy item, a lottery prize that needs its delivery address, or
// a printed time album. It shows the delivery address, the product and the amount, lets the user
// change the address, pick a coupon where money is due and, for a time album, the number of copies;
// on confirm it does what the kind needs (stores the prize's address, creates the rush order and
// pays it, goes to the pay password, or uploads the album's pages and creates its order).
//
//     auto exchange = std::make_shared<CheckOrderViewController>(giftInfo, 0, true);
//     auto prize = std::make_shared<CheckOrderViewController>(Json(70001), 1);   // an existing order
//     auto album = std::make_shared<CheckOrderViewController>(timeAlbumOrder);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendLedger.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "core/protocols/UseDiscountDelegate.h"
#include "core/upload/VLOssToolDelegate.h"
#include "orders/confirm/CouponLine.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class AddressManageService;
class Button;
class GiftCell;
class Label;
class ScrollView;
class VLOssTool;
class VLTimeAlbumOrder;

class CheckOrderViewController : public BaseViewController,
                                 public BaseServiceDelegate,
                                 public CommonTransferDataBackDelegate,
                                 public UseDiscountDelegate,
                                 public VLOssToolDelegate,
                                 public TextFieldDelegate {
public:
    static constexpr const char* kNibName = "CheckOrderViewController";
    static constexpr const char* kPageName = "确认订单";
    static constexpr long long kMaxCount = 999;
    static constexpr double kProductRowHeight = 110;
    static constexpr double kTimeAlbumBlockHeight = 280;
    static constexpr double kStartPercent = 0.58;
    static constexpr double kPercentPerPage = 0.02;
    static constexpr int kCancelAfterSeconds = 180;
    enum OrderType { ScoreMallOrder = 1, TimeAlbumOrder = 3 };
    enum ProductType { Exchange = 0, Lottery = 1, RushBuy = 2 };

    CheckOrderViewController(Json giftInfo, int productType, bool needMoney);
    explicit CheckOrderViewController(std::shared_ptr<VLTimeAlbumOrder> order);
    CheckOrderViewController(Json orderId, int orderType);
    ~CheckOrderViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;

    void checkButtonClickAction();
    void userAddressClickAction(int tag);
    void useDiscount();
    void amountButtonClickAction(int tag);
    // The quantity as typed, put right (1 to 999) when the keyboard goes or the view is tapped.
    void handleTextFieldChange();

    void putTransferData(const Json& data, int actionType) override;
    void UseDiscountPassValue(int couponId) override;
    void uploadSuccess(const std::vector<std::string>& fileNames) override;
    void uploadProgress(long sent) override;
    void uploadFailed() override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The object name of an album page (from 1) at the time given: "/timeAlbum/<account>-<yyyyMMddHHmm>-NNN.jpg".
    static std::string createImageName(const std::string& account, const DateComponents& now, int page);
    void cancelUpload();

    int orderType() const { return m_orderType; }
    int productType() const { return m_productType; }
    bool needMoney() const { return m_needMoney; }
    const Json& giftInfoDic() const { return m_giftInfoDic; }
    const Json& addrDic() const { return m_addrDic; }
    double payMoneyAmount() const { return m_payMoneyAmount; }
    // Whether the confirmation's request (or the album's upload and creation) is under way.
    // Also while this order's send is out in the app's ledger, from the pay-password screen too.
    bool isThreadRunning() const;
    bool isSubmitting() const { return isTimeAlbum() && isThreadRunning(); }
    double uploadPercent() const { return m_uploadPercent; }
    const CouponLine& coupons() const { return m_coupons; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    // The product row (picture, title, kind tag and price text), once the layout is built.
    const std::shared_ptr<GiftCell>& productRow() const { return m_productRow; }
    const std::shared_ptr<Label>& progressPercentLabel() const { return m_progressPercentLabel; }
    const std::shared_ptr<View>& progressView() const { return m_progressView; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<View>& progressBackView() const { return m_progressBackView; }
    // The price text of the product (the total shows it until a coupon or quantity changes it).
    const std::string& priceText() const { return m_priceText; }

    // The nib's outlets.
    std::shared_ptr<View> checkView;
    std::shared_ptr<Label> orderScore;
    std::shared_ptr<Button> checkButton;
    std::shared_ptr<View> userAddressView;
    std::shared_ptr<Label> userInfo;
    std::shared_ptr<Label> userAddress;
    std::shared_ptr<Button> userAddressButton;
    std::shared_ptr<View> noAddressTipView;
    std::shared_ptr<Button> noAddressTipButton;
    std::shared_ptr<View> timeAlbumOrderBottomView;
    std::shared_ptr<TextField> amountTextField;
    std::shared_ptr<Button> minusButton;
    std::shared_ptr<Button> plusButton;
    std::shared_ptr<Label> tipLabel;

private:
    std::shared_ptr<CheckOrderViewController> self();
    void getDefaultAddressData();
    void getOrderInfo();
    void orderInfoAnswered(const Json* answer);
    void initUiView();
    void addTimeAlbumOrderBottomView(double top);
    void addProductRow(double top);
    void initDefaultAddressInfo(const Json& address);
    void showCount(long long count);
    void refreshCoupons();
    void showTotal();
    void tapGesture();
    bool isTimeAlbum() const { return m_orderType == TimeAlbumOrder && m_timeAlbumOrder != nullptr; }
    void couponsAnswered(const Json* answer);
    // The ledger's key of what this confirmation sends (the order's creation, the album's upload
    // and creation, or the prize's address).
    std::string orderSendKey() const;
    // A send of the ledger has ended: this confirmation's order is recorded when it is its own.
    void orderSendEnded(const std::string& key, const Json& answer);
    void postConfirm(const SendLedger::Ticket& ticket, const std::string& path, const Json& data, int kind);
    void dealLotteryOrder(const SendLedger::Ticket& ticket);
    void dealRushBuyOrder(const SendLedger::Ticket& ticket);
    void dealExchangeOrder();
    void confirmAnswered(const Json* answer, int kind);
    // The confirmation under way has ended (answered, failed, refused or cancelled).
    void endBusy();
    // Whether the order of this confirmation exists, made here or, for an album, by any confirmation.
    bool hasCreatedOrder() const;
    // The payment of the order this screen created.
    void openCreatedOrderPayment();
    // What a confirm would make now: the album's address, count and coupon, the exchange order as
    // sent, or the rush buy's address.
    Json shownOrder() const;
    // Whether the order made (or the exchange done) was made from what the screen shows now; and
    // forgetting it once it was not, so that the confirm makes an order of its own.
    bool madeAsShown() const;
    void forgetMadeOrder();
    // The exchange order of the score mall as the confirmation shows it.
    Json exchangeOrder() const;
    // A count typed and not yet committed is committed.
    void commitTypedCount();
    // The album's send ends before its creation was posted (its upload failed or was cancelled).
    void endAlbumSend();
    // The time album's submission.
    void submitTimeAlbumOrder();
    void uploadAllImages();
    void createTimeAlbumOrder();
    void timeOrderAnswered(const Json* answer);
    void showSumbitProgressView();
    void dismissProgressView();
    void showCancelButton();
    void showPercent(double percent, const std::string& text);
    // The overlay's views, for adding and removing them together.
    std::vector<std::shared_ptr<View>> overlayViews() const;

    int m_orderType { ScoreMallOrder };
    int m_productType { Exchange };
    bool m_needMoney { false };
    Json m_giftInfoDic;
    Json m_orderId;
    std::shared_ptr<VLTimeAlbumOrder> m_timeAlbumOrder;
    Json m_addrDic;
    double m_payMoneyAmount { 0 };
    // The count that m_payMoneyAmount is the price of (the field's text once committed).
    long long m_shownCount { 1 };
    std::string m_priceText;
    // The album's send while its pages go up, before its creation is posted with it.
    std::optional<SendLedger::Ticket> m_albumTicket;
    ObserverToken m_sendsWatch;
    // The order handed to the pay-password screen (or the rush buy sent), whose creation this
    // confirmation waits for; and, once made, what it was made from.
    Json m_sentOrder;
    Json m_madeFrom;
    Json m_createdPayMoney;
    // A score-only exchange of this confirmation was made: a later confirm shows its result.
    bool m_exchangeDone { false };
    // The order this screen created and whose payment is still due: a later confirm opens its
    // payment again instead of making another.
    Json m_createdOrderId;
    CouponLine m_coupons;
    std::shared_ptr<AddressManageService> m_addressService;
    std::shared_ptr<ActivityView> m_loading;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<GiftCell> m_productRow;
    std::vector<ObserverToken> m_observers;
    std::shared_ptr<VLOssTool> m_ossTool;
    double m_uploadPercent { 0 };
    std::uint64_t m_overlayShown { 0 };
    std::shared_ptr<View> m_progressBackView;
    std::shared_ptr<View> m_progressLayerView;
    std::shared_ptr<View> m_progressView;
    std::shared_ptr<Label> m_progressPercentLabel;
    std::shared_ptr<Label> m_progressTipLabel;
    std::shared_ptr<Button> m_cancelButton;
};

}
