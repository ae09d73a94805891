/*
 * Sends the order requests and hands each outcome to a single callback, with the reply or with
 * null. A list page and a detail go straight out through one helper, while a cancel must first get
 * a ticket from the shared send ledger and tells the other screens of its success before its own
 * caller. The confirmation card and the failure toast are separate calls, which the screens make
 * before and after a request.
 */
#include "orders/records/OrderRequests.h"

#include "orders/OrdersText.h"

#include "core/network/HttpRequestData.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo::OrderRequests {

namespace {

void send(const char* path, const Json& parameters, Answer answer)
{
    // Success and failure are two callbacks, but the answer can be moved only once, so they share
    // one copy.
    auto shared = std::make_shared<Answer>(std::move(answer));
    VLBaseRequest::requestDictionaryWithPostURL(path, parameters, [shared](const Json& reply) { (*shared)(&reply); }, [shared] { (*shared)(nullptr); });
}

Json recordParameters(const Json& record)
{
    HttpRequestData request;
    request.data["orderId"] = json::member(record, "orderId");
    request.data["type"] = json::member(record, "type");
    return request.data;
}

}

void listPage(long long pageIndex, int listType, Answer answer)
{
    HttpRequestData request;
    request.data["pageIndex"] = pageIndex;
    request.data["type"] = listType;
    send(kListPath, request.data, std::move(answer));
}

void detail(const Json& record, Answer answer) { send(kDetailPath, recordParameters(record), std::move(answer)); }

namespace {

// The key holds the order id and not the type, so cancels of one order from its list row and from
// its detail meet under the same key.
std::string cancelKey(const Json& record) { return SendLedger::key("orderCancel", json::member(record, "orderId")); }

}

bool cancel(const Json& record, Answer answer)
{
    auto ticket = SendLedger::shared().start(cancelKey(record));
    if (!ticket)
        return false;
    // Every list and detail of the order hears it closed, whichever screen asked and whether or
    // not it is still there.
    auto told = RecordChanges::toldOnSuccess({ { RecordChanges::kOrder, json::member(record, "orderId"), RecordChanges::What::Cancelled } });
    SendLedger::post(*ticket, kCancelPath, recordParameters(record), [told, answer = std::move(answer)](const Json* reply) {
        // This runs first, so on success the lists have already heard of the closing when the
        // asking screen's answer runs.
        told(reply);
        answer(reply);
    });
    return true;
}

bool isCancelling(const Json& record) { return SendLedger::shared().isBusy(cancelKey(record)); }

void confirmCancel(std::function<void()> confirmed)
{
    AppSeams::ConfirmDialog dialog;
    dialog.title = "提示";
    dialog.message = "确认取消该订单吗？";
    dialog.leftTitle = "确认取消";
    dialog.rightTitle = "我再想想";
    dialog.leftAction = std::move(confirmed);
    dialog.rightAction = [] { };
    PopDialogView::showConfirmDialog(dialog);
}

void toastFailure(const Json* reply)
{
    if (!reply) {
        ToastChannel::show(OrdersText::networkFailure);
        return;
    }
    // An empty failInfo shows no toast at all.
    if (auto failInfo = json::text(*reply, "failInfo"); !failInfo.empty())
        ToastChannel::show(failInfo);
}

}
