#include "orders/OrdersInstall.h"

#include "orders/address/AddAndEditAddressViewController.h"
#include "orders/address/AddressListViewController.h"
#include "orders/confirm/CheckOrderViewController.h"
#include "orders/details/VLOrderDetailViewController.h"
#include "orders/details/VLProductRecordDetailController.h"
#include "orders/details/VLRecordDetailViewController.h"
#include "orders/myservice/MyServiceViewController.h"
#include "orders/payment/ChargeViewController.h"
#include "orders/payment/PaymentViewController.h"
#include "orders/records/MyOrderViewController.h"
#include "orders/records/ProductRecordViewController.h"
#include "orders/records/VLMyOrderController.h"
#include "orders/records/VLRecordController.h"
#include "orders/services/CheckServiceOrdderViewController.h"
#include "orders/services/ServiceDetailViewController.h"

#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppSeams.h"
#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installOrdersFeature(AppSeams& seams)
{
    // {"scoreIsEnoughForPay": true, "extraData": the PayOrderInfo dictionary} (the set-pay-password
    // screen, the order confirmation, the recommend slot).
    seams.screens.registerScreenIfAbsent("PaymentViewController", [](const ScreenArgs& args) {
        return std::make_shared<PaymentViewController>(json::boolValue(args.values, "scoreIsEnoughForPay"), json::member(args.values, "extraData"));
    });
    seams.gallery.add("PaymentViewController",
        { { "scoreIsEnoughForPay", true },
            { "extraData",
                { { "needMoney", true }, { "partOfScore", 1200 }, { "partOfpay", "19.90" }, { "productId", 801 }, { "addressId", 501 },
                    { "couponId", 0 }, { "productPrice", "19.90" }, { "name", "儿童绘本套装" } } } },
        ScreenGallery::EmptyByDesign);
    // No values: the settings' address row (manage only). {"selectAddressId": the address shown so
    // far} with the order screen as the opener: select mode.
    seams.screens.registerScreenIfAbsent("AddressListViewController", [](const ScreenArgs& args) {
        const Json& selected = json::member(args.values, "selectAddressId");
        auto list = json::isNull(selected) ? std::make_shared<AddressListViewController>() : std::make_shared<AddressListViewController>(selected);
        list->setDelegate(args.opener<CommonTransferDataBackDelegate>());
        return list;
    });
    seams.gallery.add("AddressListViewController");
    // {"actionType": 1, the first address of an order} with the order screen as the opener.
    seams.screens.registerScreenIfAbsent("AddAndEditAddressViewController", [](const ScreenArgs& args) {
        auto form = std::make_shared<AddAndEditAddressViewController>(json::intValue(args.values, "actionType"), json::member(args.values, "extraData"));
        form->setDelegate(args.opener<CommonTransferDataBackDelegate>());
        return form;
    });
    seams.gallery.add("AddAndEditAddressViewController", { { "actionType", 1 } }, ScreenGallery::EmptyByDesign);
    // An order by id: {"orderId", "productName", "payMoney" (yuan for kind 1, fen for kind 3),
    // "orderType"}; the order itself: {"orderInfo": the dictionary, "orderType" 1, 2 or 4}, or
    // {"orderType": 3} with the shared VLTimeAlbumOrder record.
    seams.screens.registerScreenIfAbsent("ChargeViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& values = args.values;
        const int kind = json::intValue(values, "orderType");
        if (auto order = args.record<VLTimeAlbumOrder>(); order && kind == ChargeViewController::TimeAlbum)
            return std::make_shared<ChargeViewController>(order);
        if (values.contains("orderId"))
            return std::make_shared<ChargeViewController>(json::member(values, "orderId"), json::text(values, "productName"),
                json::member(values, "payMoney"), kind);
        return std::make_shared<ChargeViewController>(json::member(values, "orderInfo"), kind);
    });
    seams.gallery.add("ChargeViewController", { { "orderId", 9001 }, { "productName", "成长纪念册" }, { "payMoney", 3990 }, { "orderType", 3 } },
        ScreenGallery::EmptyByDesign);
    // {"productId", "productName"}: the home page, the camera list and the coupon sheet.
    seams.screens.registerScreenIfAbsent("ServiceDetailViewController", [](const ScreenArgs& args) {
        return std::make_shared<ServiceDetailViewController>(json::member(args.values, "productId"), json::text(args.values, "productName"));
    });
    seams.gallery.add("ServiceDetailViewController", { { "productId", 1 }, { "productName", "视频套餐" } });
    // {"orderInfo": the package with "startTime" and "endTime" for kind 2, "orderType" 2 or 4}.
    seams.screens.registerScreenIfAbsent("CheckServiceOrdderViewController", [](const ScreenArgs& args) {
        return std::make_shared<CheckServiceOrdderViewController>(json::member(args.values, "orderInfo"), json::intValue(args.values, "orderType"));
    });
    // The package as the detail hands it on: its period starts today and runs its months.
    seams.gallery.addMade("CheckServiceOrdderViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        Json package = json::member(args.values, "orderInfo");
        if (package.is_object()) {
            const std::string today = MonthCalendar::stringFromDate(Date::now());
            package["startTime"] = today;
            package["endTime"] = ServiceDetailViewController::endDayAfterMonths(today, json::intValue(package, "type"));
        }
        return std::make_shared<CheckServiceOrdderViewController>(package, json::intValue(args.values, "orderType"));
    }, { { "orderInfo", { { "name", "包季套餐" }, { "type", 3 }, { "packagePrice", 29.9 } } }, { "orderType", 2 } });
    // {"giftInfo", "productType", "needMoney"}: an exchange or a rush buy; {"orderId", "orderType"}: an
    // existing order (a won prize); a time album as the shared VLTimeAlbumOrder record.
    seams.screens.registerScreenIfAbsent("CheckOrderViewController", [](const ScreenArgs& args) {
        const Json& values = args.values;
        if (auto order = args.record<VLTimeAlbumOrder>())
            return std::make_shared<CheckOrderViewController>(order);
        if (values.contains("orderId"))
            return std::make_shared<CheckOrderViewController>(json::member(values, "orderId"), json::intValue(values, "orderType"));
        return std::make_shared<CheckOrderViewController>(json::member(values, "giftInfo"), json::intValue(values, "productType"),
            json::boolValue(values, "needMoney"));
    });
    seams.gallery.add("CheckOrderViewController",
        { { "giftInfo", { { "name", "儿童绘本套装" }, { "thumbnail", "pictures/gift1.jpg" }, { "partOfScore", 100 }, { "partOfpay", "30.00" },
                            { "pureScore", 1200 }, { "productId", 801 } } },
            { "productType", 0 }, { "needMoney", true } });
    // The order lists and my custom services take no values ("title" given to the time-album
    // records is ignored: the screen has its own).
    seams.screens.registerScreenIfAbsent("VLMyOrderController", [](const ScreenArgs&) { return std::make_shared<VLMyOrderController>(); });
    seams.gallery.add("VLMyOrderController");
    seams.screens.registerScreenIfAbsent("MyOrderViewController", [](const ScreenArgs&) { return std::make_shared<MyOrderViewController>(); });
    seams.gallery.add("MyOrderViewController");
    seams.screens.registerScreenIfAbsent("VLRecordController", [](const ScreenArgs&) { return std::make_shared<VLRecordController>(); });
    seams.gallery.add("VLRecordController");
    seams.screens.registerScreenIfAbsent("MyServiceViewController", [](const ScreenArgs&) { return std::make_shared<MyServiceViewController>(); });
    seams.gallery.add("MyServiceViewController");
    // My services' product records, and the three details an order list opens with its row: a
    // score-mall order, a custom album's order and any other.
    seams.gallery.addMade("ProductRecordViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<ProductRecordViewController>();
    });
    seams.gallery.addMade("VLOrderDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLOrderDetailViewController>(json::member(args.values, "record"));
    }, { { "record", { { "orderId", 80101 }, { "type", 1 }, { "buyType", 2 }, { "orderStatus", "待支付" }, { "leftTime", 1725 },
                         { "productName", "儿童保温水杯" }, { "price", 19.9 }, { "payScore", 0 }, { "thumbnail", "pictures/gift2.jpg" } } } });
    seams.gallery.addMade("VLProductRecordDetailController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLProductRecordDetailController>(json::member(args.values, "record"));
    }, { { "record", { { "orderId", 80401 }, { "type", 4 }, { "orderStatus", "已发货" }, { "productName", "毕业定制相册" }, { "price", 59.0 },
                         { "photoNum", 40 } } } });
    seams.gallery.addMade("VLRecordDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLRecordDetailViewController>(json::member(args.values, "record"));
    }, { { "record", { { "orderId", 80301 }, { "type", 3 }, { "orderStatus", "待支付" }, { "leftTime", 3540 }, { "productName", "成长纪念册" },
                         { "price", 39.9 }, { "num", 2 }, { "amount", 7980 }, { "thumbnail", "pictures/album1.jpg" } } } });
}

}
