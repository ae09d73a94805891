/*
 * Serves the order sample by page, by kind and by id. load takes the records from one file and a
 * fallback detail from a second. install copies the whole object into the list and detail
 * handlers, so a later load does not change their answers, and fixes the cancel and service
 * answers at once.
 */
#include "tests/support/SampleOrderRecords.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

namespace {

using Answer = FakeSchoolServer::Answer;
using Request = FakeSchoolServer::Request;

Json ok(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

bool ofListKind(const Json& order, int type)
{
    const int kind = json::intValue(order, "type");
    // Type 5 also gathers two other kinds: an order of kind 2 is in the lists 0, 2 and 5, one of
    // kind 3 in 0 and 3.
    return type == 0 || kind == type || (type == 5 && (kind == 2 || kind == 4));
}

}

bool SampleOrderRecords::load(const std::filesystem::path& folder)
{
    auto file = SampleSchool::readJson(folder / "order_records.json");
    if (!file || !file->is_object())
        return false;
    m_data = *file;
    // The second file is optional: without it load still succeeds and the fallback detail stays as
    // it was.
    if (auto orders = SampleSchool::readJson(folder / "orders.json"))
        m_lotteryDetail = json::member(*orders, "mallOrderDetail");
    return true;
}

Json SampleOrderRecords::page(long long pageIndex, int type) const
{
    Json all = Json::array();
    for (const Json& order : json::member(m_data, "orders"))
        if (ofListKind(order, type))
            all.push_back(order);
    const long long size = std::max(1LL, json::integerValue(m_data, "pageSize"));
    Json shown = Json::array();
    // Pages start at 1: with a size of 10 and 25 matching orders, page 3 shows indexes 20 to 24
    // and page 4 nothing. A page below 1 is empty.
    for (long long index = (pageIndex - 1) * size; pageIndex >= 1 && index < pageIndex * size && index < static_cast<long long>(all.size()); ++index)
        shown.push_back(all[static_cast<std::size_t>(index)]);
    return { { "orderArray", shown }, { "totalNum", all.size() } };
}

Json SampleOrderRecords::detail(const Json& orderId) const
{
    const long long id = json::integerValue(orderId);
    for (const Json& order : json::member(m_data, "orders")) {
        if (json::integerValue(order, "orderId") != id)
            continue;
        Json shown = order;
        // The extra fields are keyed by the order id as text, and they replace equal ones of the
        // record.
        const Json& extra = json::member(json::member(m_data, "details"), std::to_string(id));
        if (extra.is_object())
            shown.update(extra);
        return shown;
    }
    // An id that matches no record gets the fallback detail, not a failure.
    return m_lotteryDetail;
}

void SampleOrderRecords::install(FakeSchoolServer& server) const
{
    const SampleOrderRecords self = *this;
    server.respond("POST", "app/creditMall/myOrderList", [self](const Request& request) {
        const Json body = request.json();
        return Answer::envelope(ok(self.page(json::integerValue(body, "pageIndex"), json::intValue(body, "type"))));
    });
    server.respond("POST", "app/creditMall/myOrderDetail",
        [self](const Request& request) { return Answer::envelope(ok(self.detail(json::member(request.json(), "orderId")))); });
    server.answer("POST", "app/creditMall/orderCancel", Answer::envelope({ { "result", 0 } }));
    server.answer("POST", "app/customServer/index", Answer::envelope(ok(json::member(m_data, "enabledServices"))));
}

}
