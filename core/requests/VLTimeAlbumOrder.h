// VLTimeAlbumOrder: one time-album purchase as it goes from the chosen product (and template)
// through the photo choice or the page designer, the confirm-order screen and the payment. It holds
// values only; each screen on the way writes its fields and hands the same instance on.
//
//     auto order = std::make_shared<VLTimeAlbumOrder>();
//     order->productName = "成长纪念册";
//     order->hasModel = true;
//     args.setRecord(order);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class VLTimeAlbumOrder {
public:
    VLTimeAlbumOrder() = default;
    VLTimeAlbumOrder(const VLTimeAlbumOrder&) = delete;
    VLTimeAlbumOrder& operator=(const VLTimeAlbumOrder&) = delete;

    // A new purchase of a product record as the product list gives it, with the photos of the
    // user's album (0 when unknown): name, id, thumbnail, price, hasModel, the record and the count.
    static std::shared_ptr<VLTimeAlbumOrder> fromProduct(const Json& product, std::int64_t currentPhotoNumber);

    // The product ("productName", "id", "thumbnailUrl", "productPrice" in yuan); hasModel when its
    // "isTemplate" reads as 0.
    std::string productName;
    Json productId;
    std::string productThumbnail;
    bool hasModel { false };
    // The chosen template's "templateName" and "id".
    std::string productModelName;
    Json productModelId;
    // The delivery address chosen when the order is submitted.
    std::string recieverName;
    std::string recieverPhoneNumber;
    std::string recieverAddress;
    Json recieverAddressId;
    // Money to pay in yuan, and the unit price.
    double orderAmount { 0.0 };
    double productPrice { 0.0 };
    std::int64_t productCount { 0 };
    // The designer's composed page files, in page order.
    std::vector<std::string> imagesToUpload;
    // Comma-joined photo addresses or uploaded page paths, no trailing comma.
    std::string finalImageUrls;
    bool uploadComplete { false };
    // The whole product record the purchase started from.
    Json productDetail;
    // The photos in the user's own album when the purchase started.
    std::int64_t currentPhotoNumber { 0 };
    // The server's id of the created order, and what the confirmation showed when it was made
    // (address, count and coupon): it is paid only while the confirmation shows the same.
    Json orderId;
    Json orderMadeFrom;

    // The key of this purchase's order creation in the app's ledger of sends (one per instance,
    // whichever confirmation sends it).
    std::string sendKey() const;
    // Whether its order has been created, or its upload and creation are under way.
    bool isOrderedOrSending() const;
    // The order made is no longer this purchase's (what it was made from changed): the next
    // confirm makes another. With `pagesChanged` the pages go up again as well.
    void forgetOrder(bool pagesChanged);

private:
    std::uint64_t m_purchase { nextPurchase() };
    static std::uint64_t nextPurchase();
};

}
