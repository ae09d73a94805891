// ReplyShield: the hide or open of a comment or an answer, "app/garden/replyShieldOpen", sent by the
// course and recipe details (their comments) and the homework detail (its answers). Its ledger key
// names the kind and the record ("replyShieldOpen:<type>:<id>"), the same from every screen.
//
//     auto ticket = SendLedger::shared().start(ReplyShield::key(m_replyType, feedbackId));
//     ...
//     if (key.starts_with(ReplyShield::keyPrefix(m_replyType))) reload();   // one of that kind ended
#pragma once

#include "core/network/SendLedger.h"
#include "platform/foundation/JsonReaders.h"

#include <string>

namespace vorlo {

struct ReplyShield {
    static constexpr const char* path = "app/garden/replyShieldOpen";

    // The key of the hide or open of record `id` of kind `type`.
    static std::string key(int type, const Json& id) { return keyPrefix(type) + json::text(id); }
    // What every key of kind `type` starts with.
    static std::string keyPrefix(int type) { return SendLedger::key("replyShieldOpen", std::to_string(type) + ":"); }
};

}
