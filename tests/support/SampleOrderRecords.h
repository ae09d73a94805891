// SampleOrderRecords: the sample school's order records, read from order_records.json of the
// sample folder: the order list a page at a time by kind (0 all, 1 to 4 one kind, 5 both service
// kinds), an order's detail (the record with its detail fields), the cancel and the custom services
// the school enables. The order of a lottery prize that the order confirmation asks for keeps the
// answer of the orders sample.
//
//     SampleOrderRecords records;
//     if (records.load(SampleSchool::defaultFolder())) records.install(server);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo::test {

class FakeSchoolServer;

class SampleOrderRecords {
public:
    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    // Scripts "app/creditMall/myOrderList", "…/myOrderDetail", "…/orderCancel" and
    // "app/customServer/index".
    void install(FakeSchoolServer& server) const;

    // The page (from 1) of the orders of a list kind.
    Json page(long long pageIndex, int type) const;
    // The detail of an order, or none.
    Json detail(const Json& orderId) const;

private:
    Json m_data;
    Json m_lotteryDetail;
};

}
