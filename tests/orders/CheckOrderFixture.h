// What the confirm-order tests stand on: a parent with a navigation stack, doubles for the pages the
// screen opens, and the school's answers (addresses, coupons, order details) scripted per test.
#pragma once

#include "tests/orders/OrdersFixture.h"

#include "orders/confirm/CheckOrderViewController.h"

#include "core/protocols/UseDiscountDelegate.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/stores/UserInfo.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SampleSchool.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

namespace vorlo::test {

class CheckOrderFixture : public OrdersFixture {
protected:
    CheckOrderFixture()
    {
        show(std::make_shared<ViewController>());
        for (const char* name : { "UseDiscountCouponController", "PaymentViewController", "SetPayPasswordViewController", "ChargeViewController",
                 "AddressListViewController", "AddAndEditAddressViewController" })
            recordScreen(name);
        // The product's picture is the sample school's, so that a drawing shows it.
        const auto bytes = readBytes(SampleSchool::defaultFolder() / "pictures" / "gift1.jpg");
        server.answer("GET", "pic/gift.png", Answer::text(std::string(bytes.begin(), bytes.end()), "image/jpeg"));
        answerCoupons(Json::array());
    }

    // A second finger on where `view` shows, whatever now covers it (a loading view or the overlay).
    void tapWhereItShows(const View& view)
    {
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        window->tapAt({ frame.midX(), frame.midY() });
        env.runUntilIdle();
    }

    static Json sampleAddress()
    {
        return { { "id", 501 }, { "name", "张爸爸" }, { "phone", "13800000001" }, { "province", "浙江省" }, { "city", "杭州市" },
            { "county", "西湖区" }, { "street", "文三路90号" }, { "isDefault", 1 } };
    }
    Json giftInfo() const
    {
        return { { "name", "儿童绘本套装" }, { "thumbnail", server.baseUrl() + "pic/gift.png" }, { "pureScore", 1200 }, { "partOfScore", 100 },
            { "partOfpay", "30.00" }, { "rushPrice", "19.9" }, { "productId", 801 } };
    }
    static Json coupon(int id, int price, int condition)
    {
        return { { "id", id }, { "price", price }, { "useCondition", condition }, { "name", std::to_string(price) + "元优惠券" } };
    }
    void answerAddresses(const Json& list)
    {
        server.answer("POST", "app/scoreShop/addressCrud/query", Answer::envelope({ { "result", 0 }, { "resultInfo", list } }));
    }
    void answerCoupons(const Json& list)
    {
        server.answer("POST", "app/creditMall/getCanUsedCouponList", Answer::envelope({ { "result", 0 }, { "resultInfo", list } }));
    }
    void answerOrderDetail(const Json& detail)
    {
        server.answer("POST", "app/creditMall/myOrderDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", detail } }));
    }

    // The screen pushed and laid out after its address answer.
    std::shared_ptr<CheckOrderViewController> openMall(const Json& info, int productType, bool needMoney)
    {
        return open(std::make_shared<CheckOrderViewController>(info, productType, needMoney));
    }
    std::shared_ptr<CheckOrderViewController> openAlbum(const std::shared_ptr<VLTimeAlbumOrder>& order)
    {
        return open(std::make_shared<CheckOrderViewController>(order));
    }
    std::shared_ptr<CheckOrderViewController> open(std::shared_ptr<CheckOrderViewController> screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return screen->productRow() != nullptr; }));
        env.runUntilIdle();
        return screen;
    }

    // A time album at `price` yuan with `pages` composed pages on a template (none: without template).
    std::shared_ptr<VLTimeAlbumOrder> albumOrder(double price, int pages)
    {
        auto order = std::make_shared<VLTimeAlbumOrder>();
        order->productName = "宝贝成长时光相册";
        order->productThumbnail = server.baseUrl() + "pic/gift.png";
        order->productPrice = price;
        order->productId = 61;
        order->hasModel = pages > 0;
        if (order->hasModel) {
            order->productModelId = 12;
            order->productModelName = "童年夏日";
        } else {
            order->finalImageUrls = "http://img.example/p1.jpg,http://img.example/p2.jpg";
        }
        for (int page = 1; page <= pages; ++page)
            order->imagesToUpload.push_back(composedPage(page));
        return order;
    }
    virtual std::string composedPage(int) { return {}; }
};

}
