/*
 * Keeps a list of coupons, counts how many can be used at a given price, and shows the count and
 * the chosen coupon in a tappable row. The answer that send hands back goes through takeList,
 * which only stores it; refresh then does the counting and updates the labels, and has to run
 * again whenever the price changes. The choice made by choose is held apart from the list, and
 * refresh drops it once the price falls below its condition. The label updates are skipped while
 * the row has not been built, so the counting works without it.
 */
#include "orders/confirm/CouponLine.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace vorlo {

namespace {

Color lightGrey() { return Color::white(2.0 / 3.0); }

}

// The row is not attached to a parent here. The tap area is added last so that it lies over the
// labels and takes touches across the whole row.
void CouponLine::build(const Rect& frame, std::function<void()> onTap)
{
    m_couponView = std::make_shared<View>(frame);
    m_couponView->setBackgroundColor(Color::whiteColor());
    auto title = std::make_shared<Label>(Rect { 15, 0, 70, frame.height() });
    title->setFont(Font::systemFont(15));
    title->setTextColor(Color::rgb(51, 51, 51));
    title->setText("优惠券");
    m_couponStateLabel = std::make_shared<Label>(Rect { 82, (frame.height() - 20) / 2, 64, 20 });
    m_couponStateLabel->setFont(Font::systemFont(12));
    m_couponStateLabel->setTextColor(Color::whiteColor());
    m_couponStateLabel->setBackgroundColor(UITool::mainRedColor());
    m_couponStateLabel->setTextAlignment(TextAlignment::Center);
    m_couponStateLabel->layer()->setCornerRadius(4);
    m_couponStateLabel->setClipsToBounds(true);
    m_couponStateLabel->setText("无可用");
    m_couponUselabel = std::make_shared<Label>(Rect { frame.width() - 165, 0, 140, frame.height() });
    m_couponUselabel->setFont(Font::systemFont(14));
    m_couponUselabel->setTextAlignment(TextAlignment::Right);
    m_couponUselabel->setTextColor(lightGrey());
    m_couponUselabel->setText("未使用");
    auto arrow = std::make_shared<Label>(Rect { frame.width() - 22, 0, 12, frame.height() });
    arrow->setFont(Font::systemFont(15));
    arrow->setTextColor(lightGrey());
    arrow->setText("›");
    m_tapArea = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, frame.width(), frame.height() });
    m_tapArea->addTarget([onTap = std::move(onTap)](Control&) {
        if (onTap)
            onTap();
    },
        ControlEvent::TouchUpInside);
    for (const auto& view : { std::static_pointer_cast<View>(title), std::static_pointer_cast<View>(m_couponStateLabel),
             std::static_pointer_cast<View>(m_couponUselabel), std::static_pointer_cast<View>(arrow), std::static_pointer_cast<View>(m_tapArea) })
        m_couponView->addSubview(view);
}

// The callback gets a null pointer when the request fails, so the caller must check it before
// passing the answer to takeList, which needs a reference.
void CouponLine::send(std::function<void(const Json*)> answered)
{
    HttpRequestData request;
    request.data["amount"] = -1;
    request.data["couponType"] = 0;
    request.data["type"] = m_couponProductType;
    VLBaseRequest::requestDictionaryWithPostURL(listPath, request.data,
        [answered](const Json& answer) { answered(&answer); }, [answered] { answered(nullptr); });
}

// A refused answer shows its message and leaves the earlier list in place. A successful one
// without an array counts as an empty list and still returns true.
bool CouponLine::takeList(const Json& answer)
{
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        ToastChannel::show(json::text(answer, "failInfo"));
        return false;
    }
    const Json& list = json::member(answer, "resultInfo");
    m_couponArr = Json::array();
    if (list.is_array())
        for (const auto& item : list)
            if (item.is_object())
                m_couponArr.push_back(item);
    return true;
}

// With conditions 50, 100 and 200 and a price of 100, two coupons are usable and one is not, and a
// chosen coupon with condition 200 is dropped. True means the choice was dropped, so a total that
// included it no longer holds.
bool CouponLine::refresh(long long wholeYuan, bool showChoice)
{
    if (!hasList())
        return false;
    int usable = 0;
    for (const auto& item : m_couponArr)
        if (json::integerValue(item, "useCondition") <= wholeYuan)
            ++usable;
    m_couponUsebleAmount = usable;
    m_couponUnusebleAmount = static_cast<int>(m_couponArr.size()) - usable;
    // The chosen coupon is kept only while it is usable itself.
    const bool dropped = hasCoupon() && (usable == 0 || json::integerValue(m_selectCoupon, "useCondition") > wholeYuan);
    if (dropped)
        m_selectCoupon = nullptr;
    if (m_couponStateLabel)
        m_couponStateLabel->setText(usable == 0 ? std::string("无可用") : format("%ld张可用", static_cast<long>(usable)));
    showUse(showChoice);
    return dropped;
}

void CouponLine::choose(int couponId)
{
    // Cleared first, so an id of 0 or one not in the list leaves no coupon chosen. Whether the
    // coupon is usable is not checked here but in refresh.
    m_selectCoupon = nullptr;
    if (couponId != 0 && hasList())
        for (const auto& item : m_couponArr)
            if (json::integerValue(item, "id") == couponId) {
                m_selectCoupon = item;
                break;
            }
    showUse(true);
}

void CouponLine::showUse(bool showColour)
{
    if (!m_couponUselabel)
        return;
    m_couponUselabel->setText(hasCoupon() ? format("已抵用%ld元", static_cast<long>(couponPrice())) : std::string("未使用"));
    // Without showColour the text changes but the colour stays as last set.
    if (showColour)
        m_couponUselabel->setTextColor(hasCoupon() ? Color::black() : lightGrey());
}

long long CouponLine::couponPrice() const { return hasCoupon() ? json::integerValue(m_selectCoupon, "price") : 0; }

long long CouponLine::couponId() const { return hasCoupon() ? json::integerValue(m_selectCoupon, "id") : 0; }

// Never below zero: a coupon of 30 turns 99.5 into 69.5, and 20 into 0.
double CouponLine::afterCoupon(double money, long long couponPrice) { return std::max(0.0, money - static_cast<double>(couponPrice)); }

nlohmann::json CouponLine::chooserValues(double amount) const
{
    // Both counts are those of the last refresh, and a cpID of 0 stands for no coupon, as in
    // choose.
    return { { "amount", amount }, { "type", m_couponProductType }, { "cpID", couponId() }, { "canUseCouponCount", m_couponUsebleAmount },
        { "notUseCounponCount", m_couponUnusebleAmount } };
}

}
