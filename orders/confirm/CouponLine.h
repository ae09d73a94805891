// CouponLine: the coupon row of a confirm screen on which money is due. It asks once for the user's
// coupons of one product type, counts those usable for the money part (whole yuan), keeps the one
// chosen in the coupon chooser, and shows both on its two labels. A coupon takes its whole face
// value off, but never more than the money: a sum after the coupon stops at 0. A chosen coupon that
// is itself no longer usable for the amount is dropped, whatever the others are.
//
//     m_coupons.build({ 0, 300, width, 50 }, [weak] { ... open the chooser ... });
//     m_coupons.getAllCoupon(weakScreen, [](Screen& screen, const Json* answer) { ... });
//     m_coupons.refresh(static_cast<long long>(payMoneyAmount));   // "2张可用", "未使用"
//     m_coupons.choose(couponId);                                   // from UseDiscountPassValue
//     double due = CouponLine::afterCoupon(payMoneyAmount, m_coupons.couponPrice());
#pragma once

#include "core/shell/ScreenArgs.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class Label;
class View;
class ViewController;
struct Rect;

class CouponLine {
public:
    static constexpr const char* listPath = "app/creditMall/getCanUsedCouponList";
    static constexpr double kHeight = 50;

    explicit CouponLine(int couponProductType) : m_couponProductType(couponProductType) { }
    CouponLine(const CouponLine&) = delete;
    CouponLine& operator=(const CouponLine&) = delete;

    int couponProductType() const { return m_couponProductType; }
    void setCouponProductType(int type) { m_couponProductType = type; }

    // The row's views at `frame`; a tap anywhere on it runs `onTap`.
    void build(const Rect& frame, std::function<void()> onTap);
    const std::shared_ptr<View>& couponView() const { return m_couponView; }
    const std::shared_ptr<Label>& couponStateLabel() const { return m_couponStateLabel; }
    const std::shared_ptr<Label>& couponUselabel() const { return m_couponUselabel; }

    // Asks for the coupons ("amount" -1, "couponType" 0, "type" the product type). `answered` gets the
    // answer (null on a transport failure) while the owner exists.
    template<class Owner> void getAllCoupon(std::weak_ptr<Owner> owner, void (Owner::*answered)(const Json* answer))
    {
        send([owner = std::move(owner), answered](const Json* answer) {
            if (auto self = owner.lock())
                (self.get()->*answered)(answer);
        });
    }
    // Keeps the list of a successful answer; a refused one shows its "failInfo". False without list.
    bool takeList(const Json& answer);
    bool hasList() const { return m_couponArr.is_array(); }

    // Counts the coupons usable for `wholeYuan` and shows the line; the chosen coupon goes when it is
    // no longer usable. With `showChoice` off the use label's colour stays as it is. True when the
    // chosen coupon was dropped.
    bool refresh(long long wholeYuan, bool showChoice = true);
    // The coupon of the list with this id becomes the chosen one (none for 0 or an unknown id).
    void choose(int couponId);

    bool hasCoupon() const { return m_selectCoupon.is_object(); }
    const Json& selectCoupon() const { return m_selectCoupon; }
    // The chosen coupon's face value in whole yuan, 0 without one.
    long long couponPrice() const;
    // The chosen coupon's id, 0 without one.
    long long couponId() const;
    int couponUsebleAmount() const { return m_couponUsebleAmount; }
    int couponUnusebleAmount() const { return m_couponUnusebleAmount; }

    // The money less a coupon's face value, never below 0.
    static double afterCoupon(double money, long long couponPrice);
    double afterCoupon(double money) const { return afterCoupon(money, couponPrice()); }

    // What the chooser is opened with, the `opener` adopting its delegate protocol.
    template<class Protocol> ScreenArgs chooserArgs(double amount, std::weak_ptr<Protocol> opener) const
    {
        ScreenArgs args(chooserValues(amount));
        args.setOpener<Protocol>(std::move(opener));
        return args;
    }

private:
    void send(std::function<void(const Json*)> answered);
    nlohmann::json chooserValues(double amount) const;
    void showUse(bool showColour);

    int m_couponProductType;
    Json m_couponArr;
    Json m_selectCoupon;
    int m_couponUsebleAmount { 0 };
    int m_couponUnusebleAmount { 0 };
    std::shared_ptr<View> m_couponView;
    std::shared_ptr<Label> m_couponStateLabel;
    std::shared_ptr<Label> m_couponUselabel;
    std::shared_ptr<Button> m_tapArea;
};

}
