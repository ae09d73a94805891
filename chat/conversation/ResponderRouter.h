// The router on responders: a named event with its user information travels from a view up the
// responder chain (next responders) to the first responder that takes router events. A taker that
// does not handle an event passes it on with routerEventFrom(*this, …).
//
//     routerEventFrom(*bubble, kRouterEventAudioBubbleTapEventName, { { "message", model } });
#pragma once

#include <any>
#include <map>
#include <string>

namespace vorlo {

class Responder;

using RouterUserInfo = std::map<std::string, std::any>;

// A responder that takes router events (the chat screen, the cells).
struct RouterEventTaker {
    virtual ~RouterEventTaker() = default;
    virtual void routerEventWithName(const std::string& eventName, const RouterUserInfo& userInfo) = 0;
};

// Hands the event to the first taker after `from` in the chain; nothing happens when none is.
void routerEventFrom(const Responder& from, const std::string& eventName, const RouterUserInfo& userInfo);

// The value under `key`, or none when it is missing or of another type.
template <typename T>
T routerValue(const RouterUserInfo& userInfo, const std::string& key)
{
    auto it = userInfo.find(key);
    if (it == userInfo.end())
        return T {};
    if (const T* value = std::any_cast<T>(&it->second))
        return *value;
    return T {};
}

}
