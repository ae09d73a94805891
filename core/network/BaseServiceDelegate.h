// BaseServiceDelegate: what a screen adopts to receive the answers of its delegate-style services,
// each with the request tag that the service's operation chose. Both are optional.
#pragma once

#include "platform/foundation/Json.h"

namespace vorlo {

struct BaseServiceDelegate {
    virtual ~BaseServiceDelegate() = default;

    // An answer arrived: the envelope (with the service's param merged in when it has one), or the
    // envelope made up for a storage PUT.
    virtual void dataComplete(const Json& result, int tag)
    {
        (void)result;
        (void)tag;
    }
    // The request failed: the failure's description text, or the service's param with it under
    // "error".
    virtual void dataFailed(const Json& error, int tag)
    {
        (void)error;
        (void)tag;
    }
};

}
