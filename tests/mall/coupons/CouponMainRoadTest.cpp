// The main road through coupons: from the person centre's coupon item to the hub, the hall, a bound
// code, the user's coupons and their product sheet, and the chooser of a confirm-order screen.
#include "tests/account/person/PersonCenterFixture.h"

#include "tests/mall/coupons/OrderScreenDouble.h"

#include "core/protocols/UseDiscountDelegate.h"
#include "mall/coupons/AddCouponCell.h"
#include "mall/coupons/canUseDiscountController.h"
#include "mall/coupons/CouponCardCell.h"
#include "mall/coupons/CouponProductSheet.h"
#include "mall/coupons/CouponRoomCell.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/MycouponViewCell.h"
#include "mall/coupons/UseDiscountCouponController.h"
#include "mall/coupons/VLCouponController.h"
#include "mall/coupons/VLMyCouponController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Walks one signed-in parent through the coupon screens in a single test, so each stage starts
// from the window and navigation stack the stage before it left behind. Server answers are
// scripted before the tap that sends the request, and a wait then holds until the data is in and
// the screen has stopped loading. Taps go through the window by coordinates, so a control has to
// be laid out and reachable to react. The last stage pushes an order screen double and lets the
// chooser hand its coupon id back to it.
class CouponMainRoad : public PersonCenterFixture {
protected:
    void tap(const View& view)
    {
        auto window = m_delegate->window();
        window->layoutIfNeeded();
        window->tapAt(view.convertPoint(view.bounds().center(), window.get()));
    }
    std::shared_ptr<ViewController> top() const { return m_delegate->Nav4()->topViewController(); }
    std::size_t sent(const std::string& target) const { return countOf("POST", target); }
};

// A coupon that can still be claimed: 0 of 1 taken and a rate below 100. Rows differ only by id.
Json roadCoupon(int id)
{
    return { { "id", id }, { "use_describe", "满50减10" }, { "couponPrice", 10 }, { "beginTime", "2026-03-01" }, { "endTime", "2026-06-30" },
        { "couponName", "时光相册专用" }, { "rate", 20 }, { "relateProduct", "3" }, { "alreadyNum", 0 }, { "limitNum", 1 } };
}

}

TEST_F(CouponMainRoad, FromThePersonCentreToACouponOnAnOrder)
{
    std::vector<Json> timeAlbumOpened;
    // The closure writes into a local vector by reference, so this screen must not be opened once
    // the test body has ended.
    AppSeams::shared().screens.registerScreen("VLTimePhotoController", [&](const ScreenArgs& args) {
        timeAlbumOpened.push_back(args.values);
        return std::make_shared<ViewController>();
    });
    answer("POST", "app/creditMall/getCouponPhoto", resultOk({ { "hallPhoto", "pictures/hall.jpg" }, { "myCouponPhoto", nullptr }, { "addCouponPhoto", "" } }));
    auto centre = showCentre(Who::Parent);
    ASSERT_TRUE(centre);

    // The coupon item opens the hub through the registry, and its pictures arrive.
    auto item = centre->personCollectionView->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
    ASSERT_TRUE(item);
    tap(*item);
    auto hub = std::dynamic_pointer_cast<VLCouponController>(top());
    ASSERT_TRUE(hub);
    ASSERT_TRUE(waitFor([&] { return !hub->isThreadRunning() && hub->dataSource().contains("hallPhoto"); }));

    // The hall: two pages, and a claim turns its row to "已领取".
    m_server.enqueue("POST", "app/creditMall/getCouponList", FakeSchoolServer::Answer::envelope(resultOk({ roadCoupon(1), roadCoupon(2) })));
    // Queued answers are used up in order: the first request gets two coupons, the footer's
    // request gets the third.
    m_server.enqueue("POST", "app/creditMall/getCouponList", FakeSchoolServer::Answer::envelope(resultOk(Json::array({ roadCoupon(3) }))));
    // The claim's reply moves the row from 0 of 1 to 1 of 1 taken. At rate 30 coupons are left, so
    // the button reads "已领取" and not the sold-out text.
    answer("POST", "app/creditMall/couponFetch", resultOk({ { "rate", 30 }, { "alreadyNum", 1 }, { "limitNum", 1 } }));
    // The cell below is looked up before tap() runs its own layout pass, so the collection has to
    // be laid out here.
    m_delegate->window()->layoutIfNeeded();
    tap(*hub->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    auto hall = std::dynamic_pointer_cast<CouponRoomViewController>(top());
    ASSERT_TRUE(hall);
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 2 && !hall->listPager().isLoading(); }));
    hall->tableFooterLoad();
    ASSERT_TRUE(waitFor([&] { return hall->dataSource().size() == 3 && !hall->listPager().isLoading(); }));
    // Looks the cell up anew on each call, so the wait below reads the cell the table shows now
    // and not one kept from before the claim.
    auto row = [&] {
        m_delegate->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CouponRoomCell>(hall->tableview()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    };
    tap(*row()->fatchButton);
    ASSERT_TRUE(waitFor([&] { return row()->fatchButton->currentTitle() == "已领取"; }));

    // Back on the hub, a code is bound.
    tap(*hall->backBtn());
    m_env.runUntilIdle();
    // Compares instances: going back must uncover the same hub, not a newly built one.
    ASSERT_EQ(top(), hub);
    // A bind reply carries no result data. The null must still count as success and lead to the
    // dialog.
    answer("POST", "app/creditMall/couponBind", resultOk(nullptr));
    m_delegate->window()->layoutIfNeeded();
    auto bind = std::dynamic_pointer_cast<AddCouponCell>(hub->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 2)));
    ASSERT_TRUE(bind);
    typeText(*bind->textFiled, "VORLO-2026");
    tap(*bind->sureButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.empty(); }));
    EXPECT_EQ(dialogs[0].message, "绑定优惠券成功!");
    EXPECT_EQ(dialogs[0].rightTitle, "知道了");
    EXPECT_TRUE(bind->textFiled->text().empty());

    // My coupons: a coupon for types 1 and 3 lights online video and time album.
    answer("POST", "app/creditMall/myCouponList",
        resultOk(Json::array({ { { "couponName", "时光相册券" }, { "couponPrice", 12 }, { "useType", "1,3" }, { "couponType", 0 },
            { "beginTime", "2026-03-01" }, { "endTime", "2026-12-31" } } })));
    tap(*hub->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 1)));
    auto mine = std::dynamic_pointer_cast<VLMyCouponController>(top());
    ASSERT_TRUE(mine);
    ASSERT_TRUE(waitFor([&] { return mine->dataSource().size() == 1 && !mine->listPager().isLoading(); }));
    m_delegate->window()->layoutIfNeeded();
    tap(*mine->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    auto sheet = mine->productSheet();
    ASSERT_TRUE(sheet);
    // Follows the order of the sheet's buttons, not the type numbers: types 1 and 3 light
    // positions 0 and 2.
    const bool lit[] = { true, false, true, false };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(sheet->buttons()[i]->isEnabled(), lit[i]) << i;
    tap(*sheet->buttons()[0]);
    ASSERT_EQ(timeAlbumOpened.size(), 1u);
    EXPECT_EQ(timeAlbumOpened[0], Json::object());

    // A confirm-order screen opens the chooser, a coupon is chosen and confirmed, the order gets its id.
    m_server.respond("POST", "app/creditMall/getCanUsedCouponList", [](const FakeSchoolServer::Request& request) {
        const bool usable = request.json()["couponType"] == 0;
        return FakeSchoolServer::Answer::envelope(resultOk(Json::array({ { { "id", usable ? 61 : 62 }, { "price", usable ? 10 : 50 },
            { "couponName", "满减券" }, { "description", "时光相册" }, { "beginTime", "2026-03-01" }, { "endTime", "2026-06-30" } } })));
    });
    auto order = std::make_shared<OrderScreenDouble>();
    m_delegate->Nav4()->pushViewController(order, false);
    m_env.runUntilIdle();
    ScreenArgs args(Json { { "amount", 59.9 }, { "type", 3 }, { "cpID", 0 }, { "canUseCouponCount", 1 }, { "notUseCounponCount", 1 } });
    // The opener is stored under the protocol's type, so the chooser reaches the order only
    // through UseDiscountPassValue.
    args.setOpener<UseDiscountDelegate>(std::static_pointer_cast<UseDiscountDelegate>(order));
    ASSERT_TRUE(AppSeams::shared().screens.push(*order, "UseDiscountCouponController", args, false));
    m_env.runUntilIdle();
    auto chooser = std::dynamic_pointer_cast<UseDiscountCouponController>(top());
    ASSERT_TRUE(chooser);
    // Both lists must have arrived before the tap, since they come from separate requests.
    ASSERT_TRUE(waitFor([&] { return chooser->canUseDiscountVC()->discountArray().size() == 1 && chooser->disCount() == 1; }));
    m_delegate->window()->layoutIfNeeded();
    tap(*chooser->canUseDiscountVC()->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    tap(*chooser->canUseDiscountVC()->sureButton());
    m_env.runUntilIdle();
    // Comparing the whole vector also proves that the order was told exactly once.
    EXPECT_EQ(order->passed, std::vector<int> { 61 });
    EXPECT_EQ(top(), order);
}
