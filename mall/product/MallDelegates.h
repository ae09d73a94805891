// The score mall's delegate protocols: the exchange grid's tap, the lottery tip's confirmation and
// the product page's join count after a draw.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace vorlo {

struct VLMallExchangeProductCellClickDelegate {
    virtual ~VLMallExchangeProductCellClickDelegate() = default;
    virtual void clickCellAtIndexPath(const IndexPath& indexPath) = 0;
};

struct VLLotteryTipViewDelegate {
    virtual ~VLLotteryTipViewDelegate() = default;
    // The user confirmed a won prize; `tag` is the tip's.
    virtual void lotterySuccess(std::int64_t tag) = 0;
    // Declared by the protocol; never sent.
    virtual void lotteryFailure() { }
};

}
