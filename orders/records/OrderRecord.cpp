/*
 * Reads single fields out of an order record and turns them into decisions and display texts.
 * Nothing here keeps state, so lists, details and the countdown can ask at any time and are
 * answered from the record's current fields.
 */
#include "orders/records/OrderRecord.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

namespace vorlo::OrderRecord {

int kind(const Json& record) { return json::intValue(record, "type"); }
int buyType(const Json& record) { return json::intValue(record, "buyType"); }
std::string status(const Json& record) { return json::text(record, "orderStatus"); }

bool isExchange(const Json& record)
{
    const int buy = buyType(record);
    return buy == kExchange || buy == 0;
}

bool isPending(const Json& record, Kind kind)
{
    // Read in place: the countdown asks this of every counting record each second.
    const Json& shown = json::member(record, "orderStatus");
    // This check comes first because get_ref throws when the stored value is not a string.
    if (!shown.is_string())
        return false;
    const std::string& text = shown.get_ref<const std::string&>();
    return text == kAwaitingPayment || (kind == Kind::ScoreMall && text == kAwaitingCompletion);
}

Json rowKey(const Json& record)
{
    if (json::isNull(json::member(record, "orderId")))
        return nullptr;
    // Works on a copy, so the caller's record keeps its status and time left.
    Json key = record;
    key.erase("orderStatus");
    key.erase("leftTime");
    return key;
}

std::string remainingText(long long seconds)
{
    // 3725 seconds read 01:02:05, and 90000 read 25:00:00.
    return format("(剩%02ld:%02ld:%02ld)", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

std::string scoreAndMoneyText(long long score, double money)
{
    // When both amounts are zero, neither test matches and the last line gives 0积分.
    if (score == 0 && money != 0)
        return format("%.2f元", money);
    if (score != 0 && money != 0)
        return format("%ld积分+%.2f元", score, money);
    return format("%ld积分", score);
}

std::string prefix(const std::string& text, std::size_t units) { return utf16Prefix(text, units); }

}
