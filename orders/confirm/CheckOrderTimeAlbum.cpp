// The time album's submission on the confirm-order screen: the receiver and quantity go into the
// order, the composed pages go up to object storage under a window-wide progress overlay, and the
// order is created. Upload and creation are one send of the app's ledger, keyed by the album's
// order: from the confirm tap until the upload has failed or been cancelled, or the creation has
// answered, a confirm of the same album is refused, from this confirmation or another. The answer
// goes into the album's order whether or not this screen is still there; once the order is made, a
// confirm opens its payment instead while the confirmation shows what the order was made from.
#include "orders/confirm/CheckOrderViewController.h"

#include "orders/OrderRequest.h"
#include "orders/OrdersText.h"
#include "orders/payment/ChargeViewController.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/VLOssTool.h"
#include "widgets/UITool.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* uploadFailedToast = "订单提交失败，请稍后重试";
constexpr const char* timeAlbumFolder = "/timeAlbum";

// Takes off one leading prefix at most; a text that does not start with it comes back unchanged.
std::string withoutPrefix(std::string text, std::string_view prefix)
{
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
    return text;
}

}

// Page 3 of account "u1" on 5 February 2024 at 09:07 becomes "/timeAlbum/u1-202402050907-003.jpg".
// The pages of one upload share account and time, so the page number is what tells them apart.
std::string CheckOrderViewController::createImageName(const std::string& account, const DateComponents& now, int page)
{
    return format("%@/%@-%ld%02ld%02ld%02ld%02ld-%03d.jpg", timeAlbumFolder, account, static_cast<long>(now.year), static_cast<long>(now.month),
        static_cast<long>(now.day), static_cast<long>(now.hour), static_cast<long>(now.minute), page);
}

// The field is counted again when it is still being edited or when its text is not exactly the
// shown count: "007" over a count of 7 is rewritten as "7".
void CheckOrderViewController::commitTypedCount()
{
    // The tap went to the button with the keyboard still up: the copies and the amount sent are
    // those of one count.
    if (amountTextField && (amountTextField->isFirstResponder() || amountTextField->text() != format("%ld", static_cast<long>(m_shownCount))))
        handleTextFieldChange();
}

// Runs with m_albumTicket already taken by checkButtonClickAction. The ticket stays in that member
// through the upload until createTimeAlbumOrder hands it to the creation request.
void CheckOrderViewController::submitTimeAlbumOrder()
{
    commitTypedCount();
    VLTimeAlbumOrder& order = *m_timeAlbumOrder;
    order.recieverName = json::text(m_addrDic, "name");
    order.recieverPhoneNumber = json::text(m_addrDic, "phone");
    // The label carries this prefix when initDefaultAddressInfo put the address together from its
    // parts, and lacks it otherwise; the order gets the bare address either way.
    order.recieverAddress = withoutPrefix(userAddress->text(), "收货地址：");
    order.recieverAddressId = json::member(m_addrDic, "id");
    order.productCount = m_shownCount;
    // This is the sum before any coupon. createTimeAlbumOrder overwrites it with the discounted
    // one, so setting it afresh at each confirm keeps a repeated attempt from taking the coupon
    // off twice.
    order.orderAmount = m_payMoneyAmount;
    // An order without a model has no pages to send. One whose pages are already up, for instance
    // after a refused creation, goes straight to the creation with the stored URLs.
    if (!order.hasModel || (order.uploadComplete && !order.finalImageUrls.empty())) {
        createTimeAlbumOrder();
        return;
    }
    uploadAllImages();
}

void CheckOrderViewController::uploadAllImages()
{
    showSumbitProgressView();
    // The former tool is cut off first, so that a late callback from it cannot move or finish the
    // new upload.
    if (m_ossTool)
        m_ossTool->setDelegate(nullptr);
    m_ossTool = VLOssTool::create(true);
    m_ossTool->setDelegate(std::static_pointer_cast<VLOssToolDelegate>(self()));
    // Read once for the whole upload: the names keep one time stamp even if the minute changes
    // during the loop.
    const DateComponents now = Calendar::current().components(Date::now());
    const std::string account = UserInfo::sharedUserInfo()->account;
    std::vector<VLOssTool::File> files;
    std::vector<std::string> names;
    int page = 0;
    // files and names are filled in step, since the upload takes them as two parallel lists; page
    // numbers start at 1.
    for (const auto& path : m_timeAlbumOrder->imagesToUpload) {
        files.emplace_back(std::filesystem::path(path));
        names.push_back(createImageName(account, now, ++page));
    }
    m_ossTool->uploadDataArrayToOSS(files, names, "", "image/jpg");
}

// Each call moves the bar by one fixed step, whatever the argument says. The running value is kept
// in m_uploadPercent, which showCancelButton also reads.
void CheckOrderViewController::uploadProgress(long)
{
    m_uploadPercent += kPercentPerPage;
    showPercent(m_uploadPercent, format("%.0f%%    ", m_uploadPercent * 100));
}

// The URLs are joined with commas, so "a.jpg" and "b.jpg" give "a.jpg,b.jpg". They are stored in
// the order before createTimeAlbumOrder is called, because the request reads them from there.
void CheckOrderViewController::uploadSuccess(const std::vector<std::string>& fileNames)
{
    showPercent(1, "100%");
    std::string joined;
    for (std::size_t i = 0; i < fileNames.size(); ++i)
        joined += (i ? "," : "") + fileNames[i];
    m_timeAlbumOrder->finalImageUrls = joined;
    m_timeAlbumOrder->uploadComplete = true;
    dismissProgressView();
    createTimeAlbumOrder();
}

// Gives the send back to the ledger if this screen still holds its ticket, and may be called at
// any time. After createTimeAlbumOrder has taken the ticket it does nothing, so a creation under
// way is not ended from here.
void CheckOrderViewController::endAlbumSend()
{
    if (m_albumTicket)
        SendLedger::shared().finish(*m_albumTicket);
    m_albumTicket.reset();
}

// The upload is not marked complete, so the next confirm sends the pages again from the first one.
void CheckOrderViewController::uploadFailed()
{
    dismissProgressView();
    endAlbumSend();
    endBusy();
    ToastChannel::show(uploadFailedToast);
}

void CheckOrderViewController::cancelUpload()
{
    dismissProgressView();
    if (m_ossTool) {
        m_ossTool->cancelUpload();
        // Without this, a late success callback would still mark the upload complete and store its
        // URLs after the user had cancelled.
        m_ossTool->setDelegate(nullptr);
    }
    endAlbumSend();
    endBusy();
}

// Reached from the confirm itself when nothing has to be uploaded, or from uploadSuccess. Without
// a ticket nothing is posted, which also stops a second call for the same confirm.
void CheckOrderViewController::createTimeAlbumOrder()
{
    if (!m_albumTicket)
        return;
    const SendLedger::Ticket ticket = *m_albumTicket;
    // From here the ticket travels with the request. Emptying the member makes the destructor and
    // endAlbumSend leave the send alone, so leaving the screen does not open the album to a second
    // confirm while the creation is out.
    m_albumTicket.reset();
    VLTimeAlbumOrder& order = *m_timeAlbumOrder;
    // A coupon worth more than the order leaves nothing to pay, never a negative sum.
    const double amount = m_coupons.afterCoupon(order.orderAmount);
    // The discounted sum is kept in the order because the answer handler and timeOrderAnswered
    // both read it to tell a free order from one to be paid.
    order.orderAmount = amount;
    HttpRequestData request;
    request.data["addressId"] = json::member(m_addrDic, "id");
    // An order without a model still sends both fields, as 0 and an empty name.
    request.data["modelId"] = order.hasModel ? order.productModelId : Json(0);
    request.data["modelName"] = order.hasModel ? order.productModelName : std::string();
    request.data["thumbPicUrl"] = order.productThumbnail;
    request.data["compoundPhotoUrl"] = order.finalImageUrls;
    request.data["amount"] = ChargeViewController::amountInFen(amount);
    // The price is rounded to two decimals, so 19.999 goes out as 20. The amount above is
    // converted by amountInFen instead, so the two fields do not share a unit.
    request.data["price"] = std::round(order.productPrice * 100.0) / 100.0;
    request.data["num"] = order.productCount;
    request.data["albumName"] = order.productName;
    if (m_coupons.hasCoupon())
        request.data["couponId"] = m_coupons.couponId();
    std::weak_ptr<CheckOrderViewController> weak = self();
    // The lambda owns the record but holds the screen weakly, so the answer reaches the album even
    // when the screen has gone. madeFrom is taken at the moment of sending: edits made while the
    // request is out do not count as part of the order made.
    SendLedger::post(ticket, "app/creditMall/timeOrderCreate", request.data, [weak, record = m_timeAlbumOrder, madeFrom = shownOrder()](const Json* answer) {
        // The order made is the album's, whichever screen is still there.
        if (answer && ResponseEnvelope::hasSuccessResult(*answer)) {
            // Only an order with something to pay keeps its id for a later payment. A free one is
            // finished at this point, so the composed photo file is cleared instead, if a handler
            // for that is set.
            if (record->orderAmount > 0) {
                record->orderId = json::member(*answer, "resultInfo");
                record->orderMadeFrom = madeFrom;
            } else if (const auto& clear = AppSeams::shared().clearComposePhotoFile)
                clear();
            if (auto delegate = AppDelegate::shared())
                delegate->flags().isRecordListNeedRefresh = true;
        }
        if (auto screen = weak.lock())
            screen->timeOrderAnswered(answer);
    });
}

void CheckOrderViewController::timeOrderAnswered(const Json* answer)
{
    // The busy state ends before any early return, so a refusal stops the indicator too.
    endBusy();
    if (hasBeenLeft() || !OrderRequest::accepted(answer))
        return;
    // The same test as in the answer handler: a sum of 0 has no payment to open and goes on to the
    // result screen.
    const bool free = !(m_timeAlbumOrder->orderAmount > 0);
    if (!free) {
        openCreatedOrderPayment();
        return;
    }
    ScreenArgs args(Json { { "resultCode", ChargeViewController::TimeAlbumPaid }, { "resultInfo", OrdersText::local("kVorloViewTextPaySuccess") } });
    args.setRecord(m_timeAlbumOrder);
    AppSeams::shared().screens.push(*this, "ExchangeResultViewController", args, true);
}

// ---- The overlay ----

void CheckOrderViewController::showSumbitProgressView()
{
    // The views are built at the first showing and reused by later ones; only the cancel button,
    // the percentage and the place in the window are set again each time.
    const Size screen = Screen::main().size();
    // At a width of 375 the bar is 215 wide and runs from 70 to 285, just short of the cancel
    // button at 290.
    const double barWidth = screen.width - 160;
    if (!m_progressBackView) {
        m_progressBackView = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
        m_progressBackView->setBackgroundColor(Color::black());
        m_progressBackView->setAlpha(0.5);
        m_progressLayerView = std::make_shared<View>(Rect { 70, screen.height / 2 - 10, barWidth, 20 });
        m_progressLayerView->setBackgroundColor(Color::whiteColor());
        m_progressLayerView->layer()->setCornerRadius(10);
        m_progressView = std::make_shared<View>(Rect { 0, 0, 0, 20 });
        m_progressView->setBackgroundColor(Color::rgb(56, 187, 245));
        m_progressView->layer()->setCornerRadius(10);
        m_progressPercentLabel = std::make_shared<Label>(Rect { barWidth / 2 - 60, 0, 100, 20 });
        m_progressPercentLabel->setFont(Font::systemFont(13));
        m_progressPercentLabel->setTextColor(Color::whiteColor());
        m_progressPercentLabel->setTextAlignment(TextAlignment::Center);
        // The fill is added before the label, so the percentage stays readable on top of it.
        m_progressLayerView->addSubview(m_progressView);
        m_progressLayerView->addSubview(m_progressPercentLabel);
        m_progressTipLabel = std::make_shared<Label>(Rect { 0, screen.height / 2 + 24, screen.width, 30 });
        m_progressTipLabel->setFont(Font::systemFont(13));
        m_progressTipLabel->setTextColor(Color::whiteColor());
        m_progressTipLabel->setTextAlignment(TextAlignment::Center);
        m_progressTipLabel->setText("正在火速上传中，请耐心等待！");
        m_cancelButton = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 85, screen.height / 2 - 12, 50, 24 });
        m_cancelButton->setTitle("取消", ControlState::Normal);
        m_cancelButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        m_cancelButton->setBackgroundColor(UITool::mainRedColor());
        m_cancelButton->layer()->setCornerRadius(12);
        m_cancelButton->addTarget(this, &CheckOrderViewController::cancelUpload, ControlEvent::TouchUpInside);
    }
    // An earlier showing may have revealed the button; each upload starts without it.
    m_cancelButton->setHidden(true);
    // The views go into the window and not into this screen's view, so they do not disappear with
    // the screen: dismissProgressView and the destructor have to take them out.
    const auto windows = Application::shared().windows();
    if (!windows.empty())
        for (const auto& view : overlayViews())
            windows.front()->addSubview(view);
    m_uploadPercent = kStartPercent;
    // The text is a literal of its own and is not computed from kStartPercent.
    showPercent(m_uploadPercent, "58%");
    // One delayed call per showing; one of an earlier showing, or of a screen that has gone, does nothing.
    const std::uint64_t showing = ++m_overlayShown;
    std::weak_ptr<CheckOrderViewController> weak = self();
    Timer::scheduled(seconds(kCancelAfterSeconds), false, ScreenScope::bind(this, [weak, showing](Timer&) {
        if (auto screen = weak.lock(); screen && screen->m_overlayShown == showing)
            screen->showCancelButton();
    }));
}

// The bar grows from the left: at a screen width of 375, 0.58 gives 215 × 0.58 = 124.7. Values
// above 1 fill the bar and go no further. Before the first showing there is nothing to update.
void CheckOrderViewController::showPercent(double percent, const std::string& text)
{
    if (!m_progressView)
        return;
    m_progressPercentLabel->setText(text);
    const double barWidth = Screen::main().size().width - 160;
    m_progressView->setFrame({ 0, 0, barWidth * std::min(percent, 1.0), 20 });
}

// Lists the views that lie directly in the window, from back to front, which is also the order
// they are added in. The fill and the percentage are left out because they belong to
// m_progressLayerView. Before the first showing the list is empty, so the destructor may call this
// freely.
std::vector<std::shared_ptr<View>> CheckOrderViewController::overlayViews() const
{
    std::vector<std::shared_ptr<View>> views;
    for (const auto& view : { m_progressBackView, m_progressLayerView, std::static_pointer_cast<View>(m_progressTipLabel),
             std::static_pointer_cast<View>(m_cancelButton) })
        if (view)
            views.push_back(view);
    return views;
}

void CheckOrderViewController::showCancelButton()
{
    // Once the percentage has reached 1, the delayed call no longer offers a cancel.
    if (m_cancelButton && m_uploadPercent < 1)
        m_cancelButton->setHidden(false);
}

void CheckOrderViewController::dismissProgressView()
{
    // Makes the pending delayed call stale: shown as number 1 and dismissed as 2, the timer still
    // holds 1 and does nothing.
    ++m_overlayShown;
    for (const auto& view : overlayViews())
        if (view)
            view->removeFromSuperview();
}

}
