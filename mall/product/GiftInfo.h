// GiftInfo: the score mall's product record, a dictionary as the server sends it, read with the
// foundation's readers (numbers or numeric text; absent reads as 0, false or empty). The activity list
// keeps mutable copies into which the mall writes its own keys ("lotteryNames",
// "currentlotteryNameIndex", "showTip", "pnum", "orderId", the counted-down "leftTime").
//
//     if (GiftInfo::isLottery(row)) label->setText(GiftInfo::maskedName("ab") + "已抽中！");   // a***b
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Color.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

namespace GiftInfo {

// The red of winner names, sold counts and the banner.
inline constexpr Color kMallRed = Color::rgb(235, 58, 66);

// A lottery item ("type" 1); any other type is a rush-buy item.
bool isLottery(const Json& gift);
// "canBuy" together with a non-zero "is_exchange": the exchange item is shown as in stock.
bool isInStock(const Json& gift);
// A winner's name as others see it: the first and last character around "***", or a one-character
// name followed by "***".
std::string maskedName(const std::string& name);
// The product name cut to its first 20 characters and "..." when it is longer.
std::string shownName(const Json& gift);
// The "nickname" of every "awardList" entry, in order.
Json lotteryNames(const Json& gift);
// The record a mall row and a product page show: its product and its activity ("801#3").
std::string recordId(const Json& gift);
// The key in the app's ledger of sends of `action` ("rushBuy", "lotteryDraw") on this record, the
// same from the mall list and the product page.
std::string sendKey(const std::string& action, const Json& gift);
// A draw's answer (nullptr for a failure) told to every screen that shows the product `gift`: the
// joined count the server has counted ("pnum") and, for a win, the order made ("orderId"), as
// "gift" Counted; nothing when the answer counts nothing.
void tellDrawn(const Json& gift, const Json* answer);

}

}
