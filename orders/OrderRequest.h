// OrderRequest: how the order screens post a request and read its answer. post() sends `data` to
// `path` and hands the answer, or nullptr when the request failed, to `answered` while the screen
// lives; accepted() is the answer's success, or false after showing why not (the network failure
// or the server's "failInfo").
//
//     OrderRequest::post(self(), "app/creditMall/orderCreate", request.data,
//         [](CheckOrderViewController& screen, const Json* answer) { screen.confirmAnswered(answer, CreateRush); });
#pragma once

#include "orders/OrdersText.h"

#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/JsonReaders.h"

#include <memory>
#include <string>

namespace vorlo::OrderRequest {

template<class Screen, class Answered>
void post(const std::shared_ptr<Screen>& screen, const std::string& path, const Json& data, Answered answered)
{
    std::weak_ptr<Screen> weak = screen;
    VLBaseRequest::requestDictionaryWithPostURL(path, data,
        [weak, answered](const Json& answer) {
            if (auto self = weak.lock())
                answered(*self, &answer);
        },
        [weak, answered] {
            if (auto self = weak.lock())
                answered(*self, nullptr);
        });
}

inline bool accepted(const Json* answer)
{
    if (!answer) {
        ToastChannel::show(OrdersText::networkFailure);
        return false;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        return false;
    }
    return true;
}

}
