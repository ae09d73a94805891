// CarriedAnswer: the delegate of one request that hands its answer, and its failure, to a screen
// with the value the request was sent for added under `key`, whatever the server's answer holds.
// Made per request, it is kept alive by the request until it has answered, so answers in flight
// side by side never mix up their photos, and long ids never meet a composite tag's limit. Its
// next responder is the screen it answers, so the answer runs in that screen's scope (a screen that
// has been left shows nothing from it).
//
//     auto carrier = std::make_shared<CarriedAnswer>(browser, "collectIndex", index);
//     std::make_shared<InfoDetailService>(carrier)->collect(...);
//     // later: browser->dataComplete({..., "collectIndex": index}, tag)
#pragma once

#include "core/network/BaseServiceDelegate.h"

#include "platform/ui/Responder.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

struct CarriedAnswer : BaseServiceDelegate, Responder {
    CarriedAnswer(std::weak_ptr<BaseServiceDelegate> target, std::string key, Json value)
        : target(std::move(target)), key(std::move(key)), value(std::move(value)) { }

    Responder* nextResponder() const override { return dynamic_cast<Responder*>(target.lock().get()); }

    void dataComplete(const Json& result, int tag) override
    {
        if (auto receiver = target.lock())
            receiver->dataComplete(carried(result.is_object() ? result : Json::object()), tag);
    }
    // The failure goes on as an object: the service's param or { "error": description }, with the value.
    void dataFailed(const Json& error, int tag) override
    {
        if (auto receiver = target.lock())
            receiver->dataFailed(carried(error.is_object() ? error : Json { { "error", error } }), tag);
    }

    std::weak_ptr<BaseServiceDelegate> target;
    std::string key;
    Json value;

private:
    Json carried(Json received) const
    {
        received[key] = value;
        return received;
    }
};

}
