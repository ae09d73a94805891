/*
 * Fills a purchase from a product record and tracks whether its order exists, joining the stored
 * order id with the ledger's state for this instance's key.
 */
#include "core/requests/VLTimeAlbumOrder.h"

#include "core/network/SendLedger.h"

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

std::uint64_t VLTimeAlbumOrder::nextPurchase()
{
    // Counts from 1 within one run, so two purchases of the same product get different send keys.
    static std::uint64_t last = 0;
    return ++last;
}

std::string VLTimeAlbumOrder::sendKey() const
{
    return SendLedger::key("timeOrderCreate", std::to_string(m_purchase));
}

bool VLTimeAlbumOrder::isOrderedOrSending() const
{
    return !json::isNull(orderId) || SendLedger::shared().isBusy(sendKey());
}

void VLTimeAlbumOrder::forgetOrder(bool pagesChanged)
{
    // The purchase number stays, so the next creation uses the same ledger key. Unchanged pages
    // keep their upload mark.
    orderId = Json();
    orderMadeFrom = Json();
    if (pagesChanged)
        uploadComplete = false;
}

}
