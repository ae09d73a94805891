/*
 * Ties each photobook screen to a string name and to a maker that builds it from a ScreenArgs,
 * then gives the gallery a sample set of values for the same name. A maker reads its input from
 * args.values by key, and the photo picker also takes an order record, so a key renamed in a maker
 * has to be renamed in its sample and wherever else the screen is opened. The designer differs:
 * its maker goes to the gallery alone, through addMade. The sample pages and the sample product
 * are built once and shared by several entries.
 */
#include "photobook/PhotobookInstall.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "photobook/designer/VLDesignPhotoController.h"
#include "photobook/packages/AlbumProductViewController.h"
#include "photobook/packages/ApplyHistoryViewController.h"
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"
#include "photobook/products/VLTimeAlbumProductDetailViewController.h"
#include "photobook/products/VLTimePhotoController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installPhotobookFeature(AppSeams& seams)
{
    // My album's photo choice: {"modelUrls": the template's page paths or null, "needPhotoNumber",
    // "showHead"} with the purchase's VLTimeAlbumOrder as the shared record.
    seams.screens.registerScreenIfAbsent("VLMyAlbumSelectPhotoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return VLMyAlbumSelectPhotoViewController::initWithModelUrls(json::member(args.values, "modelUrls"),
            json::integerValue(args.values, "needPhotoNumber"), args.record<VLTimeAlbumOrder>(), json::boolValue(args.values, "showHead"));
    });
    // Gives page1.png to page21.png, one path for each of the 21 pages of TimeAlbumLayout. The
    // file names count from 1 while the layout's page indexes count from 0, so page index 0
    // belongs to page1.png. The 21 is written out here and does not follow pageCount.
    Json pages = Json::array();
    for (int page = 1; page <= 21; ++page)
        pages.push_back("pictures/timealbum/page" + std::to_string(page) + ".png");
    // 30 is the number of photo slots in TimeAlbumLayout.
    seams.gallery.add("VLMyAlbumSelectPhotoViewController", { { "modelUrls", pages }, { "needPhotoNumber", 30 }, { "showHead", false } });

    // The time-album products: no values.
    seams.screens.registerScreenIfAbsent("VLTimePhotoController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLTimePhotoController>();
    });
    seams.gallery.add("VLTimePhotoController", Json::object());
    // One product: {"productInfo": the product record as received, "currentPhotoNumber": the album's
    // photo count as received, null when unknown}.
    seams.screens.registerScreenIfAbsent("VLTimeAlbumProductDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLTimeAlbumProductDetailViewController>(json::member(args.values, "productInfo"),
            json::member(args.values, "currentPhotoNumber"));
    });
    // Serves both the product detail and the designer entry. Its photoNum of 30 lies below the 36
    // photos those entries pass, so the samples show an album with enough photos. bigPhotoUrl
    // packs three paths into one text with commas.
    Json sampleProduct = { { "id", 1 }, { "productName", "时光相册" }, { "productPrice", "128.00" }, { "photoNum", 30 },
        { "thumbnailUrl", "pictures/album1.jpg" }, { "photoAdUrl", "pictures/album2.jpg" },
        { "bigPhotoUrl", "pictures/album1.jpg,pictures/album2.jpg,pictures/album3.jpg" },
        { "photoDetails", "<p>一本21页的成长纪念册，收录孩子在幼儿园的30张照片。</p>" }, { "isTemplate", 0 },
        { "modelList", Json::array({ { { "id", 21 }, { "templateName", "童趣" }, { "templateUrl", "pictures/timealbum/page1.png" },
                           { "bigTemplateUrl", "pictures/timealbum/page1.png" } } }) } };
    seams.gallery.add("VLTimeAlbumProductDetailViewController", { { "productInfo", sampleProduct }, { "currentPhotoNumber", 36 } });
    // The custom-album packages: {"productId": 6, "productName": the localised product name}.
    seams.screens.registerScreenIfAbsent("AlbumProductViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<AlbumProductViewController>(json::member(args.values, "productId"), json::text(args.values, "productName"));
    });
    // The localised name is looked up while this function runs, not when the screen is opened.
    seams.gallery.add("AlbumProductViewController", { { "productId", 6 }, { "productName", Bundle::localizedString("kVorloViewTextAlbumProduct", "") } });
    // The custom-album order records: no values.
    seams.screens.registerScreenIfAbsent("ApplyHistoryViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<ApplyHistoryViewController>();
    });
    seams.gallery.add("ApplyHistoryViewController", Json::object());
    // The designer a product's buy button opens: {"productInfo", "currentPhotoNumber", "pages": the
    // template's page paths}.
    seams.gallery.addMade("VLDesignPhotoController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        const Json& product = json::member(args.values, "productInfo");
        // Read once, because the controller and the order made from the product must work with the
        // same photo count.
        const std::int64_t photos = json::integerValue(args.values, "currentPhotoNumber");
        std::vector<std::string> pages;
        // Entries that are not texts are dropped and later ones move up: ["a", null, "b"] gives
        // two pages, "a" and "b".
        for (const auto& page : json::member(args.values, "pages"))
            if (page.is_string())
                pages.push_back(page.get<std::string>());
        return std::make_shared<VLDesignPhotoController>(json::member(product, "photoNum"), photos, nullptr, std::move(pages),
            VLTimeAlbumOrder::fromProduct(product, photos), true);
    }, { { "productInfo", sampleProduct }, { "currentPhotoNumber", 36 }, { "pages", pages } });
}

}
