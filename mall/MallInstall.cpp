#include "mall/MallInstall.h"

#include "core/protocols/UseDiscountDelegate.h"
#include "mall/coupons/canUseDiscountController.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/HistoryViewController.h"
#include "mall/coupons/InstructionsController.h"
#include "mall/coupons/NotDiscountCouponController.h"
#include "mall/coupons/UseDiscountCouponController.h"
#include "mall/coupons/VLCouponController.h"
#include "mall/coupons/VLMyCouponController.h"
#include "mall/growth/GrowthSystemController.h"
#include "mall/growth/VLLevelUpView.h"
#include "mall/home/ScoreMallViewController.h"
#include "mall/product/GiftDetailViewController.h"
#include "mall/ranking/GrowthRankingController.h"
#include "mall/ranking/RankingViewController.h"
#include "mall/ranking/RankViewController.h"
#include "mall/result/ExchangeResultViewController.h"
#include "mall/result/ExchangeRuleViewController.h"
#include "mall/rules/ScoreRuleViewController.h"
#include "mall/tasks/ScoreTaskViewController.h"

#include "core/requests/VLTimeAlbumOrder.h"

#include "core/shell/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

namespace {

// The score mall's home, product page, result page and exchange rules.
void installScoreMallScreens(AppSeams& seams)
{
    // The home page's service button and the person centre (no values); the coupon hub's score
    // button ("showExchangeArea" true).
    seams.screens.registerScreenIfAbsent("ScoreMallViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return ScoreMallViewController::initWithShowExchangeArea(json::boolValue(args.values, "showExchangeArea"));
    });
    seams.gallery.add("ScoreMallViewController");
    // "giftInfo" (the record) and "giftType" (0 exchange, 1 lottery, 2 rush buy); the mall hears a
    // draw's count through the road of record changes.
    seams.screens.registerScreenIfAbsent("GiftDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return GiftDetailViewController::initWithGiftInfo(json::member(args.values, "giftInfo"), json::integerValue(args.values, "giftType"));
    });
    seams.gallery.add("GiftDetailViewController", { { "giftInfo", { { "productId", 301 }, { "id", 311 } } }, { "giftType", 0 } });
    // "resultCode" and "resultInfo"; code 4 brings the time-album order as its record.
    seams.screens.registerScreenIfAbsent("ExchangeResultViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<ExchangeResultViewController>(json::intValue(args.values, "resultCode"), json::text(args.values, "resultInfo"),
            args.record<VLTimeAlbumOrder>());
    });
    seams.gallery.add("ExchangeResultViewController", { { "resultCode", 5 }, { "resultInfo", "支付成功" } });
    seams.screens.registerScreenIfAbsent("ExchangeRuleViewController", [](const ScreenArgs&) { return std::make_shared<ExchangeRuleViewController>(); });
    seams.gallery.add("ExchangeRuleViewController");
}

}

void installMallFeature(AppSeams& seams)
{
    // The person centre's coupon item.
    seams.screens.registerScreenIfAbsent("VLCouponController", [](const ScreenArgs&) { return std::make_shared<VLCouponController>(); });
    seams.gallery.add("VLCouponController");
    // The home page's banner of type 4 and the hub.
    seams.screens.registerScreenIfAbsent("CouponRoomViewController", [](const ScreenArgs&) { return std::make_shared<CouponRoomViewController>(); });
    seams.gallery.add("CouponRoomViewController");
    // The confirm-order screens: "amount" (yuan), "type" (the product type), "cpID" (the coupon chosen
    // so far, 0 for none), the two counts, and the order screen as the opener that gets the answer.
    seams.screens.registerScreenIfAbsent("UseDiscountCouponController", [](const ScreenArgs& args) {
        auto chooser = std::make_shared<UseDiscountCouponController>();
        chooser->setAmount(json::doubleValue(args.values, "amount"));
        chooser->setType(json::intValue(args.values, "type"));
        chooser->setCpID(json::intValue(args.values, "cpID"));
        chooser->setDelegate(args.opener<UseDiscountDelegate>());
        chooser->setCanUseCouponCount(json::intValue(args.values, "canUseCouponCount"));
        chooser->setNotUseCounponCount(json::intValue(args.values, "notUseCounponCount"));
        return chooser;
    });
    seams.gallery.add("UseDiscountCouponController",
        { { "amount", 59.9 }, { "type", 3 }, { "cpID", 201 }, { "canUseCouponCount", 2 }, { "notUseCounponCount", 1 } });
    // The chooser's two pages (the coupons that can be used and those that cannot), each in the
    // chooser, and its instructions; my coupons and their history, from the coupon centre.
    seams.gallery.addMade("canUseDiscountController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return AppSeams::shared().screens.make("UseDiscountCouponController", args);
    }, { { "amount", 59.9 }, { "type", 3 }, { "cpID", 201 }, { "canUseCouponCount", 2 }, { "notUseCounponCount", 1 } },
        ScreenGallery::InItsContainer);
    seams.gallery.addMade("NotDiscountCouponController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return AppSeams::shared().screens.make("UseDiscountCouponController", args);
    }, { { "amount", 59.9 }, { "type", 3 }, { "cpID", 201 }, { "canUseCouponCount", 2 }, { "notUseCounponCount", 1 } },
        ScreenGallery::InItsContainer);
    seams.gallery.addMade("InstructionsController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<InstructionsController>();
    }, Json::object(), ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("VLMyCouponController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLMyCouponController>();
    });
    seams.gallery.addMade("HistoryViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<HistoryViewController>();
    });
    installScoreMallScreens(seams);
    // The person centre's score button.
    seams.screens.registerScreenIfAbsent("ScoreTaskViewController", [](const ScreenArgs&) { return std::make_shared<ScoreTaskViewController>(); });
    seams.gallery.add("ScoreTaskViewController");
    // The score tasks open the rules themselves; registered for the gallery.
    seams.screens.registerScreenIfAbsent("ScoreRuleViewController", [](const ScreenArgs&) { return std::make_shared<ScoreRuleViewController>(); });
    seams.gallery.add("ScoreRuleViewController");
    // The home page's rank plate gives "showScoreRank" (false: the growth page); the person centre
    // and the score tasks give nothing (the score page).
    seams.screens.registerScreenIfAbsent("RankViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        if (args.values.is_object() && args.values.contains("showScoreRank"))
            return RankViewController::initWithShowScoreRank(json::boolValue(args.values, "showScoreRank"));
        return std::make_shared<RankViewController>();
    });
    // As the person centre and the score tasks open it: on its score page.
    seams.gallery.add("RankViewController", { { "showScoreRank", true } });
    // The rank page's two lists, each in the rank page on its own tab.
    seams.gallery.addMade("RankingViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return RankViewController::initWithShowScoreRank(true);
    }, Json::object(), ScreenGallery::InItsContainer);
    seams.gallery.addMade("GrowthRankingController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return RankViewController::initWithShowScoreRank(false);
    }, Json::object(), ScreenGallery::InItsContainer);
    // The person centre's grid.
    seams.screens.registerScreenIfAbsent("GrowthSystemController", [](const ScreenArgs&) { return std::make_shared<GrowthSystemController>(); });
    seams.gallery.add("GrowthSystemController");
    // A push of type 11 (a double a test has set stays).
    if (!seams.showLevelUpView)
        seams.showLevelUpView = [](int level) { VLLevelUpView::initWithLevel(level)->show(); };
}

}
