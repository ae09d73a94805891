/*
 * Walks up the responder chain and delivers a named event to the nearest taker, then stops.
 */
#include "chat/conversation/ResponderRouter.h"

#include "platform/ui/Responder.h"

namespace vorlo {

void routerEventFrom(const Responder& from, const std::string& eventName, const RouterUserInfo& userInfo)
{
    // Starting above the sender lets a taker forward an event without receiving it again.
    for (Responder* next = from.nextResponder(); next; next = next->nextResponder()) {
        if (auto* taker = dynamic_cast<RouterEventTaker*>(next)) {
            taker->routerEventWithName(eventName, userInfo);
            return;
        }
    }
}

}
