// SampleMall: the sample school's score mall, read from mall.json of the sample folder: the activity
// and exchange lists (their first page, an empty one after it), the product details (the list's
// record with the gallery and the description), a won draw, accepted rush buys and orders, and the
// exchange rules.
//
//     SampleMall mall;
//     if (mall.load(SampleSchool::defaultFolder())) mall.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo::test {

class SampleMall {
public:
    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    // Scripts the POSTs of "app/creditMall/raffleInstantProductList", "…/exchangeProductList",
    // "…/productDetail", "…/lotteryDraw", "…/productRushBuy", "…/orderConfirm" and
    // "app/scoreShop/scoreRule".
    void install(FakeSchoolServer& server) const;

private:
    Json m_data = Json::object();
};

}
