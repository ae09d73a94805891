/*
 * Reads the mall's gift records for display and passes the outcome of a draw on to other screens.
 * The functions keep no state and take the record on each call. The ledger key and the told change
 * are both built on recordId, so its form has to stay the same wherever one record is shown, or a
 * send and its news would no longer meet.
 */
#include "mall/product/GiftInfo.h"

#include "core/network/RecordChanges.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TextRange.h"

namespace vorlo::GiftInfo {

bool isLottery(const Json& gift) { return json::integerValue(gift, "type") == 1; }

std::string recordId(const Json& gift) { return json::text(gift, "productId") + "#" + json::text(gift, "id"); }

std::string sendKey(const std::string& action, const Json& gift) { return SendLedger::key(action, recordId(gift)); }

void tellDrawn(const Json& gift, const Json* answer)
{
    if (!answer || !answer->is_object())
        return;
    // A won draw carries its count and order in "resultInfo"; a lost one its count beside "result".
    const bool won = ResponseEnvelope::hasSuccessResult(*answer);
    // A win nests its count in "resultInfo", a loss has it at the top level. A count that is
    // absent or below 1 ends here, so listeners are not told a zero.
    const Json& info = won ? json::member(*answer, "resultInfo") : *answer;
    const Json& number = json::member(info, "num");
    if (json::isNull(number) || json::integerValue(number) < 1)
        return;
    Json values = { { "pnum", number } };
    if (won)
        values["orderId"] = json::member(info, "orderId");
    RecordChanges::shared().tell({ RecordChanges::kGift, recordId(gift), RecordChanges::What::Counted, values });
}

bool isInStock(const Json& gift) { return json::boolValue(gift, "canBuy") && json::integerValue(gift, "is_exchange") != 0; }

// Lengths are in UTF-16 units: "ab" gives "a***b", "a" gives "a***" and an empty name gives "***".
std::string maskedName(const std::string& name)
{
    const std::size_t length = utf16Length(name);
    if (length <= 1)
        return name + "***";
    // The last character may be a surrogate pair: cut where a whole character ends.
    std::string first = utf16Prefix(name, 1);
    // An empty prefix means one unit would split a surrogate pair, so both its units are taken.
    if (first.empty())
        first = utf16Prefix(name, 2);
    std::size_t lastStart = length - 1;
    std::string last = utf16SuffixFrom(name, lastStart);
    if (last.empty() && length >= 2)
        last = utf16SuffixFrom(name, length - 2);
    return first + "***" + last;
}

std::string shownName(const Json& gift)
{
    const std::string name = json::text(gift, "name");
    // A name of 20 units stays whole; one of 21 becomes its first 20 and "...".
    if (utf16Length(name) < 21)
        return name;
    return utf16Prefix(name, 20) + "...";
}

Json lotteryNames(const Json& gift)
{
    // Starting from an array gives a record without awards an empty list instead of null.
    Json names = Json::array();
    const Json& awards = json::member(gift, "awardList");
    if (!awards.is_array())
        return names;
    for (const Json& award : awards)
        names.push_back(json::text(award, "nickname"));
    return names;
}

}
