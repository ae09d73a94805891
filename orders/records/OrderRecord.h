// OrderRecord: the rules of an order as the lists and details read it: its kinds and the list
// codes, the purchase kinds of a score-mall order, the six status texts and what is pending, the
// remaining pay time and the price texts. A record is the server's object, kept as it came.
//
//     if (OrderRecord::isPending(record, OrderRecord::Kind::ScoreMall))
//         label->setText(OrderRecord::remainingText(json::integerValue(record, "leftTime")));
#pragma once

#include "platform/foundation/Color.h"
#include "platform/foundation/Json.h"

#include <string>

namespace vorlo::OrderRecord {

// The order kinds ("type" of a record).
enum class Kind { ScoreMall = 1, OnlineVideo = 2, TimeAlbum = 3, CustomAlbum = 4 };
// The list codes ("type" of a list request) beside the kinds: all, and both service kinds.
inline constexpr int kListAll = 0;
inline constexpr int kListServices = 5;
// The purchase kinds of a score-mall order ("buyType").
inline constexpr int kLottery = 1;
inline constexpr int kRushBuy = 2;
inline constexpr int kExchange = 3;

inline constexpr const char* kAwaitingPayment = "待支付";
inline constexpr const char* kAwaitingCompletion = "待完成";
inline constexpr const char* kAwaitingShipment = "待发货";
inline constexpr const char* kShipped = "已发货";
inline constexpr const char* kCompleted = "已完成";
inline constexpr const char* kClosed = "已关闭";

// The accent of statuses that ask for action and of the countdown: RGB(248, 84, 120).
inline constexpr Color kPink = Color::rgb(248, 84, 120);
// The system dark grey.
inline constexpr Color kDarkGray = Color::white(1.0 / 3.0);

int kind(const Json& record);
int buyType(const Json& record);
std::string status(const Json& record);
// An exchange: "buyType" 3 or 0.
bool isExchange(const Json& record);
// Pending by status: "待支付" for every kind, "待完成" for score-mall orders only.
bool isPending(const Json& record, Kind kind);
// What names the row a record stands for: one order can come as several records (one per good or
// package, and the kinds of the unfiltered list are numbered apart), so its id alone would merge
// them. It is the record as the server sent it less the two fields a list changes while it shows
// the record (its status and its time left); null for a record that is no object or has no id.
Json rowKey(const Json& record);
// The remaining pay time "(剩HH:MM:SS)", hours not wrapped at 24.
std::string remainingText(long long seconds);
// "%d积分", "%.2f元" or "%d积分+%.2f元" by which of the two amounts are not zero.
std::string scoreAndMoneyText(long long score, double money);
// The first `units` UTF-16 units of a text, the whole text when shorter.
std::string prefix(const std::string& text, std::size_t units);

}
