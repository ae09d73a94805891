// ExchangeResultCode: what the order and payment screens tell the result page.
#pragma once

#include <cstdint>

namespace vorlo {

enum ExchangeResultCode : std::int32_t {
    // A pure-score exchange order was created.
    ExchangeResultCodeExchangeSuccess = 0,
    // Any code outside this list (2 in practice): the order request failed.
    ExchangeResultCodeExchangeFail = 2,
    // A service order (online video, custom album) was paid.
    ExchangeResultCodeServicePaySuccess = 3,
    // A time-album order was paid; the order comes along.
    ExchangeResultCodeTimeAlbumPaySuccess = 4,
    // A score-mall order was paid.
    ExchangeResultCodeMallPaySuccess = 5,
    ExchangeResultCodePayFail = 6,
};

}
