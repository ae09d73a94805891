// OrderRequests: the three order requests (a page of a list, one order's detail, a cancel) and the
// cancel confirmation. Each request starts from the common parameters; the detail and the cancel
// send the record's "orderId" and "type" back exactly as received. An answer comes as the reply
// dictionary, or none for a transport failure.
//
//     OrderRequests::confirmCancel([weak, row] { if (auto self = weak.lock()) self->loadOrderCancel(row); });
#pragma once

#include "platform/foundation/Json.h"

#include <functional>

namespace vorlo::OrderRequests {

inline constexpr const char* kListPath = "app/creditMall/myOrderList";
inline constexpr const char* kDetailPath = "app/creditMall/myOrderDetail";
inline constexpr const char* kCancelPath = "app/creditMall/orderCancel";

// Runs with the reply, or with null after a transport failure; on the main loop.
using Answer = std::function<void(const Json* reply)>;

void listPage(long long pageIndex, int listType, Answer answer);
void detail(const Json& record, Answer answer);
// The cancel goes through the app's ledger of sends: once per order while it is out, from the
// list, the detail or its countdown; false, sending nothing, when refused. The answer runs whether
// or not the screen that asked is still there; a success is told to every screen that shows the
// order (RecordChanges, "order", Cancelled) before it.
bool cancel(const Json& record, Answer answer);
bool isCancelling(const Json& record);

// The card "确认取消该订单吗？": only its left button "确认取消" runs `confirmed`.
void confirmCancel(std::function<void()> confirmed);

// Shows an envelope's "failInfo" (reply) or the network toast (none).
void toastFailure(const Json* reply);

}
