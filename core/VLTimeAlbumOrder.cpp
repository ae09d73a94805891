/*
 * Makes an order from a product's JSON and the caller's photo count. The fields used most are read
 * out once, while the whole product stays in productDetail for anything else a reader of the order
 * needs.
 */
#include "core/VLTimeAlbumOrder.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

std::shared_ptr<VLTimeAlbumOrder> VLTimeAlbumOrder::fromProduct(const Json& product, std::int64_t currentPhotoNumber)
{
    auto order = std::make_shared<VLTimeAlbumOrder>();
    order->productName = json::text(product, "productName");
    order->productId = json::member(product, "id");
    order->productThumbnail = json::text(product, "thumbnailUrl");
    order->productPrice = json::doubleValue(product, "productPrice");
    order->hasModel = json::integerValue(product, "isTemplate") == 0;
    order->productDetail = product;
    order->currentPhotoNumber = currentPhotoNumber;
    return order;
}

}
