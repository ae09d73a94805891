// The coupons hub: its tiles and their pictures, the pull guard, binding a code, the keyboard lift.
#include "tests/mall/coupons/CouponScreenFixture.h"

#include "mall/coupons/AddCouponCell.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "mall/coupons/MycouponViewCell.h"
#include "mall/coupons/VLCouponController.h"
#include "mall/coupons/VLMyCouponController.h"

#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/popups/PopDialogView.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Exercises the coupons hub, a collection view with one tile in each of three sections: the hall,
// the user's own coupons and the field for binding a code. Opening the hub requests the tile
// pictures, so a test sets the answer for photoPath first and can wait on isThreadRunning() for
// the reload to end. Binding goes to bindPath from the third tile, which handles its own text and
// request, while focusing its field moves the whole collection view above the keyboard.
constexpr const char* photoPath = "app/creditMall/getCouponPhoto";
constexpr const char* bindPath = "app/creditMall/couponBind";

class CouponHubTest : public CouponScreenFixture {
protected:
    // The tile sizes depend on the screen, so it is fixed on construction. The default argument
    // matters because the test framework creates fixtures without arguments; another size needs a
    // derived class.
    explicit CouponHubTest(Size screen = { 375, 667 })
        : CouponScreenFixture(screen)
    {
    }
    std::shared_ptr<VLCouponController> openHub()
    {
        auto hub = std::dynamic_pointer_cast<VLCouponController>(AppSeams::shared().screens.make("VLCouponController"));
        EXPECT_TRUE(hub);
        show(hub);
        return hub;
    }
    // Each section's tile is its item 0, so the section alone identifies it. Null if the cell
    // there is of another type.
    template <class Cell> std::shared_ptr<Cell> tile(VLCouponController& hub, int section)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(hub.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, section)));
    }
    std::shared_ptr<AddCouponCell> bindTile(VLCouponController& hub) { return tile<AddCouponCell>(hub, 2); }
    // No image and an image that is not one of the app's resources both give an empty name, so a
    // caller looking for a downloaded picture must check for null as well.
    static std::string named(const std::shared_ptr<Image>& image) { return image ? ImageResources::nameOf(*image) : std::string(); }
    // Whether the card "绑定优惠券成功!" shows on the window.
    bool boundCardShown() const
    {
        // The card may sit at any depth, so the search goes down from the window through all
        // subviews and stops at the first match. A std::function is used because the lambda has to
        // call itself.
        std::function<bool(const View&)> holds = [&](const View& view) {
            if (auto* card = dynamic_cast<const PopDialogView*>(&view); card && card->alertContentLabel()->text() == AddCouponCell::kBound)
                return true;
            return std::any_of(view.subviews().begin(), view.subviews().end(), [&](const auto& sub) { return holds(*sub); });
        };
        return holds(*window);
    }
};

class ShortHubTest : public CouponHubTest {
protected:
    ShortHubTest()
        : CouponHubTest({ 320, 480 })
    {
    }
};

}

TEST_F(CouponHubTest, TilesShowThePicturesTheServerNamesAndOpenTheirScreens)
{
    // The picture has to exist where the server looks for it, or the download awaited below would
    // not succeed.
    std::filesystem::copy_file(TestEnvironment::sourceDir() / "tests/support/sample/pictures/gift1.jpg", pictures / "hall.jpg");
    // Covers three situations at once: a named picture, a null one, and, for the binding tile, no
    // entry at all.
    answer(photoPath, couponOk({ { "hallPhoto", "pictures/hall.jpg" }, { "myCouponPhoto", nullptr } }));
    auto hub = openHub();
    EXPECT_EQ(hub->titleLabel()->text(), "优惠券");
    // An image without a resource name is the one from the server; the placeholder has a name and
    // so does not end the wait early.
    auto downloaded = [&] {
        auto image = tile<MycouponViewCell>(*hub, 0)->backImage->image();
        return image && named(image).empty();
    };
    ASSERT_TRUE(waitFor([&] { return !hub->isThreadRunning() && downloaded(); }));
    auto hall = tile<MycouponViewCell>(*hub, 0);
    EXPECT_EQ(hall->title->text(), "领券大厅");
    EXPECT_EQ(hall->backImage->imageUrl(), server.baseUrl() + "pictures/hall.jpg");
    auto mine = tile<MycouponViewCell>(*hub, 1);
    EXPECT_EQ(mine->title->text(), "我的优惠券");
    // The two fallback names differ only in the ending .png, which is what separates a null
    // picture from one that is still the placeholder.
    EXPECT_EQ(named(mine->backImage->image()), "default-dym-image640x360.png") << "a null picture is the app's own";
    EXPECT_EQ(named(bindTile(*hub)->backImage->image()), "default-dym-image640x360") << "a missing one keeps the placeholder";
    EXPECT_TRUE(sent(photoPath).at(0).json().contains("imei"));
    writePng("hub.png");

    tap(*hall);
    ASSERT_TRUE(std::dynamic_pointer_cast<CouponRoomViewController>(top()));
    // The second tile can only be tapped once the hub is back on top.
    navigation->popViewController(false);
    env.runUntilIdle();
    tap(*tile<MycouponViewCell>(*hub, 1));
    ASSERT_TRUE(std::dynamic_pointer_cast<VLMyCouponController>(top()));
}

TEST_F(CouponHubTest, TileSizesAndInsetsByScreenHeight)
{
    answer(photoPath, couponOk(Json::object()));
    auto hub = openHub();
    window->layoutIfNeeded();
    // On a 667 point screen the three tiles share 667 - 114 = 553 points, about 184.3 each, and
    // the width is 375 less 10 on either side.
    EXPECT_EQ(hub->collectionView()->frameForItemAtIndexPath(IndexPath::forItem(0, 0)), (Rect { 10, 10, 355, (667.0 - 114) / 3 }));
    EXPECT_EQ(hub->collectionView()->frame(), (Rect { 0, 0, 375, 623 }));
}

TEST_F(ShortHubTest, TilesOnA480PointScreen)
{
    answer(photoPath, couponOk(Json::object()));
    auto hub = openHub();
    window->layoutIfNeeded();
    const Rect first = hub->collectionView()->frameForItemAtIndexPath(IndexPath::forItem(0, 0));
    // The shorter screen takes off 94 instead of 114: 386 / 3 is about 128.7.
    EXPECT_DOUBLE_EQ(first.height(), (480.0 - 94) / 3);
    EXPECT_DOUBLE_EQ(first.width(), 300);
    EXPECT_EQ(hub->insetForSectionAtIndex(*hub->collectionView(), 1), (EdgeInsets { 10, 12, 0, 12 }));
    writePng("hub_320x480.png");
}

TEST_F(CouponHubTest, APullDuringAReloadDoesNothingAndOneAfterAFailureWorks)
{
    // Holding the answer back keeps the first reload running while the list is pulled.
    stall(photoPath, couponOk(Json::object()));
    auto hub = openHub();
    ASSERT_TRUE(waitFor([&] { return sent(photoPath).size() == 1; }));
    hub->collectionView()->dragBy({ 0, 160 });
    // Lets 200 ms pass so that a second request, if the pull had sent one, would be seen.
    env.runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(sent(photoPath).size(), 1u);
    // Set before the held answer is released, so that the next pull is the one to meet a dropped
    // connection.
    drop(photoPath);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !hub->isThreadRunning(); }));
    hub->collectionView()->dragBy({ 0, 160 });
    ASSERT_TRUE(waitFor([&] { return sent(photoPath).size() == 2 && !hub->isThreadRunning(); }));
    // The header has to stop on failure too, or it would go on spinning above the tiles.
    EXPECT_FALSE(hub->collectionView()->isHeaderRefreshing());
    EXPECT_TRUE(env.toasts.empty()) << "a transport failure shows nothing";

    answer(photoPath, { { "result", 1 }, { "failInfo", "图片获取失败" } });
    hub->collectionView()->dragBy({ 0, 160 });
    ASSERT_TRUE(waitFor([&] { return toasted("图片获取失败"); }));
}

TEST_F(CouponHubTest, BindingACode)
{
    answer(photoPath, couponOk(Json::object()));
    auto hub = openHub();
    auto cell = bindTile(*hub);
    ASSERT_TRUE(cell);

    // An empty field is refused on the spot with a toast, and no request goes out.
    tap(*cell->sureButton);
    EXPECT_TRUE(toasted("优惠券不能为空"));
    EXPECT_TRUE(sent(bindPath).empty());

    // Pasted, 20 units keep their first 12; a cut inside a surrogate pair keeps the pair out.
    cell->textFiled->becomeFirstResponder();
    cell->textFiled->insertText("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(cell->textFiled->text(), "ABCDEFGHIJKL");
    EXPECT_EQ(toastCount("最多只能输入12个字符"), 1u);
    cell->textFiled->setText({});
    // Eleven letters and the emoji, which takes two UTF-16 units, make 13. A cut at 12 would split
    // the emoji, so only the 11 letters stay, and the letters after it are dropped as well.
    cell->textFiled->insertText("ABCDEFGHIJK\xF0\x9F\x8E\x81XY");
    EXPECT_EQ(cell->textFiled->text(), "ABCDEFGHIJK");

    answer(bindPath, { { "result", 1 }, { "failInfo", "兑换码无效" } });
    cell->textFiled->setText({});
    // Exactly 12 characters, typed and not pasted: the limit itself is still allowed.
    typeText(*cell->textFiled, "VORLO2026ABC");
    EXPECT_EQ(cell->textFiled->text(), "VORLO2026ABC");
    tap(*cell->sureButton);
    ASSERT_TRUE(waitFor([&] { return toasted("兑换码无效"); }));
    // A refused code stays in the field so that it can be corrected; only a successful binding
    // empties it.
    EXPECT_EQ(cell->textFiled->text(), "VORLO2026ABC");
    EXPECT_EQ(sent(bindPath).at(0).json()["couponCode"], "VORLO2026ABC");

    answer(bindPath, couponOk(nullptr));
    tap(*cell->sureButton);
    ASSERT_TRUE(waitFor([&] { return cell->textFiled->text().empty() && !cell->isBinding(); }));
    env.runUntilIdle();
    EXPECT_TRUE(boundCardShown());
    // The refused and the accepted code; the tap on the empty field added none.
    EXPECT_EQ(sent(bindPath).size(), 2u);
    writePng("hub_bound.png");
}

TEST_F(CouponHubTest, TheKeyboardLiftsTheListAndADragPutsItBack)
{
    answer(photoPath, couponOk(Json::object()));
    auto hub = openHub();
    auto cell = bindTile(*hub);
    // A fixed height makes the lift predictable: the list moves up by exactly 258.
    Keyboard::shared().setHeight(258);
    tap(*cell->textFiled);
    env.runUntilIdle();
    ASSERT_TRUE(cell->textFiled->isEditing());
    // The height is 617 here, 6 less than the 623 the hub opens with, and it stays 617 when the
    // list is put back.
    EXPECT_EQ(hub->collectionView()->frame(), (Rect { 0, -258, 375, 617 }));
    // A drag of 20 points is enough to end editing, and with it the lift.
    hub->collectionView()->dragBy({ 0, -20 });
    env.runUntilIdle();
    EXPECT_EQ(hub->collectionView()->frame(), (Rect { 0, 0, 375, 617 }));
    EXPECT_FALSE(cell->textFiled->isEditing());

    // Return puts it back too, through "MakeViewFrame".
    tap(*cell->textFiled);
    env.runUntilIdle();
    EXPECT_DOUBLE_EQ(hub->collectionView()->frame().y(), -258);
    cell->textFiled->tapReturnKey();
    env.runUntilIdle();
    EXPECT_DOUBLE_EQ(hub->collectionView()->frame().y(), 0);
    EXPECT_FALSE(cell->textFiled->isEditing());
}
